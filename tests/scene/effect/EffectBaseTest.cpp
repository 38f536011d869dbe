// The timeline every effect element and tween stands on: delays, the three modes in both
// directions, zero-length passes, what each step hands the hooks, and the list operations.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/object/Scene.h"
#include "engine/object/SceneObject.h"
#include "scene/effect/EffectBase.h"
#include "scene/effect/EffectControl.h"

namespace Varnix {

// Records each hook call: "play", "start", "run:0.5", "stop", "reset".
class ProbeEffect : public EffectBase {
    PELLOR_CLASS(ProbeEffect)
public:
    // Each entry ends in a space, so a test can compare the whole log or look for a single entry
    // in it. Nothing clears the log between passes.
    std::string log;
    int runs = 0;

protected:
    void VX_OnInit() override { log += "init "; }
    void VX_OnPlay() override { log += "play "; }
    void VX_OnStop() override { log += "stop "; }
    void VX_OnStart() override { log += "start "; }
    void VX_OnRun(float p) override {
        ++runs;
        char b[32];
        // The %g format drops trailing zeros, so progress 0.5 is logged as "run:0.5" and progress
        // 1 as "run:1". The expected strings below depend on this.
        std::snprintf(b, sizeof b, "run:%g ", p);
        log += b;
    }
    void VX_VX_OnReset() override { log += "reset "; }
};
void ProbeEffect::Describe(Pellor::Class<ProbeEffect>& c) { c.Base<EffectBase>(); }
PELLOR_DEFINE_CLASS(ProbeEffect)

namespace {

class EffectBaseTest : public ::testing::Test {
protected:
    // Each call adds another probe to the same holder, with its own log and timeline. The probe is
    // returned unplayed, so a test can choose Play, Reverse or neither.
    ProbeEffect* Make(float duration, float delay, EffectModeType mode) {
        auto* e = m_Holder->AddComponent<ProbeEffect>();
        e->duration = duration;
        e->delay = delay;
        e->modeType = mode;
        return e;
    }
    void TearDown() override { Pellor::Scene::Get().Clear(); }
    Pellor::SceneObject* m_Holder = Pellor::Scene::Get().CreateObject("effect");
};

TEST_F(EffectBaseTest, ZeroOrNegativeLengthIsCompleteAtTheFirstRunningStepInBothDirections) {
    // 0.00005 must count as no length at all. Forward, a step of 0.016 would complete it anyway,
    // but a backward pass of real length ends at progress 0, so the 1 expected in both directions
    // shows that it is handled like 0 and -1.
    for (float duration : {0.0f, 0.00005f, -1.0f}) {
        for (bool reverse : {false, true}) {
            SCOPED_TRACE(testing::Message() << duration << (reverse ? " reversed" : ""));
            ProbeEffect* e = Make(duration, 0, EffectModeType::Once);
            reverse ? e->Reverse() : e->Play();
            e->Run(0.016f, 0.016f);
            EXPECT_EQ(e->porgress(), 1.0f);
            EXPECT_TRUE(e->isOver());
        }
    }
}

TEST_F(EffectBaseTest, DelayIsCountedAndClampedAndTheStepThatCompletesItDoesNotAdvance) {
    ProbeEffect* e = Make(2, 0.5f, EffectModeType::Once);
    e->Play();
    e->Run(0.3f, 0.3f);
    EXPECT_EQ(e->log, "play ");
    e->Run(0.3f, 0.3f);  // 0.6 clamps to 0.5, nothing beyond it counts
    EXPECT_EQ(e->log, "play ");
    EXPECT_FALSE(e->isOnRun());
    // This is the first step that advances, and the start hook comes with it: 0.3 / 2 = 0.15. Had
    // the 0.1 left over from the delay counted, progress would be 0.2.
    e->Run(0.3f, 0.3f);
    EXPECT_TRUE(e->isOnRun());
    EXPECT_EQ(e->log, "play start run:0.15 ");
}

TEST_F(EffectBaseTest, OnceEndsAtTheEndForwardAndOnlyBelowZeroBackward) {
    ProbeEffect* e = Make(1, 0, EffectModeType::Once);
    e->Play();
    e->Run(0.5f, 0.5f);
    EXPECT_FALSE(e->isOver());
    e->Run(0.5f, 0.5f);  // reaches the duration exactly
    EXPECT_TRUE(e->isOver());
    EXPECT_EQ(e->porgress(), 1.0f);
    EXPECT_EQ(e->log.find("stop"), std::string::npos) << "an ending pass does not call the stop hook";

    e->Reverse();
    // The backward pass goes from 1 to 0.5 and then to 0. Halves are exact in float, so the second
    // step lands on 0 itself and not just beside it.
    e->Run(0.5f, 0.5f);
    e->Run(0.5f, 0.5f);  // at exactly 0: not yet over
    EXPECT_FALSE(e->isOver());
    EXPECT_EQ(e->porgress(), 0.0f);
    // Time would now be -0.1, which ends the pass, while the reported progress is held at 0.
    e->Run(0.1f, 0.1f);
    EXPECT_TRUE(e->isOver());
    EXPECT_EQ(e->porgress(), 0.0f);
}

TEST_F(EffectBaseTest, PingPongTurnsAtEachEndWithoutNewDelayOrHooks) {
    ProbeEffect* e = Make(1, 0.2f, EffectModeType::PingPong);
    e->Play();
    e->Run(0.2f, 0.2f);  // the delay
    std::vector<bool> reversed;
    std::vector<float> progress;
    // With steps of 0.4 the time goes 0.4, 0.8, 1.2, and the third is cut to 1 and turns the pass.
    // It then goes 0.6, 0.2, -0.2, and the last is cut to 0 and turns it again. The overshoot is
    // dropped: carrying it over would give 0.8 at the first turn. The direction flag already
    // changes in the step that reaches the end.
    for (int i = 0; i < 6; ++i) {
        e->Run(0.4f, 0.4f);
        reversed.push_back(e->isReverse());
        progress.push_back(e->porgress());
    }
    EXPECT_EQ(reversed, (std::vector<bool>{false, false, true, true, true, false}));
    std::vector<float> want{0.4f, 0.8f, 1.0f, 0.6f, 0.2f, 0.0f};
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(progress[i], want[i], 1e-5f) << i;
    EXPECT_FALSE(e->isOver());
    EXPECT_EQ(e->log.substr(0, 11), "play start ");
    // Searching from index 1 skips the first entry, so a hit would mean that a turn had called the
    // play hook again.
    EXPECT_EQ(e->log.find("play", 1), std::string::npos);
}

TEST_F(EffectBaseTest, LoopCountsTheDelayAgainAndReplaysInItsDirection) {
    ProbeEffect* e = Make(0.5f, 0.25f, EffectModeType::Loop);
    e->Play();
    for (int i = 0; i < 4; ++i) e->Run(0.25f, 0.25f);  // delay, 0.5, 1 -> restart, delay
    // The play hook of the restart is called within the step that reaches 1. The fourth step only
    // counts the new delay, so the second start entry has to wait for the fifth.
    EXPECT_EQ(e->log, "play start run:0.5 run:1 play ");
    EXPECT_FALSE(e->isOnRun());
    e->Run(0.25f, 0.25f);
    EXPECT_EQ(e->log, "play start run:0.5 run:1 play start run:0.5 ");

    ProbeEffect* back = Make(0.5f, 0, EffectModeType::Loop);
    back->Reverse();
    for (int i = 0; i < 3; ++i) back->Run(0.25f, 0.25f);  // 0.25, 0, -0.25 -> restart at the end
    EXPECT_TRUE(back->isReverse());
    EXPECT_FALSE(back->isOver());
    // The restart put the time back at 0.5 and kept the direction, so one step back gives 0.25 /
    // 0.5 = 0.5.
    back->Run(0.25f, 0.25f);
    EXPECT_NEAR(back->porgress(), 0.5f, 1e-6f);
}

TEST_F(EffectBaseTest, StepsThatDoNothing) {
    ProbeEffect* e = Make(1, 0, EffectModeType::Once);
    e->Run(0.1f, 0.1f);
    EXPECT_EQ(e->runs, 0) << "over until played";
    e->Play();
    e->Pause();
    e->Run(0.1f, 0.1f);
    e->Continue();
    // Pausing and deactivating are separate switches. Each is undone before the next check, so
    // each skipped step has a single cause.
    e->setIsActive(false);
    e->Run(0.1f, 0.1f);
    e->setIsActive(true);
    e->Run(0, 0);
    e->Run(-1, -1);
    // A NaN that got into the running time would stay there, since any sum with NaN is NaN. The
    // exact 0.25 at the end shows that none of the ignored steps left a trace.
    e->Run(NAN, NAN);
    EXPECT_EQ(e->runs, 0);
    e->ingoreTimeScale = true;
    // The two deltas differ so that the result tells which one was used: 0.5 would mean the scaled
    // one.
    e->Run(0.5f, 0.25f);
    EXPECT_EQ(e->porgress(), 0.25f) << "the unscaled delta";
}

TEST_F(EffectBaseTest, SetToAppliesAProgressWithoutPlaying) {
    ProbeEffect* e = Make(1, 0, EffectModeType::Once);
    // Only the run hook is called, with no play or start entry, and the effect stays over as it
    // was before.
    e->SetTo(0.5f);
    EXPECT_EQ(e->log, "run:0.5 ");
    EXPECT_TRUE(e->isOver());
    e->SetToTarget();
    e->SetToSource();
    EXPECT_EQ(e->log, "run:0.5 run:1 run:0 ");
}

TEST_F(EffectBaseTest, ListOperationsSkipMissingElementsAndFindByName) {
    ProbeEffect* a = Make(1, 0, EffectModeType::Once);
    ProbeEffect* b = Make(1, 0, EffectModeType::Once);
    ProbeEffect* gone = Make(1, 0, EffectModeType::Once);
    b->effectName = "b";
    // The list has two kinds of gap: a null entry, and an element that is destroyed and flushed
    // below while the list still names it. Each list call must pass over both and still reach b at
    // the end.
    EffectList list{a, nullptr, gone, b};
    Pellor::Scene::Get().Destroy(gone);
    Pellor::Scene::Get().FlushDestroyed();
    EffectControl::VX_Init(&list);
    EffectControl::VX_Play(&list);
    EffectControl::VX_Pause(&list);
    // The list is paused here, so this step must leave no entry. The single run:0.5 in the log
    // comes from the step after Continue.
    EffectControl::VX_Run(&list, 0.5f, 0.5f);
    EffectControl::VX_Continue(&list);
    EffectControl::VX_Run(&list, 0.5f, 0.5f);
    EffectControl::VX_Stop(&list);
    EffectControl::VX_Reset(&list);
    EXPECT_EQ(a->log, "init play start run:0.5 stop reset ");
    EXPECT_EQ(b->log, a->log);
    EXPECT_EQ(EffectControl::VX_FindEffect(&list, "b"), b);
    EXPECT_EQ(EffectControl::VX_FindEffect(&list, ""), nullptr) << "even though a has an empty name";
    EXPECT_EQ(EffectControl::VX_FindEffect(nullptr, "b"), nullptr);
    // A null list is accepted and nothing happens. The check is simply that the call returns.
    EffectControl::VX_Play(nullptr);
}

}  // namespace
}  // namespace Varnix
