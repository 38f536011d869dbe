// The animator action data asset: a clip table authored as JSON reads back through the
// class's description as the character's clip records, events included.
#include "scene/avatar/AssetAnimatorAction.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>

#include "engine/EngineClasses.h"
#include "engine/assets/JsonAsset.h"
#include "engine/object/Class.h"

namespace Varnix {
namespace {

TEST(AssetAnimatorAction, AClipTableAuthoredAsADataAssetReadsBackAsClipRecords) {
    Pellor::RegisterEngineClasses();
    // The JSON names its class by text, so the class has to be registered before Build can turn
    // that name into an object.
    Pellor::ClassRegistry::Register(Assets::AssetAnimatorAction::StaticClass());
    std::string_view json = R"({ "type": "AssetAnimatorAction",
        "m_AnimatorClips": [ { "m_Name": "cast", "clipName": "Bend", "crossMode": "CrossFabe", "length": 1.5,
                               "m_ClipEvents": [ { "trigger": 0.3, "name": "spark", "param": "fire" } ] } ] })";
    std::string error;
    // Parse works on bytes, so the characters are viewed as such without a copy; the text has to
    // outlive the call.
    auto doc = Pellor::JsonAsset::Parse(std::span(reinterpret_cast<const uint8_t*>(json.data()), json.size()), error);
    ASSERT_NE(doc, nullptr) << error;
    // Build hands back a general asset. The cast gives null both when building failed and when the
    // object is of another class, so the one check below covers both.
    auto asset = std::dynamic_pointer_cast<Assets::AssetAnimatorAction>(
        Pellor::JsonAsset::Build(*doc, {"obj_actions", "obj_actions.json", nullptr}, error));
    ASSERT_NE(asset, nullptr) << error;
    ASSERT_EQ(asset->listClips().size(), 1u);
    const AnimatorClip& clip = asset->listClips()[0];
    EXPECT_EQ(clip.name(), "cast");
    // The mode is authored as the enumerator's name, so renaming the enumerator would break
    // existing data.
    EXPECT_EQ(clip.crossMode, AnimatorClip::CrossFabe);
    EXPECT_FLOAT_EQ(clip.length, 1.5f);
    ASSERT_EQ(clip.m_ClipEvents.size(), 1u);
    EXPECT_EQ(clip.m_ClipEvents[0].name, "spark");
    EXPECT_EQ(clip.m_ClipEvents[0].param, "fire");
    EXPECT_FLOAT_EQ(clip.m_ClipEvents[0].trigger, 0.3f);
}

}  // namespace
}  // namespace Varnix
