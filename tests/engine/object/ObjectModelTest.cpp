// Checked handles, the scene graph, behaviour hooks and instantiation.
#include <gtest/gtest.h>

#include "engine/object/Engine.h"
#include "engine/object/Log.h"
#include "engine/object/Scene.h"

using namespace Pellor;

namespace {

// Writes each hook as "name:hook" to a log lent by the test. Without a log it stays silent, so a
// test chooses the moment from which hooks are recorded.
struct Probe : Behaviour {
    PELLOR_CLASS(Probe)
public:
    // Owned by the test. OnDestroy writes here too, so the vector has to outlive the probe, or the
    // pointer has to be cleared before the scene is.
    std::vector<std::string>* log = nullptr;
    int updates = 0;
    int* counter = nullptr;  // outlives the probe
    void Note(const char* what) {
        if (log) log->push_back(componentName() + ":" + what);
    }
    void Awake() override { Note("awake"); }
    void OnEnable() override { Note("enable"); }
    void OnDisable() override { Note("disable"); }
    void Start() override { Note("start"); }
    // Counted instead of logged, which keeps the logs the same however many frames run.
    void Update() override {
        ++updates;
        if (counter) ++*counter;
    }
    void OnDestroy() override { Note("destroy"); }
};
void Probe::Describe(Class<Probe>& c) { c.Base<Behaviour>(); }
PELLOR_DEFINE_CLASS(Probe)

struct Nested {
    PELLOR_RECORD(Nested)
    int count = 0;
    Ref<SceneObject> target;
};
void Nested::Describe(Record<Nested>& r) { r.Field("count", &Nested::count).Field("target", &Nested::target); }
PELLOR_DEFINE_RECORD(Nested)

// A described class whose authored fields point inside and outside its template.
struct Linker : Behaviour {
    PELLOR_CLASS(Linker)
public:
    Ref<SceneObject> inside;
    Ref<SceneObject> outside;
    Ref<Transform> insideTransform;
    std::vector<Nested> records;
    float speed = 1;
    int notAuthored = 0;
};
void Linker::Describe(Class<Linker>& c) {
    c.Base<Behaviour>()
        .Authored("inside", &Linker::inside)
        .Authored("outside", &Linker::outside)
        .Authored("insideTransform", &Linker::insideTransform)
        .Authored("records", &Linker::records)
        .Field("speed", &Linker::speed);
}
PELLOR_DEFINE_CLASS(Linker)

struct Failing : Behaviour {
    PELLOR_CLASS(Failing)
public:
    int calls = 0;
    // Counts before it throws, so a call shows up even though it fails.
    void Update() override {
        ++calls;
        throw std::runtime_error("boom");
    }
};
void Failing::Describe(Class<Failing>& c) { c.Base<Behaviour>(); }
PELLOR_DEFINE_CLASS(Failing)

// Hears of its object's destruction before the tree is marked and moves a borrowed child
// out of it; may destroy its own object again from there.
struct Lender : Behaviour {
    PELLOR_CLASS(Lender)
public:
    Ref<SceneObject> borrowed;
    int* heard = nullptr;  // outlives the lender
    bool destroyAgain = false;
    // heard has to be set before the object is destroyed. The borrowed child becomes a root and
    // keeps its world placement.
    void OnDestroying() override {
        ++*heard;
        if (SceneObject* b = borrowed.Get()) b->transform()->SetParent(nullptr, true);
        if (destroyAgain) Scene::Get().Destroy(sceneObject());
    }
};
void Lender::Describe(Class<Lender>& c) { c.Base<Behaviour>(); }
PELLOR_DEFINE_CLASS(Lender)

class ObjectModel : public ::testing::Test {
protected:
    // The scene is shared by the whole process; emptying it keeps one test's objects out of the
    // next, on which counts and lookups by name rely.
    void TearDown() override { Scene::Get().Clear(); }
    Scene& scene = Scene::Get();
};

TEST_F(ObjectModel, HandleReadsNullOnceTheTargetIsFreed) {
    SceneObject* o = scene.CreateObject("a");
    Ref<SceneObject> ref(o);
    Ref<Transform> tr(o->transform());
    EXPECT_EQ(ref.Get(), o);
    scene.Destroy(o);
    EXPECT_EQ(ref.Get(), o) << "destruction is deferred to the end of the frame";
    EXPECT_TRUE(o->IsDestroying());
    Engine::Get().Frame(1.0f / 60);
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_EQ(tr.Get(), nullptr);
    // A handle whose target has gone reads null but does not count as empty, so Get, not IsEmpty,
    // is the check for a live target.
    EXPECT_FALSE(ref.IsEmpty());
    // A new object reusing the slot is not reached through the old handle.
    SceneObject* b = scene.CreateObject("b");
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_NE(b->GetInstanceID(), 0u);
}

TEST_F(ObjectModel, DestroyingHearsBeforeTheTreeIsMarkedAndClearAnnouncesNothing) {
    int heard = 0;
    SceneObject* view = scene.CreateObject("view");
    SceneObject* holder = scene.CreateObject("holder");
    holder->transform()->SetParent(view->transform(), false);
    SceneObject* model = scene.CreateObject("model");
    model->transform()->SetParent(holder->transform(), false);
    auto* lender = holder->AddComponent<Lender>();
    lender->heard = &heard;
    lender->borrowed = Ref<SceneObject>(model);
    // The tree is view, then holder, then model. The hook destroys the holder again while
    // Destroy(view) is still at work; announcing that too would call the hook without end.
    lender->destroyAgain = true;
    Ref<SceneObject> viewRef(view), modelRef(model);

    // The Lender sits one level below the object destroyed, so the announcement has to reach
    // components further down the tree.
    scene.Destroy(view);
    EXPECT_EQ(heard, 1) << "a Destroy from the hook is not announced to it again";
    EXPECT_TRUE(view->IsDestroying());
    EXPECT_FALSE(model->IsDestroying()) << "moved out before the tree was marked";
    Engine::Get().Frame(1.0f / 60);
    EXPECT_EQ(viewRef.Get(), nullptr);
    ASSERT_NE(modelRef.Get(), nullptr);
    EXPECT_EQ(model->transform()->parent(), nullptr);

    SceneObject* again = scene.CreateObject("again");
    // This lender borrows nothing and stays in the scene, so a count of 2 would mean that Clear
    // had announced the destruction.
    again->AddComponent<Lender>()->heard = &heard;
    scene.Clear();
    EXPECT_EQ(heard, 1) << "the process's end moves nothing between the roots";
    EXPECT_EQ(modelRef.Get(), nullptr);
}

TEST_F(ObjectModel, HooksRunInOrderAndOnlyOnRealChanges) {
    std::vector<std::string> log;
    SceneObject* o = scene.CreateObject("p");
    // Made inactive first: on an active object Awake runs inside AddComponent, before log could be
    // set.
    o->SetActive(false);
    auto* p = o->AddComponent<Probe>();
    p->log = &log;
    EXPECT_TRUE(log.empty()) << "an inactive object does not wake its components";
    o->SetActive(true);
    o->SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"p:awake", "p:enable"}));
    p->setEnabled(false);
    p->setEnabled(false);
    p->setEnabled(true);
    Engine::Get().Frame(1.0f / 60);
    Engine::Get().Frame(1.0f / 60);
    // Start waits for the first frame and runs once. Update runs in that same frame, so two frames
    // give two updates.
    EXPECT_EQ(log, (std::vector<std::string>{"p:awake", "p:enable", "p:disable", "p:enable", "p:start"}));
    EXPECT_EQ(p->updates, 2);
    int calls = 0;
    // Attached only now, so it counts just the frame in which the object is destroyed. The probe's
    // own updates could not be read afterwards, since the probe is freed by then.
    p->counter = &calls;
    scene.Destroy(o);
    Engine::Get().Frame(1.0f / 60);
    EXPECT_EQ(calls, 0) << "a destroyed behaviour gets no more frame calls";
    EXPECT_EQ(log.back(), "p:destroy");
}

TEST_F(ObjectModel, StartsRunOnceInOrderHoweverOftenBehavioursToggleBeforeTheirFirstFrame) {
    std::vector<std::string> log;
    std::vector<Probe*> probes;
    for (const char* n : {"a", "b", "c"}) {
        SceneObject* o = scene.CreateObject(n);
        // Awake and OnEnable run here, before a log is set, and the probes are queued to start as
        // a, b, c.
        auto* p = o->AddComponent<Probe>();
        p->setComponentName(n);
        probes.push_back(p);
    }
    for (int i = 0; i < 1000; ++i) {  // c is last in the queue, then b, then c again
        probes[2]->setEnabled(false);
        // The last i is 999, which is odd, so b ends disabled.
        probes[1]->setEnabled(i % 2 == 0);
        probes[2]->setEnabled(true);
    }
    // Toggling moves a behind c, which is why c starts first although a was created before it.
    probes[0]->setEnabled(false);
    probes[0]->setEnabled(true);
    for (Probe* p : probes) p->log = &log;
    Engine::Get().Frame(1.0f / 60);
    Engine::Get().Frame(1.0f / 60);
    EXPECT_EQ(log, (std::vector<std::string>{"c:start", "a:start"})) << "b ends disabled and never starts";
    // OnEnable runs at once, while Start waits for the next frame even this late.
    probes[1]->setEnabled(true);
    Engine::Get().Frame(1.0f / 60);
    EXPECT_EQ(log, (std::vector<std::string>{"c:start", "a:start", "b:enable", "b:start"}));
    for (Probe* p : probes) p->log = nullptr;  // the log goes before the scene is cleared
}

TEST_F(ObjectModel, AwakeRunsInsideAddComponentOnAnActiveObject) {
    SceneObject* o = scene.CreateObject("q");
    auto* p = o->AddComponent<Probe>();
    EXPECT_TRUE(p->isActiveAndEnabled());
    EXPECT_EQ(scene.behaviourCount(0), 1u);
    auto* parent = scene.CreateObject("parent");
    parent->SetActive(false);
    // The inactive parent switches the object off in the hierarchy and leaves its own flag alone.
    o->transform()->SetParent(parent->transform());
    EXPECT_FALSE(p->isActiveAndEnabled());
    EXPECT_FALSE(o->activeInHierarchy());
    EXPECT_TRUE(o->activeSelf());
}

TEST_F(ObjectModel, ReparentingKeepsWorldPlacementAndRefusesCycles) {
    SceneObject* a = scene.CreateObject("a");
    SceneObject* b = scene.CreateObject("b");
    a->transform()->setPosition({1, 2, 3});
    a->transform()->setLocalScale({2, 2, 2});
    b->transform()->setPosition({5, 0, 0});
    // The world position is kept, so the local x becomes (5 - 1) / 2 = 2 from the parent's x of 1
    // and scale of 2.
    b->transform()->SetParent(a->transform(), true);
    EXPECT_NEAR(b->transform()->position().x, 5, 1e-5);
    EXPECT_NEAR(b->transform()->localPosition().x, 2, 1e-5);
    EXPECT_FALSE(a->transform()->SetParent(b->transform())) << "a cycle";
    SceneObject* c = scene.CreateObject("c");
    // With false the local position is kept instead: it stays zero, which puts c at a's position
    // in the world.
    c->transform()->SetParent(a->transform(), false);
    EXPECT_EQ(a->transform()->GetChild(1), c->transform()) << "appended last";
    EXPECT_EQ(c->transform()->localPosition(), Vector3::zero());
    EXPECT_EQ(a->transform()->Find("c"), c->transform());
    // A path descends from a root, and a bare name also finds an object that is not a root.
    EXPECT_EQ(SceneObject::Find("a/b"), b);
    EXPECT_EQ(SceneObject::Find("c"), c);
}

TEST_F(ObjectModel, EulerAnglesFollowTheEngineConventions) {
    SceneObject* o = scene.CreateObject("e");
    Transform* t = o->transform();
    t->setLocalEulerAngles({0, 90, 0});
    Vector3 f = t->forward();
    EXPECT_NEAR(f.x, 1, 1e-5) << "positive y turns +z to +x";
    t->setLocalEulerAngles({30, 0, 0});
    EXPECT_LT(t->forward().y, 0) << "positive x pitches down";
    // Angles outside 0 to 360 read back within it: -30 becomes 330 and 370 becomes 10.
    t->setLocalRotation(Quaternion::Euler(-30, 370, 10));
    Vector3 e = t->localEulerAngles();
    EXPECT_NEAR(e.x, 330, 1e-3);
    EXPECT_NEAR(e.y, 10, 1e-3);
    EXPECT_NEAR(e.z, 10, 1e-3);
    // Reading, replacing y and writing back is stable.
    e.y = 45;
    t->setLocalEulerAngles(e);
    Vector3 back = t->localEulerAngles();
    // Compared exactly: x and z must come back unchanged, which a trip through a quaternion alone
    // would not promise because of rounding.
    EXPECT_EQ(back.x, e.x);
    EXPECT_EQ(back.z, e.z);
    // Adding 360 to so small a negative angle rounds to exactly 360 in a float, while a value near
    // 0 is wanted.
    EXPECT_NEAR(Quaternion::Euler(0, -0.0000001f, 0).eulerAngles().y, 0, 1e-3) << "never 360";
}

TEST_F(ObjectModel, InstantiateRemapsInnerReferencesAndCopiesRecordsDeeply) {
    SceneObject* outside = scene.CreateObject("outside");
    SceneObject* root = scene.CreateObject("template");
    SceneObject* child = scene.CreateObject("child", root->transform());
    child->setTag("Block");
    child->transform()->setLocalPosition({1, 0, 0});
    auto* l = root->AddComponent<Linker>();
    l->inside = Ref<SceneObject>(child);
    l->outside = Ref<SceneObject>(outside);
    l->insideTransform = Ref<Transform>(child->transform());
    // One record points into the template and one out of it, so remapping and keeping are both
    // seen inside a list.
    l->records = {{3, Ref<SceneObject>(child)}, {4, Ref<SceneObject>(outside)}};
    // Differs from the default of 1, so finding 2.5 in the copy proves that the field was copied.
    l->speed = 2.5f;
    l->notAuthored = 7;

    SceneObject* copy = scene.Instantiate(*root);
    ASSERT_NE(copy, nullptr);
    auto* cl = copy->GetComponent<Linker>();
    ASSERT_NE(cl, nullptr);
    SceneObject* copyChild = copy->transform()->Find("child")->sceneObject();
    EXPECT_NE(copyChild, child);
    EXPECT_EQ(copyChild->tag(), "Block");
    EXPECT_EQ(copyChild->transform()->localPosition(), Vector3(1, 0, 0));
    EXPECT_EQ(cl->inside.Get(), copyChild);
    EXPECT_EQ(cl->insideTransform.Get(), copyChild->transform());
    EXPECT_EQ(cl->outside.Get(), outside) << "references out of the template stay";
    ASSERT_EQ(cl->records.size(), 2u);
    EXPECT_EQ(cl->records[0].target.Get(), copyChild) << "nested records are remapped too";
    EXPECT_EQ(cl->records[1].target.Get(), outside);
    EXPECT_EQ(cl->speed, 2.5f);
    EXPECT_EQ(cl->notAuthored, 0) << "only authored fields are copied";
    EXPECT_TRUE(cl->isActiveAndEnabled());
    // The template is unchanged.
    EXPECT_EQ(l->inside.Get(), child);
}

TEST_F(ObjectModel, ComponentLookupByTypeNameAndInterface) {
    ClassRegistry::Register(Probe::StaticClass());
    SceneObject* a = scene.CreateObject("a");
    SceneObject* b = scene.CreateObject("b", a->transform());
    auto* p = b->AddComponent<Probe>();
    EXPECT_EQ(a->GetComponentInChildren(Probe::StaticClass()), p);
    EXPECT_EQ(b->GetComponent("Probe"), p);
    // The search upward starts at the object itself, while GetComponent on the parent does not
    // look into its children.
    EXPECT_EQ(b->GetComponentInParent<Probe>(), p);
    EXPECT_EQ(a->GetComponent<Probe>(), nullptr);
    b->SetActive(false);
    // Inactive objects are passed over unless the flag asks for them.
    EXPECT_EQ(a->GetComponentInChildren(Probe::StaticClass()), nullptr);
    EXPECT_EQ(a->GetComponentInChildren(Probe::StaticClass(), true), p);
    EXPECT_TRUE(Probe::StaticClass().IsA(Behaviour::StaticClass()));
    // Probe also overrides Awake, OnEnable, Start and others, yet HookUpdate alone is set: those
    // are not part of this mask.
    EXPECT_EQ(Probe::StaticClass().hooks(), Behaviour::HookUpdate) << "only the hooks it overrides";
}

TEST_F(ObjectModel, AnExceptionInAHookIsLoggedAndTheNextFrameCallsAgain) {
    std::vector<std::string> lines;
    // Keeps exceptions only, so other log lines cannot upset the comparison.
    Log::SetHandler([&](std::string_view m, std::string_view, LogKind k) {
        if (k == LogKind::Exception) lines.emplace_back(m);
    });
    SceneObject* o = scene.CreateObject("f");
    auto* f = o->AddComponent<Failing>();
    Engine::Get().Frame(1.0f / 60);
    Engine::Get().Frame(1.0f / 60);
    // Taken off while lines still exists, because the handler writes to it by reference.
    Log::SetHandler(nullptr);
    EXPECT_EQ(f->calls, 2);
    EXPECT_EQ(lines, (std::vector<std::string>{"boom", "boom"}));
}

}  // namespace
