// The character's parts where scripts cannot reach the detail: the capsule's contact clock
// and pushes, motion's step arithmetic, the navigation's path entry and the bounded walk
// through waypoints, the animator's event scan under handlers that play and stop, and the
// render part's material changes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/message/MessageSystem.h"
#include "core/time/GTime.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/object/Scene.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Time.h"
#include "engine/object/Transform.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "scene/avatar/AvatarController.h"

namespace Varnix {
namespace {

using Pellor::Vector3;

// Records each message of one event for as long as it lives. A message without arguments is stored
// as an empty list, so the size of got is still the number of messages. The handler holds this
// object's address, so a Listener must stay where it was made, and the token is what lets the
// destructor remove that handler alone.
struct Listener {
    int id;
    int token;
    std::vector<Pellor::ValueList> got;
    explicit Listener(int eventId) : id(eventId) {
        token = MessageSystem::VX_GetInstance()->VX_AddListener(
            id, [this](const MessageArgs& a) { got.push_back(a ? *a : Pellor::ValueList{}); });
    }
    ~Listener() { MessageSystem::VX_GetInstance()->VX_RemoveListener(id, token); }
};

class AvatarParts : public ::testing::Test {
protected:
    void SetUp() override {
        // The clocks are global and tests move fixedTime forward, so all are put back here. Both
        // deltas are 0.016, which the expected distances below are worked out from.
        GTime::setRunDeltaTime(0.016f);
        Pellor::Time::deltaTime = 0.016f;
        Pellor::Time::fixedTime = 10;
    }
    void TearDown() override { Pellor::Scene::Get().Clear(); }

    // A character with a "model" child; its capsule off unless asked, so that moves are exact.
    // Marked released, as the entity system would before destroying it.
    AvatarController* Make(const std::string& tag = "Player", bool collide = false, Vector3 at = {}) {
        Pellor::SceneObject* o = Pellor::Scene::Get().CreateObject("avatar");
        o->setTag(tag);
        Pellor::Scene::Get().CreateObject("model", o->transform());
        auto* a = o->AddComponent<AvatarController>();
        a->setIsReleased(true);
        // The shape is set before VX_OnAwake because awake records it as the base that resizing
        // multiplies and a reset returns to. Set later, the scale tests would start from another
        // shape.
        a->capsule()->radius = 0.3f;
        a->capsule()->height = 2;
        a->capsule()->center = {0, 1, 0};
        a->VX_OnAwake();
        // Switched only after awake. With the capsule off nothing can deflect a move, so positions
        // can be compared with plain arithmetic.
        a->capsule()->setIsActive(collide);
        a->motion()->VX_SetPosition(at);
        return a;
    }
    // Builds a contact by hand, so a test can call the capsule's handler at a chosen time without
    // having to steer two bodies together. Just the collider and the point are filled in.
    static Pellor::ControllerColliderHit HitOn(Pellor::Collider* c) {
        Pellor::ControllerColliderHit h;
        h.collider = Pellor::Ref<Pellor::Collider>(c);
        h.point = c->transform()->position();
        return h;
    }
    Pellor::Collider* Wall(const std::string& tag) {
        Pellor::SceneObject* w = Pellor::Scene::Get().CreateObject("wall");
        w->setTag(tag);
        return w->AddComponent<Pellor::BoxVolume>();
    }
};

TEST_F(AvatarParts, ContactsKeepTheirClockGroundIsFreeAndBlocksAlwaysReport) {
    AvatarController* a = Make();
    Listener block(DefineEvent::E_AVATAR_BLOCK), coll(DefineEvent::E_AVATAR_COLLISION);
    AvatarCapsule* c = a->capsule();
    Pellor::Collider *ground = Wall("Ground"), *blockWall = Wall("Block"), *unwalk = Wall("Unwalk");
    // This character carries the same tag as the first one and has its capsule on, standing 3
    // units off so that the two do not touch by themselves.
    AvatarController* same = Make("Player", true, {3, 0, 0});
    c->VX_OnCollisionHit(HitOn(blockWall));
    EXPECT_EQ(block.got.size(), 1u);
    Pellor::Time::fixedTime += 0.1;
    c->VX_OnCollisionHit(HitOn(ground));  // free: does not touch the clock
    c->VX_OnCollisionHit(HitOn(blockWall));
    EXPECT_EQ(block.got.size(), 1u) << "within 0.25 s";
    // Time is now 10.3, which is 0.3 after the report at 10. The clock is free again, and the next
    // contact is the one to take it.
    Pellor::Time::fixedTime += 0.2;
    c->VX_OnCollisionHit(HitOn(same->controller()));  // same tag: consumes the clock, reports nothing
    Pellor::Time::fixedTime += 0.1;
    c->VX_OnCollisionHit(HitOn(unwalk));
    EXPECT_EQ(block.got.size(), 1u) << "the same-tag hit took the clock";
    // Now 10.7, or 0.4 after the same-tag hit took the clock at 10.3. The try at 10.4 came only
    // 0.1 after it and was dropped.
    Pellor::Time::fixedTime += 0.3;
    c->VX_OnCollisionHit(HitOn(unwalk));
    ASSERT_EQ(block.got.size(), 2u);
    // The message's second value is the object that was hit, not its collider.
    EXPECT_EQ(block.got[1][1].AsObject(), unwalk->sceneObject());
    // Walls go out as blocks, and the character of the same tag was not reported at all, so no
    // collision message is due.
    EXPECT_TRUE(coll.got.empty());
}

TEST_F(AvatarParts, AHitCharacterIsPushedAlongTheGroundUnlessItIsInsideItsOwnMove) {
    AvatarController* a = Make("Player", true, {0, 0, 0});
    AvatarController* b = Make("PlayerA", true, {1, 0, 0});
    Listener coll(DefineEvent::E_AVATAR_COLLISION);
    a->capsule()->VX_OnCollisionHit(HitOn(b->controller()));
    ASSERT_EQ(coll.got.size(), 1u) << "the mask's piece \"Player\" is inside \"PlayerA\"";
    // The pusher stands at 0 and the other at 1, so away means +x: 1 + 2 x 0.016 = 1.032.
    EXPECT_NEAR(b->position().x, 1.032f, 1e-4) << "2 x the logic step, away from the pusher";
    EXPECT_NEAR(b->position().z, 0, 1e-5);
    // Mutual pushes: a character inside its own move ignores the push it causes.
    b->controller()->SetHitCallback([&](const Pellor::ControllerColliderHit&) {
        // A whole second is far beyond the 0.25 s contact window, so the clock cannot be what
        // refuses the push from inside the move.
        Pellor::Time::fixedTime += 1;
        a->capsule()->VX_OnCollisionHit(HitOn(b->controller()));
    });
    float before = b->position().x;
    b->VX_MoveController({0.001f, 0, 0});
    Pellor::Time::fixedTime += 1;
    a->capsule()->VX_OnCollisionHit(HitOn(b->controller()));
    EXPECT_GT(b->position().x, before);
}

TEST_F(AvatarParts, ResizeScalesFromTheAwakeShapeAndIgnoresTinyChanges) {
    AvatarController* a = Make();
    // A change of 0.0005 is below the threshold, so the radius is compared exactly: not even a
    // tiny scaling may have been applied.
    a->capsule()->VX_Resize(1.0005f);
    EXPECT_EQ(a->capsule()->radius, 0.3f);
    // Unlike the capsule's own resize above, this goes through the character and must also reach
    // the controller and the transform. Radius 0.3, height 2 and centre 1 become 0.6, 4 and 2.
    a->VX_Resize(2);
    EXPECT_FLOAT_EQ(a->capsule()->radius, 0.6f);
    EXPECT_FLOAT_EQ(a->capsule()->height, 4);
    EXPECT_FLOAT_EQ(a->capsule()->center.y, 2);
    EXPECT_FLOAT_EQ(a->controller()->radius(), 0.6f);
    EXPECT_FLOAT_EQ(a->transform()->localScale().x, 2);
    a->VX_OnReset();
    EXPECT_FLOAT_EQ(a->capsule()->radius, 0.3f);
    EXPECT_EQ(a->sceneObject()->tag(), "Untagged");
}

TEST_F(AvatarParts, WalkingStepsByTheLogicStepAndStopsWithinTheTolerance) {
    struct Row {
        float speed;
        float targetX;
        int steps;   // steps until the walk ends
        float endX;  // where it ends
    };
    // 1.5: 0.024 a step, the step that starts within 0.1 ends it; 10: the step that would
    // pass the point lands on it, the next ends the walk.
    for (Row r : {Row{1.5f, 1, 39, 0.912f}, Row{10, 1.1f, 8, 1.1f}}) {
        AvatarController* a = Make();
        a->motion()->speedMove = r.speed;
        std::string order;
        a->motion()->setEventStateChange([&](bool moving) { order += moving ? "move " : "stop "; });
        a->motion()->VX_MoveTo({r.targetX, 0, 0}, [&] { order += "finish "; });
        int steps = 0;
        // The cap turns a walk that never ends into a failed step count instead of a hang.
        while (a->motion()->isMoving && steps < 1000) {
            a->motion()->VX_OnUpdate();
            ++steps;
        }
        // At speed 1.5 a step is 0.024. After 38 steps x is 0.912, 0.088 short, so step 39 ends
        // the walk without moving. At speed 10 a step is 0.16: six reach 0.96, the seventh would
        // reach 1.12 and is held at 1.1, and the eighth ends it.
        EXPECT_EQ(steps, r.steps) << r.speed;
        EXPECT_NEAR(a->position().x, r.endX, 1e-3) << r.speed;
        // The finish callback runs before the state change is announced, so code in it acts before
        // listeners hear of the stop.
        EXPECT_EQ(order, "finish stop ") << "nothing at the first walk's start";
        Pellor::Scene::Get().Clear();
    }
}

TEST_F(AvatarParts, TheNavigationsPathIsWalkedThroughAndPointsAtHandPassInOneStep) {
    AvatarController* a = Make();
    AvatarMotion* m = a->motion();
    m->speedMove = 1;
    std::vector<Vector3> seen;
    m->setEventMoveChange([&](Vector3 p) { seen.push_back(p); });
    // A hand-made grid path, as the navigation hands it: cleared, then given with a callback.
    std::vector<Vector3> path = {{0, 0, 0}, {0.05f, 0, 0}, {1, 0, 0}, {1, 0, 1}};
    int finished = 0;
    // Clearing comes first, in the order the navigation uses, so the added points are the whole
    // path and the callback belongs to them.
    m->VX_ClearPathPoint(true);
    m->VX_AddPathPoints(path, [&] { ++finished; });
    // The legs are 0.05, 0.95 and 1, which add up to 2.
    EXPECT_NEAR(m->totalDistance(), 2, 1e-5);
    m->VX_OnUpdate();
    ASSERT_EQ(seen.size(), 3u) << "the points within reach pass in the first step, which still walks";
    // The first two points lie within the 0.1 tolerance of the start and cost no movement, so the
    // step still goes its full 1 x 0.016 towards the third.
    EXPECT_NEAR(a->position().x, 0.016f, 1e-5);
    // Two units at 0.016 a step need about 125 steps, so 400 leaves ample room while still
    // bounding the loop.
    for (int i = 0; i < 400 && m->isMoving; ++i) m->VX_OnUpdate();
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(seen.size(), 5u);
    // A huge path of points at the spot: a bounded loop, not a recursion that would overflow.
    std::vector<Vector3> crowd(100000, a->position());
    m->VX_AddPathPoints(crowd, nullptr);
    // One step consumes at most kMaxPointsPerStep points. The rest stay in the list for later
    // steps, so the walk is delayed rather than cut short.
    m->VX_OnUpdate();
    EXPECT_EQ(m->listPathPoints().size(), crowd.size() - AvatarMotion::kMaxPointsPerStep);
}

TEST_F(AvatarParts, TurningTakesTheShortWayAndFollowingAGoneTargetEnds) {
    AvatarController* a = Make();
    AvatarMotion* m = a->motion();
    m->VX_SetEuler(10);
    m->VX_TurnTo(350.0f);
    for (int i = 0; i < 200 && m->isTurning; ++i) {
        m->VX_OnUpdate();
        float y = a->transModel()->eulerAngles().y;
        // From 10 to 350 the short way is 20 degrees back through 0, not 340 forward. Angles read
        // back between 0 and 360, so the allowed values form two ranges, each with a little slack
        // for rounding.
        EXPECT_TRUE(y <= 10.01f || y >= 349.9f) << "never through 180, at " << y;
    }
    EXPECT_FALSE(m->isTurning);
    Pellor::SceneObject* target = Pellor::Scene::Get().CreateObject("target");
    target->transform()->setPosition({5, 0, 0});
    m->VX_FollowTo(target, false);
    m->VX_OnUpdate();
    EXPECT_TRUE(m->isMoving);
    Pellor::Scene::Get().Destroy(target);
    // Destroy is followed by a flush so that the target is really gone before the next step, which
    // must cope with that by itself.
    Pellor::Scene::Get().FlushDestroyed();
    m->VX_OnUpdate();
    // The stay ends the walk in progress. If the target were still followed, the update after it
    // would start the character moving again.
    m->VX_SetStay();
    m->VX_OnUpdate();
    EXPECT_FALSE(m->isMoving) << "a destroyed target is no longer followed";
}

// A character whose animator has two clips of the engine: "swing" (2 s) and "zero" (0 s).
class AvatarAnimation : public AvatarParts {
protected:
    // The order matters: the model with its engine animator and the clip table must both be in
    // place before VX_OnAwake, because loading happens there and sorts the events. The capsule is
    // switched off afterwards, as in Make.
    AvatarController* Animated(std::vector<AnimatorClip> clips) {
        Pellor::SceneObject* o = Pellor::Scene::Get().CreateObject("avatar");
        Pellor::SceneObject* model = Pellor::Scene::Get().CreateObject("model", o->transform());
        auto* anim = model->AddComponent<Pellor::Animator>();
        auto swing = std::make_shared<Pellor::AnimationClip>();
        swing->setName("swing");
        Pellor::AnimationChannel ch;
        ch.path = "";
        // The last key time, 2, is what makes the clip 2 s long, the figure the length checks rely
        // on.
        ch.times = {0, 2};
        ch.values = {{0, 0, 0, 0}, {1, 0, 0, 0}};
        swing->SetChannels({ch});
        anim->setClips({swing});
        auto* a = o->AddComponent<AvatarController>();
        a->setIsReleased(true);
        SetClips(*a->animator(), std::move(clips));
        a->VX_OnAwake();
        a->capsule()->setIsActive(false);
        return a;
    }
    static void SetClips(AvatarAnimator& an, std::vector<AnimatorClip> clips) {
        // The table is written through the class's field description, which looks the field up by
        // its text name, so renaming the field has to be followed here.
        const Pellor::FieldInfo* f = AvatarAnimator::StaticClass().FindField("m_AnimatorClips");
        f->set(&an, Pellor::Traits<std::vector<AnimatorClip>>::ToValue(clips), *f);
    }
    static AnimatorClip Clip(std::string name, std::vector<ClipEvent> events = {}) {
        AnimatorClip c(std::move(name));
        // All records point at the one engine clip, so they differ by their own name, speed and
        // events, and each lasts 2 s at speed 1.
        c.clipName = "swing";
        c.m_ClipEvents = std::move(events);
        return c;
    }
};

TEST_F(AvatarAnimation, EventsAreSortedOnLoadAndFireOncePerPlayInOrder) {
    // The events are given out of order on purpose, with two at 0.5, so that both the sorting and
    // the order of equals can be seen.
    AvatarController* a = Animated({Clip("hit", {{"late", "", 0.5f}, {"first", "", 0}, {"also", "", 0.5f}})});
    Listener ev(DefineEvent::E_ANIMATION_CLIP);
    int finished = 0;
    a->animator()->VX_Play("hit", true, 1, "p", [&] { ++finished; });
    ASSERT_EQ(ev.got.size(), 1u) << "the event at 0 fires inside the call";
    EXPECT_EQ(ev.got[0][3].AsString(), "first");
    // Value 2 of the message is the parameter handed to VX_Play, and value 3 the event's name.
    EXPECT_EQ(ev.got[0][2].AsString(), "p");
    // 200 steps of 0.016 make 3.2 s, well past the clip's 2 s, so a second firing of any event or
    // of the finish callback would show up in the counts.
    for (int i = 0; i < 200; ++i) a->animator()->VX_OnUpdate();
    ASSERT_EQ(ev.got.size(), 3u);
    EXPECT_EQ(ev.got[1][3].AsString(), "late") << "equal triggers keep their authored order";
    EXPECT_EQ(ev.got[2][3].AsString(), "also");
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(a->animator()->isOver());
}

TEST_F(AvatarAnimation, AHandlerThatStopsOrPlaysEndsTheScanAndReplaysNestOnlySoDeep) {
    AvatarController* a = Animated({Clip("hit", {{"a", "", 0}, {"b", "", 0}}), Clip("other")});
    AvatarAnimator* an = a->animator();
    int calls = 0;
    // A handler that acts inside the call is needed here; the Listener above only records.
    int token = MessageSystem::VX_GetInstance()->VX_AddListener(DefineEvent::E_ANIMATION_CLIP, [&](const MessageArgs&) {
        ++calls;
        an->VX_Stop();
    });
    an->VX_Play("hit", true);
    // Both events sit at 0, so without the end of the scan "b" would be reported too, for a clip
    // that is no longer playing.
    EXPECT_EQ(calls, 1) << "the scan ended at the stop";
    EXPECT_EQ(an->currentClipName(), "");
    an->VX_Play("hit");  // play, stop, play: no current clip is no match
    an->VX_Stop();
    an->VX_Play("hit");
    EXPECT_EQ(an->currentClipName(), "hit");
    // Removed before the next part, where the handler would stop plays that are meant to run; it
    // also refers to locals of this test.
    MessageSystem::VX_GetInstance()->VX_RemoveListener(DefineEvent::E_ANIMATION_CLIP, token);
    // A play at speed 0 has no length; its callback replays it at once, without end.
    int replays = 0;
    std::function<void()> again = [&] {
        ++replays;
        // The callback passes itself on, which a plain lambda cannot do, hence the std::function.
        // With length 0 each play is over as it starts, so every call leads straight to the next.
        an->VX_Play("other", false, 0, "", again);
    };
    an->VX_Play("other", false, 0, "", again);
    EXPECT_EQ(an->playingLength(), 0);
    EXPECT_LE(replays, AvatarAnimator::kMaxPlayNesting + 1) << "bounded inside the call";
    int before = replays;
    // The replay that the nesting limit held back is not lost: the next update picks it up, so the
    // loop goes on without growing the stack.
    an->VX_OnUpdate();
    EXPECT_GT(replays, before) << "and goes on step by step";
}

TEST_F(AvatarAnimation, EachCharacterHasItsOwnClipStateAndLengthsFollowTheSpeeds) {
    AnimatorClip fast = Clip("run");
    fast.speed = 2;
    AvatarController* a = Animated({fast});
    AvatarController* b = Animated({fast});
    a->animator()->VX_Play("run", false, 0.5f, "mine", nullptr);
    EXPECT_FLOAT_EQ(a->animator()->playingLength(), 2) << "2 s / (2 x 0.5)";
    // The engine runs at the product of the clip's speed and the play's, 2 x 0.5 = 1.
    EXPECT_FLOAT_EQ(a->animator()->engineAnimator()->speed(), 1);
    EXPECT_EQ(a->animator()->VX_GetClipPlayingParam("run"), "mine");
    // Both characters were given the same record, so a parameter showing up here would mean they
    // share state.
    EXPECT_EQ(b->animator()->VX_GetClipPlayingParam("run"), "");
    // The real length counts only the clip's own speed, 2 s / 2 = 1 s, and ignores the 0.5 of the
    // current play.
    EXPECT_FLOAT_EQ(a->animator()->VX_GetAnimationClipRealLength("run"), 1);
    a->animator()->VX_Pause();
    EXPECT_FLOAT_EQ(a->animator()->engineAnimator()->speed(), 0);
    a->animator()->VX_Continue();
    // Continuing restores the speed from before the pause.
    EXPECT_FLOAT_EQ(a->animator()->engineAnimator()->speed(), 1);
    // Pieces of "a;b" that name no clip call back at once.
    int missing = 0;
    a->animator()->VX_Play("nothing;run", false, 1, "", [&] { ++missing; });
    // The one call is for "nothing". The piece "run" does exist and has only just started, so its
    // own finish is still to come.
    EXPECT_EQ(missing, 1);
    EXPECT_EQ(a->animator()->currentClipName(), "run");
}

TEST_F(AvatarParts, RenderTypesRevertAndAMissingShaderLeavesTheMaterial) {
    // Built by hand instead of with Make, because the body needs its renderer and material before
    // VX_OnAwake, where the render part collects them.
    Pellor::SceneObject* o = Pellor::Scene::Get().CreateObject("avatar");
    Pellor::SceneObject* body = Pellor::Scene::Get().CreateObject("body", o->transform());
    body->AddComponent<Pellor::MeshFilter>();
    auto* mr = body->AddComponent<Pellor::MeshRenderer>();
    auto lit = std::make_shared<Pellor::Material>(Pellor::Shader::Find("Default/Lit"));
    lit->setColor({0.5f, 0.5f, 0.5f, 1});
    mr->setSharedMaterial(lit);
    auto* a = o->AddComponent<AvatarController>();
    a->setIsReleased(true);
    a->VX_OnAwake();
    AvatarRender* r = a->render();
    ASSERT_EQ(r->materialCount(), 1);
    // The pointer is kept for the whole test: changing the type swaps the shader inside this
    // material and does not replace the material.
    Pellor::Material* m = r->materials()[0].first.get();
    EXPECT_NE(m, lit.get()) << "the renderer's own instance";
    r->VX_VX_SetGrey(true);
    EXPECT_EQ(m->shader()->name(), "Default/UnlitGrey");
    r->VX_SetShader("Game/No/Such");
    EXPECT_EQ(m->shader()->name(), "Default/UnlitGrey") << "a missing shader changes nothing";
    r->VX_VX_SetGrey(false);
    // The failed change in between has not disturbed what grey reverts to.
    EXPECT_EQ(m->shader()->name(), "Default/Lit");
    r->VX_SetDarken(true);
    r->VX_SetValue("_Cutoff", 0.7f);
    r->VX_OnReset();
    // Reset undoes the darkening with the colour recorded at the start, whereas a value set by
    // name stays as it was written.
    EXPECT_EQ(m->color(), Pellor::Color(0.5f, 0.5f, 0.5f, 1)) << "the recorded colour, back";
    EXPECT_FLOAT_EQ(m->GetFloat("_Cutoff"), 0.7f) << "values are not reverted";
    EXPECT_FALSE(r->isChanged());
    EXPECT_GT(r->VX_BounceColor({}, {}, 1, "_Color"), 0);
    o->SetActive(false);
    // The result is above 0 when a bounce was started and 0 when none was, so callers can tell the
    // two apart.
    EXPECT_EQ(r->VX_BounceColor({}, {}, 1, "_Color"), 0) << "an inactive character starts nothing";
}

}  // namespace
}  // namespace Varnix
