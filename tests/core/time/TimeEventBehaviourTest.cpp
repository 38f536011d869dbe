/*
 * Drives a TimeEventBehaviour frame by frame through the engine and checks which of its events
 * fire, in what order, and when the run ends. Listeners append to the shared g_Fired log, either
 * an event's index or, through Marker, an object name with an argument. A test fills the list
 * first, starts the run with Play or by activation, and then steps it with Frame. The later tests
 * let callbacks restart, stop or destroy the timeline while a step is still going through the
 * list.
 */
#include "core/time/TimeEventBehaviour.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/object/Engine.h"
#include "engine/object/Scene.h"
#include "engine/object/Time.h"

namespace Varnix {
namespace {

using Pellor::Engine;
using Pellor::Scene;
using Pellor::Value;
using Pellor::ValueList;
using Pellor::ValueTable;

// One log for the whole file. SetUp empties it, and tests that loop over several cases empty it
// again for each pass.
std::vector<std::string> g_Fired;

// What authored events reach in these tests.
class Marker : public Pellor::Behaviour {
    PELLOR_CLASS(Marker)
public:
    // The name is read when the event fires, so a copy that was renamed after instantiation can be
    // told from its template.
    void Mark(std::string what) { g_Fired.push_back(componentName() + ":" + what); }
};
// The registered text "Mark" is what authored events use to find the method, so it must match the
// "method" entries below.
void Marker::Describe(Pellor::Class<Marker>& c) { c.Base<Pellor::Behaviour>().Method<&Marker::Mark>("Mark"); }
PELLOR_DEFINE_CLASS(Marker)

class TimeEventBehaviourTest : public ::testing::Test {
protected:
    void SetUp() override {
        Pellor::Time::ResetForTests();
        g_Fired.clear();
        obj = Scene::Get().CreateObject("timeline");
        timeline = obj->AddComponent<TimeEventBehaviour>();
    }
    void TearDown() override {
        // Takes the object and its component with it, so obj and timeline must not be used after
        // this.
        Scene::Get().Clear();
        Pellor::Time::ResetForTests();
    }
    // Events named by their index, fired through run-time listeners.
    void Events(std::vector<float> times) {
        // Replaces the list, so indexes in the log start at 0 again on each call.
        timeline->ListTickEvent.clear();
        for (size_t i = 0; i < times.size(); ++i) {
            TimeEventBehaviour::TickEvent e;
            e.triggerTime = times[i];
            // i is captured by value because the listener runs long after the loop has ended.
            e.tickEvent.AddListener([i] { g_Fired.push_back(std::to_string(i)); });
            timeline->ListTickEvent.push_back(std::move(e));
        }
    }
    static void Frame(float dt) { Engine::Get().Frame(dt); }
    Pellor::SceneObject* obj = nullptr;
    TimeEventBehaviour* timeline = nullptr;
};

using Fired = std::vector<std::string>;

TEST_F(TimeEventBehaviourTest, OneLongFrameFiresEveryDueEventInListOrder) {
    // The later time stands first on purpose: 3 s passes both 2 and 1, and the log must follow
    // list order, not time order.
    Events({2, 1});
    timeline->Play();
    ASSERT_TRUE(Pellor::Time::SetTimeScale(9));
    Frame(1.0f / 3);  // 3 s of scaled time
    EXPECT_EQ(g_Fired, (Fired{"0", "1"}));
    EXPECT_TRUE(timeline->isOver());
}

TEST_F(TimeEventBehaviourTest, RunEndsInTheFirstFrameThatPassesTheLargestTime) {
    // 0.25 is exact in binary, so after one frame the count equals the trigger time without
    // rounding error.
    Events({0.25f});
    timeline->Play();
    Frame(0.25f);  // exactly at the largest time: fired, still running
    EXPECT_EQ(g_Fired, (Fired{"0"}));
    EXPECT_FALSE(timeline->isOver());
    Frame(0);  // adds nothing
    EXPECT_FALSE(timeline->isOver());
    // The count goes to about 0.267, past 0.25, which ends the run without firing the event a
    // second time.
    Frame(1.0f / 60);
    EXPECT_TRUE(timeline->isOver());
    EXPECT_EQ(g_Fired, (Fired{"0"}));
}

// With no events the end behaves as if the largest time were 0: a count of 0 is not past it, but
// 1/60 is.
TEST_F(TimeEventBehaviourTest, EmptyListEndsWithTheFirstPositiveFrame) {
    timeline->Play();
    Frame(0);
    EXPECT_FALSE(timeline->isOver());
    Frame(1.0f / 60);
    EXPECT_TRUE(timeline->isOver());
}

TEST_F(TimeEventBehaviourTest, TimesOfZeroOrBelowFireInTheFirstStepEvenWithoutTime) {
    Events({0, -1, 0.5f});
    timeline->Play();
    // The duration is the largest trigger time, and it does not go below 0, as the list of -2 and
    // -1 shows further down.
    EXPECT_FLOAT_EQ(timeline->duration(), 0.5f);
    Frame(0);
    EXPECT_EQ(g_Fired, (Fired{"0", "1"}));
    Events({-2, -1});
    timeline->Play();
    EXPECT_EQ(timeline->duration(), 0);  // all below 0
}

TEST_F(TimeEventBehaviourTest, TimeScaleZeroHoldsTheCountUnlessIgnored) {
    for (bool ignore : {false, true}) {
        g_Fired.clear();
        Events({0.1f});
        // When set, the count advances by the unscaled 0.25 s and passes 0.1. Otherwise it
        // advances by 0.25 * 0 = 0 and nothing is due.
        timeline->IngoreTimeScale = ignore;
        timeline->Play();
        ASSERT_TRUE(Pellor::Time::SetTimeScale(0));
        Frame(0.25f);
        EXPECT_EQ(g_Fired, (ignore ? Fired{"0"} : Fired{})) << ignore;
        EXPECT_FLOAT_EQ(timeline->tickBuffer(), ignore ? 0.25f : 0) << ignore;
    }
}

TEST_F(TimeEventBehaviourTest, StopHoldsEventsBackAndPlayStartsAgain) {
    Events({0.1f, 0.3f});
    timeline->Play();
    // Passes 0.1 but not 0.3, so event 1 is still pending when Stop is called.
    Frame(0.2f);
    timeline->Stop();
    Frame(0.2f);
    Frame(0.2f);
    EXPECT_EQ(g_Fired, (Fired{"0"}));
    // Starts from 0 instead of resuming: the count reaches 0.2 and then 0.4, so event 0 fires
    // again before event 1.
    timeline->Play();
    Frame(0.2f);
    Frame(0.2f);
    EXPECT_EQ(g_Fired, (Fired{"0", "0", "1"}));
}

TEST_F(TimeEventBehaviourTest, PlayFromACallbackReArmsTheListDuringTheStep) {
    Events({0.1f, 0.2f});
    // Lets only the first firing restart the run. Without it each 0.25 s frame would reset the
    // count at event 0, and event 1 would never be due.
    bool replayed = false;
    timeline->ListTickEvent[0].tickEvent.AddListener([&] {
        if (!replayed) timeline->Play();
        replayed = true;
    });
    timeline->Play();
    Frame(0.25f);  // event 0 resets the count to 0: event 1 is not due any more
    EXPECT_EQ(g_Fired, (Fired{"0"}));
    EXPECT_FALSE(timeline->isOver());
    EXPECT_EQ(timeline->tickBuffer(), 0);
    // Nothing is restarted this time, so 0.25 stays in place and both 0.1 and 0.2 fire in the same
    // step.
    Frame(0.25f);
    EXPECT_EQ(g_Fired, (Fired{"0", "0", "1"}));
}

TEST_F(TimeEventBehaviourTest, DeactivationPausesAndReactivationReplaysWhenAsked) {
    for (bool playOnActive : {true, false}) {
        g_Fired.clear();
        Events({0.1f, 0.3f});
        timeline->IsPlayOnActive = playOnActive;
        timeline->Play();
        Frame(0.2f);
        // The count has to stay at 0.2 over the next frame, since an inactive object is not
        // stepped.
        obj->SetActive(false);
        Frame(0.2f);
        EXPECT_FLOAT_EQ(timeline->tickBuffer(), 0.2f);
        obj->SetActive(true);
        EXPECT_FLOAT_EQ(timeline->tickBuffer(), playOnActive ? 0 : 0.2f);
        // After a replay the count goes from 0 to 0.2 and event 0 fires again. After a mere pause
        // it goes from 0.2 to 0.4 and event 1 fires.
        Frame(0.2f);
        EXPECT_EQ(g_Fired, (playOnActive ? Fired{"0", "0"} : Fired{"0", "1"})) << playOnActive;
    }
}

TEST_F(TimeEventBehaviourTest, PlaysByItselfWhenItBecomesActive) {
    // The fixture's component was added to an active object, so this test needs a new one that is
    // inactive while its fields are set.
    Scene::Get().Destroy(obj);
    Frame(0);
    g_Fired.clear();
    // As a template loader would: fields set first, then the object comes alive.
    obj = Scene::Get().CreateObject("timeline");
    obj->SetActive(false);
    timeline = obj->AddComponent<TimeEventBehaviour>();
    Events({0});
    // Play is not called anywhere here: activation alone starts the run, with IsPlayOnActive left
    // at its default.
    obj->SetActive(true);
    Frame(0);
    EXPECT_EQ(g_Fired, (Fired{"0"}));
}

// The list loaded through the class description, its events authored against the
// template: Stop called by an event, and an instantiated copy calling its own objects.
TEST_F(TimeEventBehaviourTest, AuthoredEventsReachTheirTemplateObjects) {
    auto* child = Scene::Get().CreateObject("child", obj->transform());
    child->AddComponent<Marker>();
    // Builds the authored form of an event with a single call. A nil argument leaves out the
    // "argument" entry, as for Stop, which takes none.
    auto call = [](const char* object, const char* component, const char* method, Value arg = {}) {
        ValueTable t{{"object", object}, {"component", component}, {"method", method}};
        if (!arg.isNil()) t.emplace_back("argument", std::move(arg));
        return Value(ValueList{Value(std::move(t))});
    };
    Value list(ValueList{
        Value(ValueTable{{"desc", "mark"}, {"triggerTime", 0.1}, {"tickEvent", call("child", "Marker", "Mark", "a")}}),
        Value(ValueTable{{"triggerTime", 0.2}, {"tickEvent", call("", "TimeEventBehaviour", "Stop")}}),
        Value(ValueTable{{"triggerTime", 0.5}, {"tickEvent", call("child", "Marker", "Mark", "late")}}),
    });
    const Pellor::FieldInfo* f = TimeEventBehaviour::StaticClass().FindField("ListTickEvent");
    ASSERT_NE(f, nullptr);
    f->set(timeline, list, *f);
    // Object paths are looked up from obj, and this is done before the copy is made, so that the
    // copy starts from bound events.
    for (auto& e : timeline->ListTickEvent) e.tickEvent.BindPaths(*obj);
    ASSERT_EQ(timeline->ListTickEvent.size(), 3u);
    EXPECT_EQ(timeline->ListTickEvent[0].desc, "mark");

    Pellor::SceneObject* copy = Scene::Get().Instantiate(*obj);
    ASSERT_NE(copy, nullptr);
    copy->setName("copy");
    // Had the copied event kept pointing at the template's child, the log would read "child:a".
    copy->transform()->Find("child")->sceneObject()->setName("copied child");
    obj->SetActive(false);  // only the copy runs

    // Passes 0.1 and 0.2, so the mark and the Stop run in the same step. The next frame would
    // bring the count to 0.75, past 0.5, if Stop had not held.
    Frame(0.25f);
    Frame(0.5f);
    EXPECT_EQ(g_Fired, (Fired{"copied child:a"}));  // stopped before the late one
    EXPECT_TRUE(copy->GetComponent<TimeEventBehaviour>()->isOver());
}

TEST_F(TimeEventBehaviourTest, ACallbackThatDestroysTheObjectEndsTheStep) {
    Events({0, 0});
    // Both events are due at 0, so the step still has one to go when its object is destroyed, and
    // it must not fire that one.
    timeline->ListTickEvent[0].tickEvent.AddListener([this] { Scene::Get().Destroy(obj); });
    timeline->Play();
    Frame(0);
    EXPECT_EQ(g_Fired, (Fired{"0"}));

    // Freed at once, from inside the step.
    obj = Scene::Get().CreateObject("again");
    timeline = obj->AddComponent<TimeEventBehaviour>();
    g_Fired.clear();
    Events({0, 0});
    // Clear frees the component whose list is being walked, so once the callback returns the step
    // must not touch its own members again.
    timeline->ListTickEvent[0].tickEvent.AddListener([] { Scene::Get().Clear(); });
    timeline->Play();
    Frame(0);
    EXPECT_EQ(g_Fired, (Fired{"0"}));
}

}  // namespace
}  // namespace Varnix
