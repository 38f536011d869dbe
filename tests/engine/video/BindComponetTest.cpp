// The authored binding to a video player: it loads from a template and names its player's
// object in the engine's log when the scene starts it.
#include "engine/video/BindComponet.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "engine/EngineClasses.h"
#include "engine/assets/JsonAsset.h"
#include "engine/assets/Template.h"
#include "engine/object/Engine.h"
#include "engine/object/Log.h"
#include "engine/object/Scene.h"
#include "engine/object/SceneObject.h"
#include "engine/video/VideoPlayer.h"

namespace Pellor {
namespace {

// Collects log messages, prefixed by their kind, so that a test can check both the text and that
// it was a plain log line.
class BindComponetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Templates name their components by type, so the classes have to be registered before one
        // is built.
        RegisterEngineClasses();
        Log::SetHandler([this](std::string_view m, std::string_view, LogKind k) {
            lines.emplace_back(std::string(k == LogKind::Log ? "log:" : "other:") + std::string(m));
        });
    }
    void TearDown() override {
        Scene::Get().Clear();
        // The handler captures this fixture, which is gone after the test. It is taken off only
        // after the scene is cleared, so messages from the clearing still have somewhere to go.
        Log::SetHandler(nullptr);
    }
    SceneObject* Instantiate(std::string_view json) {
        std::string error;
        auto doc = JsonAsset::Parse(std::span(reinterpret_cast<const uint8_t*>(json.data()), json.size()), error);
        // EXPECT and an explicit return, because GoogleTest's ASSERT macros work only in functions
        // returning void.
        EXPECT_NE(doc, nullptr) << error;
        if (!doc) return nullptr;
        // A document that builds into some other kind of asset makes the cast null and fails the
        // next check.
        auto tpl = std::dynamic_pointer_cast<Template>(JsonAsset::Build(*doc, {"intro", "intro.json", {}}, error));
        EXPECT_NE(tpl, nullptr) << error;
        return tpl ? tpl->Instantiate() : nullptr;
    }
    std::vector<std::string> lines;
};

TEST_F(BindComponetTest, NamesItsAuthoredPlayerAtStartAndStaysQuietWithoutOne) {
    SceneObject* bound = Instantiate(R"({
        "name": "intro",
        "components": [{"type": "BindComponet", "mVideoPlayer": {"object": "screen"}}],
        "children": [{"name": "screen", "components": [{"type": "VideoPlayer"}]}]
    })");
    ASSERT_NE(bound, nullptr);
    auto* bind = bound->GetComponent<BindComponet>();
    ASSERT_NE(bind, nullptr);
    ASSERT_NE(bind->videoPlayer(), nullptr) << "the reference points into the copy";
    EXPECT_EQ(bind->videoPlayer()->sceneObject(), bound->transform()->Find("screen")->sceneObject());

    // Created before the first frame, so that one frame starts both objects. The single line
    // expected below then also shows that the one without a player logged nothing.
    SceneObject* unbound = Instantiate(R"({"name": "plain", "components": [{"type": "BindComponet"}]})");
    ASSERT_NE(unbound, nullptr);
    Engine::Get().Frame(1.0f / 60);
    EXPECT_EQ(lines, (std::vector<std::string>{"log:screen"}));
    Engine::Get().Frame(1.0f / 60);
    EXPECT_EQ(lines.size(), 1u) << "once, at start";
}

}  // namespace
}  // namespace Pellor
