// Clips sampled onto transforms, the Animator's states, fades and clock, and the keyframe
// Animation component, all on the real frame loop.
#include "engine/animation/Animator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/EngineClasses.h"
#include "engine/animation/Animation.h"
#include "engine/animation/AnimationClip.h"
#include "engine/assets/JsonAsset.h"
#include "engine/object/Engine.h"
#include "engine/object/Log.h"
#include "engine/object/Scene.h"
#include "engine/object/Transform.h"

namespace Pellor {
namespace {

// A channel's braces hold the path, the property, the interpolation, the key times and then one
// Vector4 per time. Positions and scales leave the fourth number at 0.
std::shared_ptr<AnimationClip> Clip(std::string name, std::vector<AnimationChannel> channels,
                                    WrapMode wrap = WrapMode::Loop) {
    auto c = std::make_shared<AnimationClip>();
    c->setName(std::move(name));
    c->setWrapMode(wrap);
    c->SetChannels(std::move(channels));
    return c;
}

// Key values are Vector4 whatever the property, so a rotation key carries the quaternion's four
// components.
Vector4 Turn(float degrees) {
    Quaternion q = Quaternion::Euler(0, degrees, 0);
    return {q.x, q.y, q.z, q.w};
}

// A root with a child "arm"; "Move" slides the arm 2 units along x in a second, "Turn"
// turns it a quarter round about y in a second, "Hop" steps it up, "Grow" scales it.
class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The handler captures this fixture, so TearDown has to remove it before the fixture is
        // destroyed. Only warnings are kept.
        Log::SetHandler([this](std::string_view m, std::string_view, LogKind k) {
            if (k == LogKind::Warning) warnings.emplace_back(m);
        });
        root = Scene::Get().CreateObject("hero");
        arm = Scene::Get().CreateObject("arm", root->transform())->transform();
        move = Clip("Move", {{"arm",
                              AnimationProperty::Position,
                              AnimationInterpolation::Linear,
                              {0, 1},
                              {{0, 0, 0, 0}, {2, 0, 0, 0}}}});
        turn = Clip("Turn",
                    {{"arm", AnimationProperty::Rotation, AnimationInterpolation::Linear, {0, 1}, {Turn(0), Turn(90)}}},
                    WrapMode::Once);
        hop = Clip("Hop",
                   {{"arm",
                     AnimationProperty::Position,
                     AnimationInterpolation::Step,
                     {0, 0.5f, 1},
                     {{0, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 0}}}},
                   WrapMode::PingPong);
        grow = Clip(
            "Grow",
            {{"arm", AnimationProperty::Scale, AnimationInterpolation::Linear, {0, 1}, {{1, 1, 1, 0}, {3, 3, 3, 0}}}},
            WrapMode::ClampForever);
    }
    void TearDown() override {
        // The scene is shared between tests; objects left in it would still be there for the next
        // one.
        Scene::Get().Clear();
        Log::SetHandler(nullptr);
    }
    Animator* MakeAnimator() {
        auto* a = root->AddComponent<Animator>();
        // The order matters: Move comes first, and the frame loop test relies on the first clip
        // being the default state.
        a->setClips({move, turn, hop, grow});
        return a;
    }
    // Runs whole engine frames of 1/60 s, so 6 frames are 0.1 s and 30 are half a second. Tests
    // that need exact times step the animator with Evaluate instead.
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) Engine::Get().Frame(1.0f / 60);
    }
    float ArmX() const { return arm->localPosition().x; }

    SceneObject* root = nullptr;
    Transform* arm = nullptr;
    std::shared_ptr<AnimationClip> move, turn, hop, grow;
    std::vector<std::string> warnings;
};

TEST_F(AnimatorTest, ChannelsInterpolateByTheirKindAndWrapByTheClipsMode) {
    // Channel paths such as "arm" are relative to the transform given here, so it has to be the
    // root and not the arm.
    auto bound = [&](const std::shared_ptr<AnimationClip>& c) { return c->Bind(root->transform()); };
    struct Case {
        std::shared_ptr<AnimationClip> clip;
        float time;
        Vector3 position, euler, scale;
    } cases[] = {
        {move, 0.25f, {0.5f, 0, 0}, {0, 0, 0}, {1, 1, 1}},
        {move, 1.25f, {0.5f, 0, 0}, {0, 0, 0}, {1, 1, 1}},  // looped
        {turn, 0.5f, {0, 0, 0}, {0, 45, 0}, {1, 1, 1}},     // slerped half way
        {turn, 7.0f, {0, 0, 0}, {0, 90, 0}, {1, 1, 1}},     // once: held at the end
        {hop, 0.49f, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}},      // a step holds the earlier key
        {hop, 0.5f, {0, 1, 0}, {0, 0, 0}, {1, 1, 1}},
        {hop, 1.4f, {0, 1, 0}, {0, 0, 0}, {1, 1, 1}},  // ping-pong: 1.4 comes back to 0.6
        {hop, 1.6f, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}},  // and 1.6 to 0.4
        {grow, 0.5f, {0, 0, 0}, {0, 0, 0}, {2, 2, 2}},
    };
    for (const Case& c : cases) {
        // A clip writes only the property its channel names. Without this reset the pose of an
        // earlier row would remain and fail the checks on the other two properties.
        arm->setLocalPosition({});
        arm->setLocalRotation(Quaternion::identity());
        arm->setLocalScale(Vector3::one());
        // WrapTime first brings the raw time into the clip by its wrap mode, then Apply samples
        // there. For Move, 1.25 wraps to 0.25 and x is 2 * 0.25 = 0.5; Grow at 0.5 lies midway
        // between 1 and 3, so 2.
        c.clip->Apply(c.clip->WrapTime(c.time), bound(c.clip), 1);
        std::string at = c.clip->name() + " at " + std::to_string(c.time);
        EXPECT_NEAR(Vector3::Distance(arm->localPosition(), c.position), 0, 1e-4f) << at;
        EXPECT_NEAR(Quaternion::Angle(arm->localRotation(), Quaternion::Euler(c.euler)), 0, 0.05f) << at;
        EXPECT_NEAR(Vector3::Distance(arm->localScale(), c.scale), 0, 1e-4f) << at;
    }
    // A time that is not a number becomes 0, so it cannot reach a transform through the sampled
    // pose.
    EXPECT_EQ(hop->WrapTime(NAN), 0);
    EXPECT_EQ(Clip("Empty", {})->WrapTime(5), 0) << "a clip of no length stays at 0";
}

TEST_F(AnimatorTest, KeysAreTidiedWhateverOrderTheyComeInAndAuthoredClipsLoad) {
    // This fixture does not register the engine's classes in SetUp, and "AnimationClip" is looked
    // up by name when the text is built.
    RegisterEngineClasses();
    std::string error;
    // Times and values pair up by written position before they are sorted: 1 goes with x = 2, 0
    // with x = 0, and 0.5 has no partner. Sorting the times alone would give time 0 the value 2.
    std::string json = R"({
        "type": "AnimationClip", "wrapMode": "Once",
        "channels": [{"path": "arm", "property": "Position", "times": [1, 0, 0.5], "values": [[2, 0, 0, 0], [0, 0, 0, 0]]}]
    })";
    auto doc = JsonAsset::Parse(std::span(reinterpret_cast<const uint8_t*>(json.data()), json.size()), error);
    ASSERT_NE(doc, nullptr) << error;
    // The text has no name, so the clip takes "pulse" from the source. The resolver stays empty
    // because a clip like this refers to no other asset.
    auto clip = std::dynamic_pointer_cast<AnimationClip>(JsonAsset::Build(*doc, {"pulse", "pulse.json", {}}, error));
    ASSERT_NE(clip, nullptr) << error;
    EXPECT_EQ(clip->name(), "pulse");
    EXPECT_EQ(clip->wrapMode(), WrapMode::Once);
    // The time without a value is dropped; the rest are sorted with their values.
    ASSERT_EQ(clip->channels()[0].times, (std::vector<float>{0, 1}));
    EXPECT_FLOAT_EQ(clip->length(), 1);
    clip->Apply(0.5f, clip->Bind(root->transform()), 1);
    EXPECT_FLOAT_EQ(ArmX(), 1.0f) << "from (0,0,0) at 0 to (2,0,0) at 1";
}

TEST_F(AnimatorTest, PlayStartsAtANormalisedTimeOrCarriesOnAndBadStatesOrLayersChangeNothing) {
    Animator* a = MakeAnimator();
    // A quarter of the one-second clip puts x at 2 * 0.25 = 0.5. The pose is written by Play
    // itself, before any Evaluate or frame.
    a->Play("Move", 0, 0.25f);
    EXPECT_FLOAT_EQ(ArmX(), 0.5f) << "posed at once";
    EXPECT_EQ(a->currentClipName(), "Move");
    EXPECT_FLOAT_EQ(a->currentLength(), 1);
    a->Evaluate(0.25f);
    EXPECT_FLOAT_EQ(a->currentNormalizedTime(), 0.5f);
    a->Play("Move");  // already playing: carries on
    EXPECT_FLOAT_EQ(a->currentNormalizedTime(), 0.5f);
    a->Play("Move", -1, 0);  // a start time restarts it
    EXPECT_FLOAT_EQ(a->currentNormalizedTime(), 0);
    // The count of rounds is kept whole while the pose wraps: 2.5 samples the clip at 0.5, where x
    // is 1.
    a->Evaluate(2.5f);
    EXPECT_FLOAT_EQ(a->currentNormalizedTime(), 2.5f) << "a looping state counts its rounds";
    EXPECT_NEAR(ArmX(), 1.0f, 1e-5f);

    a->Play("Turn");
    a->Evaluate(3);
    EXPECT_FLOAT_EQ(a->currentNormalizedTime(), 1) << "a state that ends stays at 1";

    warnings.clear();
    a->Play("Nope");
    a->Play("Move", 3, 0);
    a->CrossFade("Nope", 1);
    EXPECT_EQ(a->currentClipName(), "Turn");
    ASSERT_EQ(warnings.size(), 3u);
    EXPECT_NE(warnings[0].find("no state \"Nope\""), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[1].find("no layer 3"), std::string::npos) << warnings[1];

    // The same junk goes in as speed, start time, step and fade length, followed by one huge step.
    // Only finiteness is checked, so what the junk is turned into is left open.
    for (float junk : {NAN, INFINITY, -1e30f}) {
        a->setSpeed(junk);
        a->Play("Move", 0, junk);
        a->Evaluate(junk);
        a->CrossFade("Hop", junk);
        a->Evaluate(1e30f);
        EXPECT_TRUE(std::isfinite(ArmX()) && std::isfinite(arm->localPosition().y));
    }
}

TEST_F(AnimatorTest, TheFrameLoopAdvancesByScaledTimeTimesSpeedAndADisabledAnimatorRests) {
    Animator* a = MakeAnimator();
    Frames(1);
    EXPECT_EQ(a->currentClipName(), "Move") << "the first clip is the default state";
    // The first frame may already have moved the clip on, so it is put back to 0 for the sums
    // below.
    a->Play("Move", 0, 0);
    a->setSpeed(2);
    Frames(6);  // 0.1 s, twice as fast
    EXPECT_NEAR(a->currentNormalizedTime(), 0.2f, 1e-4f);
    EXPECT_NEAR(ArmX(), 0.4f, 1e-4f);
    // At speed 2 these six frames would have added another 0.2.
    a->setEnabled(false);
    Frames(6);
    EXPECT_NEAR(a->currentNormalizedTime(), 0.2f, 1e-4f);
    a->setEnabled(true);
    // Six frames at -1 take 0.1 s off, from 0.2 down to 0.1.
    a->setSpeed(-1);
    Frames(6);
    EXPECT_NEAR(a->currentNormalizedTime(), 0.1f, 1e-4f) << "backwards";
}

TEST_F(AnimatorTest, CrossFadeBlendsFromThePresentPoseOverItsDuration) {
    Animator* a = MakeAnimator();
    // Grow drives only the scale and Move only the position, so the old state has no position to
    // offer and the fade must start from the arm's own.
    a->Play("Grow", 0, 0.5f);  // scale 2
    a->CrossFade("Move", 0.5f);
    EXPECT_TRUE(a->isInTransition());
    EXPECT_EQ(a->currentClipName(), "Move");
    // A quarter second of a half-second fade gives Move a weight of 0.5, so x is 0.5 * 0 + 0.5 *
    // 0.5 = 0.25.
    a->Evaluate(0.25f);
    // Half way: the arm's position blends from the rest (0) to Move at 0.25 s (0.5).
    EXPECT_NEAR(ArmX(), 0.25f, 1e-4f);
    // Move has now played for 0.5 s and the fade is over, so x is its full 2 * 0.5 = 1.
    a->Evaluate(0.25f);
    EXPECT_FALSE(a->isInTransition());
    EXPECT_NEAR(ArmX(), 1.0f, 1e-4f);
    a->CrossFade("Turn", 0);  // no duration: straight in
    EXPECT_FALSE(a->isInTransition());
}

TEST_F(AnimatorTest, TheAnimationComponentPlaysOnTheFrameLoopStopsAtTheEndOfAOnceClipAndOnStop) {
    auto* anim = root->AddComponent<Animation>();
    anim->setClips({turn, move});
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_EQ(anim->clip(), turn) << "the first clip is the default";
    EXPECT_EQ(anim->GetClip("Move"), move);
    EXPECT_EQ(anim->GetClip("Nope"), nullptr);
    EXPECT_FALSE(anim->Play("Nope"));

    ASSERT_TRUE(anim->Play());
    Frames(30);
    EXPECT_TRUE(anim->isPlaying());
    EXPECT_NEAR(arm->localEulerAngles().y, 45, 0.1f);
    // Together with the first 30 this makes 70 frames, about 1.17 s, which is past the end of the
    // one-second clip.
    Frames(40);
    EXPECT_FALSE(anim->isPlaying()) << "a once clip stops at its end";
    EXPECT_NEAR(arm->localEulerAngles().y, 90, 0.01f) << "holding its last pose";

    ASSERT_TRUE(anim->Play("Move"));
    Frames(90);
    EXPECT_TRUE(anim->isPlaying()) << "a looping one goes on";
    anim->Stop();
    // The comparison is exact, because after Stop nothing may write to the arm, not even the same
    // pose recomputed.
    float x = ArmX();
    Frames(5);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_EQ(ArmX(), x) << "stopped where it was";
    // It has to play again first; after the Stop above, isPlaying would be false with or without
    // the deactivation.
    anim->Play("Move");
    root->SetActive(false);
    EXPECT_FALSE(anim->isPlaying()) << "deactivation stops it";
}

}  // namespace
}  // namespace Pellor
