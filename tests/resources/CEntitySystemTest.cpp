/*
 * Exercises the entity system's cycle: an entity is created from a package or taken from the pool,
 * updated while active, marked by a release, moved to the pool by the next walk, and destroyed
 * once idle long enough. CountingEntity records the lifecycle calls, so tests can tell a first
 * creation from a later hand-out. Releasing only sets state; lists and pool change during
 * VX_OnUpdate, which is why tests call it between a release and their checks. Objects destroyed by
 * the system go at the end of an engine frame.
 */
#include "resources/CEntitySystem.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>

#include "core/frame/FrameHandle.h"
#include "core/time/GTime.h"
#include "engine/object/Scene.h"
#include "resources/EntityObject.h"
#include "resources/ResourceFixture.h"

namespace Varnix {

// An entity that counts its lifecycle calls and can run a script-like action from its update.
class CountingEntity : public EntityObject,
                       public IOnAwake,
                       public IOnStart,
                       public IOnUpdate,
                       public IOnSyncUpdate,
                       public IOnReset,
                       public IOnDestroyed {
    PELLOR_CLASS(CountingEntity)
public:
    int awake = 0, start = 0, update = 0, sync = 0, reset = 0, destroyed = 0;
    std::function<void()> onUpdate;
    void VX_OnAwake() override { ++awake; }
    void VX_OnStart() override { ++start; }
    void VX_OnUpdate() override {
        ++update;
        // Calls a copy, because the action may clear or replace onUpdate while it runs, which
        // would destroy the function being executed.
        if (auto f = onUpdate) f();
    }
    void VX_OnSyncUpdate() override { ++sync; }
    void VX_OnReset() override { ++reset; }
    void VX_OnDestroyed() override { ++destroyed; }
};
void CountingEntity::Describe(Pellor::Class<CountingEntity>& c) { c.Base<EntityObject>(); }
PELLOR_DEFINE_CLASS(CountingEntity)

}  // namespace Varnix

using namespace Varnix;

namespace {

class Entities : public Support::ResourceTest {
protected:
    void SetUp() override {
        ResourceTest::SetUp();
        // The packages name the component by its type, so the class has to be registered before
        // one of them is loaded.
        Pellor::ClassRegistry::Register(CountingEntity::StaticClass());
        Manifest({{"hero", {}}, {"imp", {}}, {"prop", {}}});
        // The doubled braces are fmt's escape for single ones; only {0} is filled in, with the
        // package name. Unlike these two, prop gets no components and so cannot become an entity.
        for (const char* n : {"hero", "imp"})
            Package(n,
                    {{n, fmt::format(R"({{ "name": "{0}", "components": [ {{ "type": "CountingEntity" }} ] }})", n)}});
        Package("prop", {{"prop", R"({ "name": "prop" })"}});
        Start();
        es = CEntitySystem::VX_GetInstance();
        // The system is a singleton, so entities, mask and dispose time set by an earlier test are
        // still in it and are put back to known values.
        es->VX_ClearAll();
        es->layerMaskUpdate = 0;
        es->setDisposeTime(40);
        Pellor::Engine::Get().Frame(1.0f / 60);  // destroyed objects go at the end of a frame
        // Cleared only after the frame, because destroying entities that were never released logs
        // errors at that point.
        Debugger::VX_GetInstance()->logger().VX_ClearMessage();
    }
    CountingEntity* Make(const std::string& name) { return es->VX_Create<CountingEntity>(name); }
    int HeroRefs() { return AssetSystem::VX_GetInstance()->VX_GetBuffered("hero")->refCount(); }
    CEntitySystem* es = nullptr;
};

TEST_F(Entities, ReleasedEntitiesArePooledOnTheNextWalkAndHandedOutAgain) {
    CountingEntity* a = Make("hero");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->entityName(), "hero");
    EXPECT_EQ(a->awake, 1);
    EXPECT_EQ(a->start, 1);
    EXPECT_EQ(HeroRefs(), 1);
    a->Release();
    CountingEntity* b = Make("hero");
    EXPECT_NE(b, a) << "still in the active list before a walk: a new instance";
    b->Release();
    // The walk moves both released entities to the pool without updating them, calls their reset
    // and hangs them under the pool root.
    es->VX_OnUpdate();
    EXPECT_EQ(es->ActiveCount(), 0);
    EXPECT_EQ(es->PoolCount(), 2);
    EXPECT_EQ(a->update, 0) << "a released entity gets no more update calls";
    EXPECT_FALSE(a->isActive());
    EXPECT_EQ(a->transform()->parent()->sceneObject()->name(), CEntitySystem::POOL_ROOT);
    EXPECT_EQ(a->reset, 1);
    // The walk starts at the newest, b, so a is pooled last and comes out first.
    EXPECT_EQ(Make("hero"), a);
    // Awake runs once for an instance, start with each hand-out: after the second one a has 1 and
    // 2.
    EXPECT_EQ(a->awake, 1);
    EXPECT_EQ(a->start, 2);
    EXPECT_FALSE(a->transform()->parent()) << "back at the scene root";
    EXPECT_EQ(Make("hero"), b);
    es->VX_OnUpdate();
    es->VX_OnSyncUpdate();
    EXPECT_EQ(a->update, 1);
    EXPECT_EQ(a->sync, 1);
    // Two instances were loaded, and each keeps its package reference while pooled. Handing them
    // out again adds none.
    EXPECT_EQ(HeroRefs(), 2);
}

TEST_F(Entities, LayersMaskUpdatesAndReleaseByCommonPositiveBits) {
    struct Case {
        int32_t eLayer;
        bool released;
    };
    // Releasing takes an entity when its eLayer and the mask have a common value above zero. With
    // -1 as the mask the result is the eLayer itself: 1, 6 and INT32_MAX are released, 0 has no
    // bits, and INT32_MIN shares only the sign bit, which makes the result negative.
    const Case cases[] = {{0, false}, {1, true}, {6, true}, {INT32_MIN, false}, {INT32_MAX, true}};
    std::vector<CountingEntity*> made;
    for (const Case& c : cases) {
        made.push_back(Make("hero"));
        made.back()->setELayer(c.eLayer);
    }
    // The update mask shuts layers out: 6 & 4 is 4, so that entity is skipped, while 1 & 4 is 0
    // and the entity is updated.
    es->layerMaskUpdate = 4;
    es->VX_OnUpdate();
    EXPECT_EQ(made[2]->update, 0) << "eLayer 6 shares bit 2 with the mask";
    EXPECT_EQ(made[1]->update, 1);
    es->VX_ReleaseLayer(-1);
    for (size_t i = 0; i < made.size(); ++i) EXPECT_EQ(made[i]->isReleased(), cases[i].released) << i;
    es->VX_OnUpdate();
    EXPECT_EQ(es->PoolCount(), 3) << "masked entities are still pooled";
    EXPECT_EQ(es->ActiveCount(), 2);
    // Pooling sets eLayer back to 0, so the next user does not inherit the old layer.
    EXPECT_EQ(made[2]->eLayer(), 0);
}

TEST_F(Entities, PooledEntitiesAreDestroyedOnceIdleForTheDisposeTime) {
    CountingEntity* a = Make("hero");
    CountingEntity* b = Make("hero");
    a->Release();
    b->Release();
    es->VX_OnUpdate();
    // Puts the two on either side of the limit of 40 seconds: 39.9 stays, and exactly 40 is
    // already enough to go.
    a->setTimeStamp(GTime::Time() - 39.9f);
    b->setTimeStamp(GTime::Time() - 40.0f);
    // These references turn false when their object is gone, so they can be tested after the
    // frame, when the raw pointer b no longer can.
    Pellor::Ref<CountingEntity> ra(a), rb(b);
    es->VX_OnSecnodUpdate();
    EXPECT_EQ(es->PoolCount(), 1);
    EXPECT_EQ(b->destroyed, 1);
    EXPECT_EQ(HeroRefs(), 1) << "the destruction released the load's reference";
    Pellor::Engine::Get().Frame(1.0f / 60);
    EXPECT_TRUE(ra);
    EXPECT_FALSE(rb);
    EXPECT_EQ(Support::ErrorText().find("has been destory"), std::string::npos) << "it was released";
}

TEST_F(Entities, FromPoolAndAddToActivityChangeNoFlags) {
    CountingEntity* a = Make("hero");
    a->Release();
    es->VX_OnUpdate();
    // Taking from the pool only unlinks the entity. It is then in neither list, still marked
    // released, and gets no start call until VX_Create hands it out.
    auto* taken = es->VX_CreateFromPool("hero");
    EXPECT_EQ(taken, static_cast<IEntityHnadle*>(a));
    EXPECT_TRUE(a->isReleased());
    EXPECT_FALSE(a->isActive());
    EXPECT_EQ(es->ActiveCount() + es->PoolCount(), 0);
    EXPECT_TRUE(es->VX_AddToActivity(taken));
    // The warning for a duplicate is written only while the debugger is active.
    Debugger::IsActive = true;
    EXPECT_FALSE(es->VX_AddToActivity(taken));
    EXPECT_NE(Support::TagText("Warn").find("IEntityHnadle[hero] has already exist in Active Entitys"),
              std::string::npos);
    EXPECT_FALSE(es->VX_AddToActivity(nullptr));
    es->VX_OnUpdate();
    EXPECT_EQ(es->PoolCount(), 1) << "still marked released: back to the pool";
    EXPECT_EQ(a->start, 1);
}

TEST_F(Entities, SelectionAndInformationTexts) {
    CountingEntity* h1 = Make("hero");
    Make("imp");
    CountingEntity* h2 = Make("hero");
    h1->setELayer(8);
    // New entities are put at the head, so the search meets h2 before h1 though both match.
    EXPECT_EQ(es->VX_Select([](IEntityHnadle* e) { return e->entityName() == "hero"; }), h2) << "from the head";
    EXPECT_EQ(es->VX_Select([](IEntityHnadle* e) { return e->eLayer() == 8; }), h1);
    EXPECT_EQ(es->VX_Select(nullptr), nullptr);
    EXPECT_EQ(es->VX_GetActiveEntityInfo(), "hero : 2\nimp : 1\n");
    EXPECT_EQ(es->VX_GetPoolEntityInfo(), "");
    h1->Release();
    es->VX_OnUpdate();
    // The idle time is shown in whole seconds, cut off and not rounded: 12.7 becomes 12.
    h1->setTimeStamp(GTime::Time() - 12.7f);
    EXPECT_EQ(es->VX_GetPoolEntityInfo(), "hero : 1  ->  12\n");
}

TEST_F(Entities, AsyncCreateServesThePoolAtOnceAndLoadsOtherwise) {
    std::vector<Pellor::Object*> got;
    auto keep = [&](Pellor::Object* o) { got.push_back(o); };
    int handle = es->VX_AsyncCreate("hero", keep);
    EXPECT_NE(handle, 0);
    EXPECT_TRUE(got.empty());
    ASSERT_TRUE(Support::RunToEnd([](std::vector<Pellor::Object*>& g) -> Pellor::Routine {
        while (g.empty()) co_await Pellor::NextFrame{};
    }(got)));
    auto* e = dynamic_cast<CountingEntity*>(got[0]);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->awake, 1);
    EXPECT_EQ(e->start, 1);
    EXPECT_EQ(es->ActiveCount(), 1);
    e->Release();
    es->VX_OnUpdate();
    // A handle of 0 means that no request is pending: the callback has already run inside the
    // call, so callers must be ready for it before they get the return value.
    EXPECT_EQ(es->VX_AsyncCreate("hero", keep), 0);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1], got[0]) << "before it returned, from the pool";

    // Failures call back with null; a copy without an entity component is destroyed.
    got.clear();
    es->VX_AsyncCreate("nothing", keep);
    // The asset exists, but its copy has no entity component. The copy is destroyed, which also
    // returns its reference, so prop's count is back at 0 below.
    es->VX_AsyncCreate("prop", keep);
    ASSERT_TRUE(Support::RunToEnd([](std::vector<Pellor::Object*>& g) -> Pellor::Routine {
        while (g.size() < 2) co_await Pellor::NextFrame{};
    }(got)));
    EXPECT_EQ(got, (std::vector<Pellor::Object*>{nullptr, nullptr}));
    std::string errors = Support::ErrorText();
    EXPECT_NE(errors.find("Create Entity[nothing] Failed,Entity Asset Not Exist!"), std::string::npos);
    EXPECT_NE(errors.find("Create Entity[prop] Failed,"), std::string::npos);
    EXPECT_EQ(AssetSystem::VX_GetInstance()->VX_GetBuffered("prop")->refCount(), 0);
    EXPECT_FALSE(es->VX_Create("prop")) << "synchronously too";
    EXPECT_EQ(AssetSystem::VX_GetInstance()->VX_GetBuffered("prop")->refCount(), 0);
}

TEST_F(Entities, ClearAllDestroysEverythingAndReportsUnreleasedOnes) {
    CountingEntity* a = Make("hero");
    // Released and then pooled by the walk, so imp is destroyed without an error, while hero is
    // still in use.
    Make("imp")->Release();
    es->VX_OnUpdate();
    es->VX_ClearAll();
    EXPECT_EQ(es->ActiveCount() + es->PoolCount(), 0);
    EXPECT_EQ(a->destroyed, 0) << "no lifecycle call";
    // The error comes when the object really goes, at the end of the frame, and not from the clear
    // itself.
    Pellor::Engine::Get().Frame(1.0f / 60);
    EXPECT_NE(Support::ErrorText().find("Entity Object[hero] has been destory with no release state"),
              std::string::npos);
    EXPECT_EQ(Support::ErrorText().find("Entity Object[imp]"), std::string::npos);
    EXPECT_EQ(HeroRefs(), 0);
}

TEST_F(Entities, ATimedReleaseActsOnlyOnTheHandOutThatStartedIt) {
    // Collects the events 2000, which carry how a routine ended and its handle: 1 for a normal
    // end, 2 for a cancelled one.
    Support::Listen ends(2000);
    CountingEntity* a = Make("hero");
    a->VX_TimedRelease(0.5f);
    int first = a->timeReleaseHandle();
    EXPECT_NE(first, 0);
    // Sets the flag alone. Release would also cancel the timer, and the old routine would not live
    // on into the next hand-out.
    a->setIsReleased(true);  // given back early, without cancelling
    es->VX_OnUpdate();
    ASSERT_EQ(Make("hero"), a);
    // Well past the 0.5 seconds, so the first timer has run out although a is in use again. It has
    // to recognise that its hand-out is over and end without releasing.
    Advance(1.0f, false);
    EXPECT_FALSE(a->isReleased()) << "the new hand-out is left alone";
    ASSERT_FALSE(ends.got.empty()) << "the routine still ended";
    EXPECT_EQ(ends.got.back(), (Pellor::ValueList{1, first}));

    a->VX_TimedRelease(0.5f);
    Advance(1.0f, false);
    EXPECT_TRUE(a->isReleased());
    EXPECT_EQ(a->timeReleaseHandle(), 0);
    es->VX_OnUpdate();

    CountingEntity* b = Make("hero");
    b->VX_TimedRelease(5);
    int pending = b->timeReleaseHandle();
    b->Release();
    EXPECT_EQ(ends.got.back(), (Pellor::ValueList{2, pending})) << "a release cancels the pending one";
    EXPECT_EQ(b->timeReleaseHandle(), 0);
}

TEST_F(Entities, DestroyedFromOutsideIsDroppedWhereverItSits) {
    CountingEntity* pooled = Make("hero");
    CountingEntity* older = Make("hero");
    older->Release();
    pooled->Release();
    es->VX_OnUpdate();  // pooled is now the chain's head
    ASSERT_EQ(es->PoolCount(), 2);
    Pellor::Scene::Get().Destroy(pooled->sceneObject());
    // The pool's first entry points to a destroyed object. Creation has to pass over it and go on
    // to the next, or it would return a dead entity.
    EXPECT_EQ(Make("hero"), older) << "the destroyed one is skipped";
    CountingEntity* active = Make("imp");
    Pellor::Scene::Get().Destroy(active->sceneObject());
    // The walk reports the dead entry, drops it and carries on, which leaves older as the one
    // active entity.
    es->VX_OnUpdate();
    EXPECT_NE(Support::ErrorText().find("UpdateActiveEntity: Get Null Node<IEntityHnadle>"), std::string::npos);
    EXPECT_EQ(es->ActiveCount(), 1);
}

TEST_F(Entities, WalksSurviveEntitiesThatCreateClearOrWalkAgain) {
    CountingEntity* a = Make("hero");
    CountingEntity* b = Make("hero");
    int created = 0;
    b->onUpdate = [&] {
        // Has to be cleared before the nested walk, which updates b again and would otherwise
        // start this action without end.
        b->onUpdate = nullptr;  // once
        es->VX_OnUpdate();      // a nested walk: it pools a
        Make("imp");
        ++created;
    };
    a->Release();
    // The outer walk starts at b, and by the time b's update returns a has been pooled by the
    // inner walk and imp added at the head. The outer walk must not follow a stale link and pool a
    // twice.
    es->VX_OnUpdate();
    EXPECT_EQ(created, 1);
    EXPECT_EQ(es->PoolCount(), 1);
    EXPECT_EQ(a->reset, 1) << "pooled once";
    EXPECT_EQ(es->ActiveCount(), 2) << "b and the new imp";

    // Empties both lists while the walk stands on b, so the walk may not rely on its current or
    // next entry after an update call.
    b->onUpdate = [&] { es->VX_ClearAll(); };
    es->VX_OnUpdate();
    EXPECT_EQ(es->ActiveCount() + es->PoolCount(), 0);
    es->VX_OnUpdate();
    es->VX_OnSecnodUpdate();
}

TEST_F(Entities, ThePoolRootIsMadeWhenFirstNeeded) {
    Pellor::Transform* root = es->VX_GetPoolRoot();
    ASSERT_TRUE(root);
    // Destroys the root the system has already handed out, so the next pooling has to see that it
    // is gone and make another.
    Pellor::Scene::Get().Destroy(root->sceneObject());
    Pellor::Engine::Get().Frame(1.0f / 60);
    CountingEntity* a = Make("hero");
    a->Release();
    es->VX_OnUpdate();
    Pellor::Transform* parent = a->transform()->parent();
    ASSERT_TRUE(parent);
    EXPECT_EQ(parent->sceneObject()->name(), CEntitySystem::POOL_ROOT);
    // An inactive root keeps the entities below it inactive in the scene as well.
    EXPECT_FALSE(parent->sceneObject()->activeSelf());
    EXPECT_EQ(es->VX_GetPoolRoot(), parent);
}

TEST_F(Entities, TransformShortcutsAndChildComponents) {
    CountingEntity* a = Make("hero");
    a->setPosition({1, 2, 3});
    // A turn of 90 degrees about the y axis moves forward from +z to +x, hence 1 and -1 for the x
    // parts below.
    a->setEuler({0, 90, 0});
    EXPECT_EQ(a->position(), (Pellor::Vector3{1, 2, 3}));
    EXPECT_NEAR(a->forward().x, 1, 1e-5);
    EXPECT_NEAR(a->backward().x, -1, 1e-5);
    Pellor::SceneObject* parent = Pellor::Scene::Get().CreateObject("holder");
    parent->transform()->setPosition({10, 0, 0});
    // With true the local position is reset, so the entity sits at the parent's origin and keeps
    // neither its old world place nor an offset of (1, 2, 3).
    a->VX_SetParent(parent->transform(), true);
    EXPECT_EQ(a->localPosition(), (Pellor::Vector3{}));
    EXPECT_EQ(a->transform()->parent(), parent->transform());
    a->VX_SetLayer(5, true);
    EXPECT_EQ(a->sceneObject()->layer(), 5);
    // An empty path means the entity's own object. An empty type or a path that leads nowhere
    // gives null and one warning each, two in all.
    EXPECT_EQ(a->VX_GetComponent("", "CountingEntity"), a);
    Debugger::IsActive = true;
    EXPECT_FALSE(a->VX_GetComponent("", ""));
    EXPECT_FALSE(a->VX_GetComponent("no/such", "CountingEntity"));
    EXPECT_EQ(Support::TagCount("Warn"), 2);
    a->Release();
}

}  // namespace
