// What scripts cannot do to the UI tweens: destroy a group's member, and reach the random
// wander (not a script class) in world space.
#include <gtest/gtest.h>

#include "engine/object/Engine.h"
#include "engine/object/Scene.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/toolkit/RectTransform.h"
#include "ui/tween/UITweenGroup.h"
#include "ui/tween/UITweens.h"

namespace Varnix {
namespace {

using Pellor::Scene;
using Pellor::Vector3;

class UITweenGroupTest : public ::testing::Test {
protected:
    void TearDown() override { Scene::Get().Clear(); }
    static Pellor::SceneObject* Rect(const char* name) {
        return Scene::Get().CreateObject(name, Pellor::RectTransform::StaticClass(), nullptr);
    }
    static void Frame() { Pellor::Engine::Get().Frame(1.0f / 60); }
};

TEST_F(UITweenGroupTest, AGroupSkipsDestroyedTweensAndActsOnTheRestInOrder) {
    auto* group = Rect("group")->AddComponent<UITweenGroup>();
    auto* a = Rect("a")->AddComponent<UITweenScale>();
    auto* gone = Rect("gone")->AddComponent<UITweenScale>();
    auto* b = Rect("b")->AddComponent<UITweenScale>();
    // The list has a member about to be destroyed and an empty reference in the middle; b comes
    // after both, so its state shows that the calls run on past them.
    group->m_ListTween = {Pellor::Ref<ETweenBase>(a), Pellor::Ref<ETweenBase>(gone), {}, Pellor::Ref<ETweenBase>(b)};
    // The first calls come in the same frame as the destruction, the last Play after a frame has
    // passed, so the group meets the destroyed tween at both stages.
    Scene::Get().Destroy(gone->sceneObject());
    group->Play();
    EXPECT_TRUE(a->isPlaying() && b->isPlaying());
    group->Pause();
    EXPECT_TRUE(a->isPause() && b->isPause());
    group->Continue();
    group->Reverse();
    EXPECT_TRUE(a->isReverse() && b->isReverse());
    group->Stop();
    EXPECT_TRUE(a->isOver() && b->isOver());
    Frame();
    group->Play();  // the destroyed one is gone for good now
    EXPECT_TRUE(b->isPlaying());
}

TEST_F(UITweenGroupTest, AWanderWithEveryWorldAxisHeldRunsToTwiceItsPosition) {
    Pellor::SceneObject* o = Rect("wander");
    o->transform()->setPosition({3, -4, 5});
    auto* w = o->AddComponent<UITweenRandomPosition>();
    // With the three axes held nothing random is left, so the result can be checked exactly: the
    // target is the start added to itself.
    w->activeX = w->activeY = w->activeZ = false;
    w->spaceWorld = true;
    w->duration = 1;
    w->Play();
    // Run is called directly instead of through frames. Two steps of 0.5 fill the duration of 1:
    // the first ends halfway, 3 + 3 * 0.5 = 4.5 in x, the second on the target.
    w->Run(0.5f, 0.5f);
    EXPECT_EQ(w->sourcePosition(), (Vector3{3, -4, 5}));
    EXPECT_EQ(w->targetPosition(), (Vector3{6, -8, 10}));
    EXPECT_EQ(o->transform()->position(), (Vector3{4.5f, -6, 7.5f}));
    w->Run(0.5f, 0.5f);
    EXPECT_EQ(o->transform()->position(), (Vector3{6, -8, 10}));
}

}  // namespace
}  // namespace Varnix
