// Tweens as their owners and scripts drive them: the arc of a position tween, reversed
// starts, constant speed along a path (with the faults of short and edited paths), the
// Bezier reversal, sibling restarts and the global time scale.
#include <gtest/gtest.h>

#include <cmath>

#include "core/time/GTime.h"
#include "engine/object/Engine.h"
#include "engine/object/Scene.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "scene/effect/ETweenPath.h"
#include "scene/effect/ETweenRender.h"
#include "scene/effect/ETweenTransform.h"

namespace Varnix {
namespace {

using Pellor::Vector3;

// Checks are made per axis with a tolerance of 1e-4 and do not end the test, so one call can
// report up to three failures. They all point at this helper, so the label in what is the way to
// find the call that failed.
void ExpectNear(Vector3 a, Vector3 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

// GoogleTest builds a new fixture for each test, so each one gets its own holder object. Tweens
// made within one test share that holder and its transform, and a later tween starts from the pose
// the earlier one left.
class ETweenTest : public ::testing::Test {
protected:
    template <typename T>
    T* Make(float duration = 1) {
        auto* t = m_Holder->AddComponent<T>();
        // With self control off, the tween advances through the explicit Run calls and not with
        // the engine's frames, so each step has a known length.
        t->isSelfCtrl = false;
        t->duration = duration;
        return t;
    }
    Vector3 Position() const { return m_Holder->transform()->position(); }
    void TearDown() override { Pellor::Scene::Get().Clear(); }
    Pellor::SceneObject* m_Holder = Pellor::Scene::Get().CreateObject("tween");
};

TEST_F(ETweenTest, PositionBendsIntoAnArcAndAReversedPlayStartsAtTheTarget) {
    auto* t = Make<ETweenPosition>();
    t->target = {10, 0, 0};
    t->radius = {0, 2, 0};
    // The midpoint of the line is (5, 0, 0), and at half way the radius is added in full, giving
    // (5, 2, 0). At progress 1 it adds nothing.
    t->SetTo(0.5f);
    ExpectNear(Position(), {5, 2, 0}, "half way, furthest out");
    t->SetTo(1);
    ExpectNear(Position(), {10, 0, 0}, "back on the line at the end");
    // Reverse places the object by itself, before any Run. The Run of 1 then covers the whole
    // duration of 1 and takes progress from 1 down to 0.
    t->Reverse();
    ExpectNear(Position(), {10, 0, 0}, "a reversed play jumps to the target");
    t->Run(1, 1);
    ExpectNear(Position(), {0, 0, 0}, "and runs to the source");

    auto* s = Make<ETweenScale>();
    s->source = {1, 1, 1};
    s->target = {3, 3, 3};
    s->Reverse();
    ExpectNear(m_Holder->transform()->localScale(), {3, 3, 3}, "scale starts at its target");
    s->Run(0.5f, 0.5f);
    ExpectNear(m_Holder->transform()->localScale(), {2, 2, 2}, "scale half way");
}

TEST_F(ETweenTest, EulerBlendsAsPlainNumbersAndFollowsTheFacingInWorldForwardMode) {
    auto* e = Make<ETweenEuler>();
    e->target = {0, 90, 0};
    e->Reverse();
    ExpectNear(m_Holder->transform()->localEulerAngles(), {0, 90, 0}, "reversed: the target");
    e->Run(0.5f, 0.5f);
    ExpectNear(m_Holder->transform()->localEulerAngles(), {0, 45, 0}, "half way back");

    e->spaceWorld = e->worldForwardMode = true;
    e->source = {0, 0, 0};
    e->target = {0, 30, 0};
    m_Holder->transform()->setEulerAngles({0, 60, 0});
    e->Play();  // applies the source first: the facing is read after that
    // Play has just overwritten the rotation with the source, so the facing of 60 must be set
    // again before the step. The end is then 60 + 30 = 90.
    m_Holder->transform()->setEulerAngles({0, 60, 0});
    e->Run(1, 1);
    ExpectNear(m_Holder->transform()->eulerAngles(), {0, 90, 0}, "both ends turned by the facing");
}

TEST_F(ETweenTest, PathMovesAtConstantSpeedInBothDirections) {
    auto* p = Make<ETweenPathPoint>(3);
    // The path is 3 long and takes 3 seconds, so it moves 1 unit per second although its segments
    // are 1 and 2 long. Giving each segment equal time would put the object at 0.667 after the
    // first second, not at point 1.
    for (Vector3 v : {Vector3{0, 0, 0}, Vector3{1, 0, 0}, Vector3{3, 0, 0}}) p->VX_AddPoint(v);
    p->Play();
    ExpectNear(Position(), {0, 0, 0}, "play does not move it");
    p->Run(1, 1);
    ExpectNear(Position(), {1, 0, 0}, "point 1 at t = 1");
    p->Run(1, 1);
    ExpectNear(Position(), {2, 0, 0}, "at 2/3");
    p->Reverse();
    p->Run(1, 1);
    ExpectNear(Position(), {2, 0, 0}, "backward at 2/3");
    p->Run(2, 2);
    ExpectNear(Position(), {0, 0, 0}, "backward to the start");
}

TEST_F(ETweenTest, PathsOfFewerThanTwoPointsEndAndEditedPathsStayOnTheirPoints) {
    auto* p = Make<ETweenPathPoint>(2);
    p->VX_AddPoint(5, 5, 5);
    m_Holder->transform()->setPosition({7, 7, 7});
    p->Play();
    EXPECT_TRUE(p->isOver()) << "one point ends at play";
    ExpectNear(Position(), {7, 7, 7}, "without moving the object");

    // Before any play, and after points were added since the last one: no stale times.
    p->SetTo(0.5f);
    ExpectNear(Position(), {7, 7, 7}, "one point: nothing to do");
    // The second point makes the path usable at once: half of the way from (5, 5, 5) to (5, 7, 5)
    // is (5, 6, 5), with no new Play in between.
    p->VX_AddPoint(5, 7, 5);
    p->SetTo(0.5f);
    ExpectNear(Position(), {5, 6, 5}, "SetTo before play");
    p->Play();
    // This point arrives after Play, so lengths measured at Play would still end the path at (5,
    // 7, 5).
    p->VX_AddPoint(5, 9, 5);
    p->SetTo(1);
    ExpectNear(Position(), {5, 9, 5}, "the added point is the new end");
    p->VX_ClearPoint();
    p->Run(0.1f, 0.1f);
    EXPECT_TRUE(p->isOver()) << "a path cleared in mid-pass ends";

    auto* same = Make<ETweenPathPoint>(1);
    // Three equal points make a path of length 0, where a share of the length would be 0 divided
    // by 0. The progress values below also include one past the end and NaN, and each must still
    // give the one spot.
    for (int i = 0; i < 3; ++i) same->VX_AddPoint(1, 2, 3);
    same->Play();
    for (float at : {0.0f, 0.3f, 0.999f, 1.0f, 2.0f, NAN}) {
        same->SetTo(at);
        ExpectNear(Position(), {1, 2, 3}, "points on one spot");
    }
}

TEST_F(ETweenTest, ABezierReversedTravelsTheSameWayAndPingPongDoesNotReverseTheList) {
    auto* b = Make<ETweenBezierPoint>(1);
    for (Vector3 v : {Vector3{0, 0, 0}, Vector3{1, 2, 0}, Vector3{2, 0, 0}}) b->VX_AddPoint(v);
    // The midpoints of the two legs are (0.5, 1) and (1.5, 1), and the midpoint of those is (1,
    // 1).
    b->SetTo(0.5f);
    ExpectNear(m_Holder->transform()->localPosition(), {1, 1, 0}, "de Casteljau at 0.5");
    b->Reverse();
    ExpectNear(m_Holder->transform()->localPosition(), {2, 0, 0}, "placed at the last authored point");
    // Progress falls from 1 to 0.75, read on the reversed list (2, 0), (1, 2), (0, 0): x = 2 - 1.5
    // = 0.5 and y = 2 x 0.75 x 0.25 x 2 = 0.75. That is the authored curve at 0.25, so the object
    // goes on from the first point towards the last.
    b->Run(0.25f, 0.25f);
    ExpectNear(m_Holder->transform()->localPosition(), {0.5f, 0.75f, 0}, "near the first one again");
    b->modeType = EffectModeType::PingPong;
    b->Play();
    EXPECT_EQ(b->pathPoints().front(), (Vector3{0, 0, 0})) << "forward again: the authored order";
    // This step reaches the end and turns the pass round. The next one runs backward, and the list
    // must still be in authored order then.
    b->Run(1, 1);
    b->Run(0.25f, 0.25f);
    EXPECT_EQ(b->pathPoints().front(), (Vector3{0, 0, 0})) << "a ping-pong turn keeps the list";
}

TEST_F(ETweenTest, APlayWithSyncedSiblingsRestartsOnlyThoseWithoutTheFlag) {
    auto* lead = Make<ETweenBase>();
    auto* plain = Make<ETweenBase>();
    auto* flagged = Make<ETweenBase>();
    // The flag both makes a tween restart its siblings and exempts it from being restarted, so two
    // flagged tweens on one object do not start each other.
    lead->playSynctSibling = flagged->playSynctSibling = true;
    lead->Play();
    EXPECT_TRUE(plain->isPlaying());
    EXPECT_FALSE(flagged->isPlaying());
}

TEST_F(ETweenTest, SelfControlledTweensRunWithTheFrameAndRestartOnActivation) {
    auto* t = Make<ETweenPosition>(1);
    t->target = {1, 0, 0};
    t->Play();
    Pellor::Engine::Get().Frame(0.25f);
    EXPECT_EQ(t->porgress(), 0.0f) << "not self-controlled: frames do not move it";
    t->isSelfCtrl = true;
    Pellor::Engine::Get().Frame(0.25f);
    EXPECT_NEAR(t->porgress(), 0.25f, 1e-6f);
    t->playOnActive = true;
    // The frame above has moved the object to 0.25, so finding it at the origin after this off and
    // on shows that activation applied the source again.
    m_Holder->SetActive(false);
    m_Holder->SetActive(true);
    ExpectNear(Position(), {0, 0, 0}, "restarted at the source");
    EXPECT_TRUE(t->isPlaying());
}

TEST_F(ETweenTest, TimeScaleRestoresOnlyWhatItRememberedAndNotItsOwnOutput) {
    // The time scale is global and TearDown does not touch it, so the test sets it to 1 here and
    // again at its end.
    GTime::setTimeScale(1);
    auto* t = Make<ETweenTimeScale>(1);
    t->Stop();
    EXPECT_EQ(GTime::TimeScale(), 1.0f) << "a stop without a play leaves the scale alone";

    t->modeType = EffectModeType::Loop;
    // 0.75 differs from the scale at each step checked below. If the loop's restart remembered the
    // current scale again, it would store the tween's own 1, and Stop would give back 1 instead of
    // 0.75.
    GTime::setTimeScale(0.75f);
    t->Play();
    t->Run(0.5f, 0.5f);
    EXPECT_EQ(GTime::TimeScale(), 0.5f) << "the straight curve's value";
    t->Run(0.5f, 0.5f);  // the pass ends and restarts, with the scale at its own 1
    t->Run(0.25f, 0.25f);
    t->Stop();
    EXPECT_EQ(GTime::TimeScale(), 0.75f) << "the scale from before the first play";

    t->modeType = EffectModeType::Once;
    t->Play();
    t->Run(1, 1);
    EXPECT_TRUE(t->isOver());
    EXPECT_EQ(GTime::TimeScale(), 1.0f) << "a pass that ends leaves the curve's value at 1";
    // Reaching the end does not restore the scale. Stop does, even though the pass is already
    // over.
    t->Stop();
    EXPECT_EQ(GTime::TimeScale(), 0.75f);
    GTime::setTimeScale(1);
}

}  // namespace
}  // namespace Varnix
