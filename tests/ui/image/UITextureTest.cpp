// The texture element's references and its web requests: one reference per shown texture,
// and an older download that ends after a newer request neither shows its picture nor uses
// up the newer request's callback.
#include "ui/image/UITexture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/object/Scene.h"
#include "engine/render/Texture.h"
#include "engine/toolkit/RectTransform.h"
#include "resources/RefObjectManager.h"
#include "resources/ResourceFixture.h"
#include "resources/TextureManager.h"
#include "support/FolderHttpServer.h"

namespace Varnix {
namespace {

namespace fs = std::filesystem;

// Gives real PNG bytes for the loader to decode. The colour is the same each time, so the tests
// tell pictures apart by size.
std::vector<uint8_t> Png(int w, int h) {
    Pellor::Texture2D t(w, h);
    t.Fill(Pellor::Color32(200, 60, 30, 255));
    return t.EncodeToPNG();
}

// Gives each test a texture element in the scene, with reference counts reset and the texture
// folder removed, so that neither a count nor a stored picture from an earlier test can decide the
// result.
class UITextureTest : public Support::ResourceTest {
protected:
    void SetUp() override {
        ResourceTest::SetUp();
        RefObjectManager::VX_GetInstance()->VX_OnReset();
        fs::remove_all(GlobalPath::TexturePath());
        auto* o = Pellor::Scene::Get().CreateObject("portrait", Pellor::RectTransform::StaticClass(), nullptr);
        element = o->AddComponent<UITexture>();
    }
    void TearDown() override {
        // The scene goes first: an element gives its reference back when destroyed, and the
        // manager should still have its counts then.
        Pellor::Scene::Get().Clear();
        RefObjectManager::VX_GetInstance()->VX_OnReset();
        ResourceTest::TearDown();
    }
    // Runs engine frames until the condition holds, for ten seconds at most, and returns false on
    // running out of time. The condition is tested before each frame, so one that already holds
    // costs no frame. The short sleep leaves time for work outside the frame loop.
    template <typename F>
    static bool FramesUntil(F done) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            Pellor::Engine::Get().Frame(1.0f / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    static int Refs(const std::string& key) { return RefObjectManager::VX_GetInstance()->RefcountOf(key); }
    UITexture* element = nullptr;
    TestSupport::TempFolder site;
};

TEST_F(UITextureTest, AnOlderDownloadThatEndsLateIsIgnored) {
    // The older request serves the 24 pixel picture and the newer one the 4 pixel picture, so the
    // width shows which of them the element ended up with.
    std::vector<uint8_t> small = Png(4, 4), large = Png(24, 24);
    TestSupport::WriteFile(site.path() / "old.png", std::string(large.begin(), large.end()));
    TestSupport::FolderHttpServer server(site.path().string());
    if (server.port() == 0) GTEST_SKIP() << "no loopback port for the test server";
    // The newer picture is in the texture folder already, so its request is served at once.
    fs::create_directories(GlobalPath::TexturePath());
    // The file is stored under the bare name \"new\", the key that the address ending in /new.png
    // comes down to: no folder and no extension. The same key is used for the reference count
    // below, and \"old\" for the pending count.
    TestSupport::WriteFile(GlobalPath::TexturePath() + "new", std::string(small.begin(), small.end()));
    std::vector<std::string> calls;
    EXPECT_NE(element->VX_SetWebTextureWithCallback(
                  server.Url("/old.png"), [&](bool failed) { calls.push_back(failed ? "old failed" : "old"); }),
              0)
        << "a download under way";
    // Zero means that no download was needed. The callback has run by the time the call returns,
    // as the check of the list below comes before any frame.
    EXPECT_EQ(element->VX_SetWebTextureWithCallback(
                  server.Url("/new.png"), [&](bool failed) { calls.push_back(failed ? "new failed" : "new"); }),
              0)
        << "served from the cache";
    // If the first download failed before the second request was made, there is no late ending
    // left to test, so the test is skipped.
    if (!calls.empty() && calls.front() == "old failed") GTEST_SKIP() << "the download failed at once";
    EXPECT_EQ(calls, std::vector<std::string>{"new"});
    // The older download ends (or fails) and changes nothing here.
    ASSERT_TRUE(FramesUntil([&] { return TextureManager::VX_GetInstance()->PendingCount("old") == 0; }));
    // A few more frames give a late picture or callback the chance to show up before the checks
    // are repeated.
    for (int i = 0; i < 10; ++i) Pellor::Engine::Get().Frame(1.0f / 60);
    EXPECT_EQ(calls, std::vector<std::string>{"new"});
    ASSERT_NE(element->texture(), nullptr);
    EXPECT_EQ(element->texture()->width(), 4);
    // Compared as a difference, because the element need not be the only holder of a reference to
    // this texture.
    int shown = Refs("new");
    element->VX_Clear();
    EXPECT_EQ(Refs("new"), shown - 1) << "the element held one reference";
}

TEST_F(UITextureTest, OneReferencePerShownTextureAndNoneOnceDestroyed) {
    TextureManager* m = TextureManager::VX_GetInstance();
    std::vector<uint8_t> a = Png(2, 2), b = Png(3, 3);
    auto ta = m->VX_LoadTextureBytes(a, "tex_a"), tb = m->VX_LoadTextureBytes(b, "tex_b");
    ASSERT_TRUE(ta && tb);
    RefObjectManager* refs = RefObjectManager::VX_GetInstance();
    // Loading may itself leave references, so the later checks count from these figures.
    int baseA = refs->RefcountOf("tex_a"), baseB = refs->RefcountOf("tex_b");
    // Shown twice: one reference. Another: the first given back before the second is taken.
    element->VX_SetValue(Pellor::Value("tex_a"));
    // Showing the same name again must leave the count at base + 1, not base + 2; otherwise one
    // clear could not balance it.
    element->VX_SetValue(Pellor::Value("tex_a"));
    EXPECT_EQ(refs->RefcountOf("tex_a"), baseA + 1);
    element->VX_SetValue(Pellor::Value("tex_b"));
    EXPECT_EQ(refs->RefcountOf("tex_a"), baseA);
    EXPECT_EQ(refs->RefcountOf("tex_b"), baseB + 1);
    EXPECT_EQ(element->texture(), tb);
    element->VX_SetValue(Pellor::Value(3));
    EXPECT_EQ(element->texture(), nullptr) << "anything but a name clears it";
    EXPECT_EQ(refs->RefcountOf("tex_b"), baseB);
    element->VX_SetValue(Pellor::Value("tex_a"));
    // The frame after Destroy lets the destruction finish, and with it the return of the element's
    // reference.
    Pellor::Scene::Get().Destroy(element->sceneObject());
    Pellor::Engine::Get().Frame(1.0f / 60);
    EXPECT_EQ(refs->RefcountOf("tex_a"), baseA) << "destroying the element gives its reference back";
    EXPECT_EQ(ta->width(), 2) << "and the texture itself lives on";
}

}  // namespace
}  // namespace Varnix
