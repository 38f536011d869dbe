/*
 * Loads an event's calls from authored tables through a class description, fires it, and checks
 * which calls and listeners ran and in what order. The fixture builds a small scene, and a test
 * that needs authored calls writes them with a helper, which also binds their paths to a root
 * object. Components and listeners append to one global trace, which setup empties, and the tests
 * compare it after Invoke. The scene and the log handler are process-wide too, so teardown resets
 * both.
 */
#include "engine/object/AuthoredEvent.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/object/Engine.h"
#include "engine/object/Log.h"
#include "engine/object/Scene.h"

namespace Pellor {
namespace {

std::vector<std::string> g_Trace;

// A component whose methods authored calls reach; each records where it ran.
class Receiver : public Behaviour {
    PELLOR_CLASS(Receiver)
public:
    void Ping() { g_Trace.push_back(componentName() + ":Ping"); }
    void Say(std::string s) { g_Trace.push_back(componentName() + ":" + s); }
    void Count(int n) { g_Trace.push_back(componentName() + ":" + std::to_string(n)); }
    void Boom() { throw std::runtime_error("boom"); }
    // The child is only marked here and is freed when the frame ends. The null check covers a call
    // made after the child has gone, as in the second Invoke of the destruction test.
    void DestroyChild() {
        if (Transform* t = transform()->Find("title")) Scene::Get().Destroy(t->sceneObject());
    }
};
void Receiver::Describe(Class<Receiver>& c) {
    c.Base<Behaviour>()
        .Method<&Receiver::Ping>("Ping")
        .Method<&Receiver::Say>("Say")
        .Method<&Receiver::Count>("Count")
        .Method<&Receiver::Boom>("Boom")
        .Method<&Receiver::DestroyChild>("DestroyChild");
}
PELLOR_DEFINE_CLASS(Receiver)

// Declares the event the way a UI view declares its own.
class Holder : public Behaviour {
    PELLOR_CLASS(Holder)
public:
    AuthoredEvent m_EventOnShow;
};
void Holder::Describe(Class<Holder>& c) { c.Base<Behaviour>().Authored("m_EventOnShow", &Holder::m_EventOnShow); }
PELLOR_DEFINE_CLASS(Holder)

Value Entry(Value object, const char* component, const char* method, Value argument = {}) {
    ValueTable t{{"object", std::move(object)}, {"component", component}, {"method", method}};
    if (!argument.isNil()) t.emplace_back("argument", std::move(argument));
    return Value(std::move(t));
}

// "panel" (Holder, Receiver) with a child "title" (Receiver); the event is loaded from its
// authored form through the class description, as the template loader does.
class AuthoredEventTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_Trace.clear();
        panel = Scene::Get().CreateObject("panel");
        holder = panel->AddComponent<Holder>();
        panel->AddComponent<Receiver>();
        title = Scene::Get().CreateObject("title", panel->transform());
        title->AddComponent<Receiver>();
    }
    void TearDown() override {
        Scene::Get().Clear();
        Log::SetHandler(nullptr);
    }
    // Goes through the field's setter, not the member, so the tables are converted as a template's
    // would be. BindPaths has to follow, since it resolves the path entries from root, where an
    // empty path is root itself. A failed ASSERT returns from this helper only; the calling test
    // goes on.
    void Author(Holder* h, ValueList entries, const SceneObject& root) {
        const FieldInfo* f = Holder::StaticClass().FindField("m_EventOnShow");
        ASSERT_NE(f, nullptr);
        f->set(h, Value(std::move(entries)), *f);
        h->m_EventOnShow.BindPaths(root);
    }
    SceneObject* panel = nullptr;
    SceneObject* title = nullptr;
    Holder* holder = nullptr;
};

TEST_F(AuthoredEventTest, RunsAuthoredCallsThenListenersInOrder) {
    // The three entries name their targets in different ways: the empty path is the panel itself,
    // "title" is a child path, and the last one holds the object directly.
    Author(holder,
           {Entry("", "Receiver", "Ping"), Entry("title", "Receiver", "Say", "hi"),
            Entry(Value(static_cast<const Object*>(title)), "Receiver", "Count", 3)},
           *panel);
    holder->m_EventOnShow.AddListener([] { g_Trace.push_back("listener"); });
    EXPECT_EQ(holder->m_EventOnShow.authoredCount(), 3u);
    EXPECT_EQ(holder->m_EventOnShow.listenerCount(), 1u);

    holder->m_EventOnShow.Invoke();
    EXPECT_EQ(g_Trace, (std::vector<std::string>{"panel:Ping", "title:hi", "title:3", "listener"}));

    // The authored form reads back with bound targets; listeners are not part of it.
    Value back = Traits<AuthoredEvent>::ToValue(holder->m_EventOnShow);
    ASSERT_EQ(back.AsList().size(), 3u);
    // This entry was authored with the path "title"; after binding it reads back as the object.
    EXPECT_EQ(back.AsList()[1]["object"].AsObject(), title);
    EXPECT_EQ(back.AsList()[1]["argument"], Value("hi"));
}

TEST_F(AuthoredEventTest, ListenersAddedOrRemovedDuringInvokeWaitForTheNextOne) {
    AuthoredEvent& e = holder->m_EventOnShow;
    AuthoredEvent::Token second = 0, self = 0;
    // Removal takes effect within the running pass: "second" was in the list when Invoke began,
    // yet it does not run. An addition waits, so "added" is missing from the first trace.
    e.AddListener([&] {
        g_Trace.push_back("first");
        e.RemoveListener(second);
        e.AddListener([] { g_Trace.push_back("added"); });
    });
    second = e.AddListener([] { g_Trace.push_back("second"); });
    self = e.AddListener([&] {
        g_Trace.push_back("self");
        e.RemoveListener(self);  // its own callable stays alive for the rest of its call
        g_Trace.push_back("self still here");
    });
    e.Invoke();
    EXPECT_EQ(g_Trace, (std::vector<std::string>{"first", "self", "self still here"}));
    g_Trace.clear();
    e.Invoke();  // "first" adds another "added" each time
    // This pass begins with "first" and one "added"; the further one added during it would first
    // run in a third pass.
    EXPECT_EQ(g_Trace, (std::vector<std::string>{"first", "added"}));
    EXPECT_FALSE(e.RemoveListener(second));
    e.RemoveAllListeners();
    g_Trace.clear();
    e.Invoke();
    EXPECT_TRUE(g_Trace.empty());
}

TEST_F(AuthoredEventTest, SurvivesCallbacksThatDestroyTargetsOrTheOwner) {
    // The order matters: DestroyChild runs first, so the title is already marked when the turn of
    // its Ping comes.
    Author(holder, {Entry("", "Receiver", "DestroyChild"), Entry("title", "Receiver", "Ping")}, *panel);
    holder->m_EventOnShow.AddListener([] { g_Trace.push_back("listener"); });
    holder->m_EventOnShow.Invoke();  // the child is being destroyed: its call is skipped
    EXPECT_EQ(g_Trace, (std::vector<std::string>{"listener"}));
    Engine::Get().Frame(1.0f / 60);

    // A listener that frees the event's owner at once; the rest of the pass still runs.
    g_Trace.clear();
    holder->m_EventOnShow.AddListener([] {
        Scene::Get().Clear();
        g_Trace.push_back("cleared");
    });
    holder->m_EventOnShow.AddListener([] { g_Trace.push_back("after"); });
    // Clearing the scene frees the panel and with it the Holder and this event, so holder must not
    // be used after this line. The trace is global and can still be read.
    holder->m_EventOnShow.Invoke();
    EXPECT_EQ(g_Trace, (std::vector<std::string>{"listener", "cleared", "after"}));
}

TEST_F(AuthoredEventTest, FailuresAreLoggedAndTheOtherCallsStillRun) {
    std::vector<std::string> logged;
    Log::SetHandler([&](std::string_view m, std::string_view, LogKind) { logged.emplace_back(m); });
    Author(holder,
           {Entry("", "Receiver", "Boom"), Entry("", "Receiver", "Missing"), Entry("", "Absent", "Ping"),
            Entry("", "Receiver", "Count", "not a number"), Entry("nowhere", "Receiver", "Ping"),
            Entry("", "Receiver", "Ping")},
           *panel);
    holder->m_EventOnShow.AddListener([] { throw std::runtime_error("listener failed"); });
    holder->m_EventOnShow.AddListener([] { g_Trace.push_back("listener"); });
    // Four authored calls fail here and log one line each. The "nowhere" entry was logged at
    // binding and adds nothing now, so the total is 1 + 4 + 1 = 6 and "boom" has index 1.
    holder->m_EventOnShow.Invoke();
    EXPECT_EQ(g_Trace, (std::vector<std::string>{"panel:Ping", "listener"}));
    // The unbound path, then one line per failing call and the failing listener.
    ASSERT_EQ(logged.size(), 6u);
    EXPECT_EQ(logged[1], "boom");
    EXPECT_EQ(logged[5], "listener failed");
}

TEST_F(AuthoredEventTest, InstantiationPointsCallsAtTheCopyAndDropsListeners) {
    Author(holder, {Entry("title", "Receiver", "Ping"), Entry("", "Receiver", "Say", "root")}, *panel);
    holder->m_EventOnShow.AddListener([] { g_Trace.push_back("template listener"); });
    SceneObject* copy = Scene::Get().Instantiate(*panel);
    ASSERT_NE(copy, nullptr);
    // Renamed so that the trace can tell "copy:root" from "panel:root". Both children are still
    // called "title", which is why the target of call 0 is compared by pointer below.
    copy->setName("copy");

    auto* copied = copy->GetComponent<Holder>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->m_EventOnShow.authoredCount(), 2u);
    EXPECT_EQ(copied->m_EventOnShow.listenerCount(), 0u);
    copied->m_EventOnShow.Invoke();
    Object* target = copied->m_EventOnShow.authoredCall(0)->target.Get();
    EXPECT_EQ(target, copy->transform()->Find("title")->sceneObject());
    EXPECT_EQ(g_Trace, (std::vector<std::string>{"title:Ping", "copy:root"}));
}

TEST_F(AuthoredEventTest, OneArgumentFormPassesItsArgumentToListeners) {
    AuthoredEventT<int> e;
    int got = 0;
    // Adding up, rather than storing, shows an unwanted call: the copy's Invoke(5) would make 12
    // if it had kept this listener.
    auto token = e.AddListener([&](int v) { got += v; });
    e.Invoke(7);
    EXPECT_EQ(got, 7);
    AuthoredEventT<int> copy = e;  // a copy has no listeners
    copy.Invoke(5);
    EXPECT_EQ(got, 7);
    EXPECT_TRUE(e.RemoveListener(token));
    e.Invoke(1);
    EXPECT_EQ(got, 7);
}

}  // namespace
}  // namespace Pellor
