// The routine rules: first step inside the start call, frame waits never resume in the
// frame they began in, children, stops and failures.
#include <gtest/gtest.h>

#include "engine/object/Engine.h"
#include "engine/object/Log.h"
#include "engine/object/Scene.h"
#include "engine/object/Time.h"
#include "engine/routine/Routine.h"

using namespace Pellor;

namespace {

// Drives coroutines through the engine by hand, one Frame call per engine frame, and checks in
// which frame their steps ran. The fixture gives each test a fresh Host to own its routines, and
// the small coroutines report through references to a log, flag or counter that the test reads
// afterwards. Time::frameCount is static and is not reset between tests, so expected frames are
// counted from a value read at the start of the test.
struct Host : Behaviour {
    PELLOR_CLASS(Host)
};
void Host::Describe(Class<Host>& c) { c.Base<Behaviour>(); }
PELLOR_DEFINE_CLASS(Host)

void Frame() { Engine::Get().Frame(1.0f / 60); }

// TearDown runs before the fixture's members are destroyed, so the scene is cleared while log,
// which routines may still refer to, exists.
class Routines_ : public ::testing::Test {
protected:
    void SetUp() override { host = Scene::Get().CreateObject("host")->AddComponent<Host>(); }
    void TearDown() override { Scene::Get().Clear(); }
    Host* host = nullptr;
    std::vector<std::string> log;
};

// Each entry joins a letter to the frame number, so one string shows both the order and the frame
// of a step. The coroutine holds a reference to log, so log must outlive it.
Routine Steps(std::vector<std::string>& log) {
    log.push_back("a" + std::to_string(Time::frameCount));
    co_await NextFrame{};
    log.push_back("b" + std::to_string(Time::frameCount));
    co_await NextFrame{};
    log.push_back("c" + std::to_string(Time::frameCount));
}

TEST_F(Routines_, FirstStepRunsInsideStartAndFrameWaitsResumeOnLaterFrames) {
    int f0 = Time::frameCount;
    RoutineId id = host->StartRoutine(Steps(log));
    EXPECT_EQ(log, (std::vector<std::string>{"a" + std::to_string(f0)}));
    EXPECT_TRUE(Routines::IsRunning(id));
    Frame();
    Frame();
    EXPECT_EQ(log.size(), 3u);
    EXPECT_EQ(log[1], "b" + std::to_string(f0 + 1));
    EXPECT_EQ(log[2], "c" + std::to_string(f0 + 2));
    EXPECT_FALSE(Routines::IsRunning(id));
}

// With frames at 0 the loop awaits nothing and the child ends in the call that started it. With 2,
// started in frame f0, it ends in f0 + 2.
Routine Child(std::vector<std::string>& log, int frames) {
    log.push_back("child start");
    for (int i = 0; i < frames; ++i) co_await NextFrame{};
    log.push_back("child end " + std::to_string(Time::frameCount));
}

Routine Parent(std::vector<std::string>& log, int frames) {
    co_await Child(log, frames);
    log.push_back("parent " + std::to_string(Time::frameCount));
}

TEST_F(Routines_, AParentResumesInThePassItsChildEnds) {
    int f0 = Time::frameCount;
    host->StartRoutine(Parent(log, 2));
    Frame();
    Frame();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[1], "child end " + std::to_string(f0 + 2));
    EXPECT_EQ(log[2], "parent " + std::to_string(f0 + 2));
}

TEST_F(Routines_, WaitingForAChildThatEndsAtOnceStillYields) {
    int f0 = Time::frameCount;
    host->StartRoutine(Parent(log, 0));
    EXPECT_EQ(log.size(), 2u) << "the child ran to its end inside the start call";
    // The child ended in frame f0, yet the parent goes on only in f0 + 1.
    Frame();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[2], "parent " + std::to_string(f0 + 1));
}

Routine Forever(int& steps) {
    for (;;) {
        ++steps;
        co_await NextFrame{};
    }
}

// Waits by id on a routine that was started separately, where Parent awaits the child routine
// itself.
Routine WaitOn(RoutineId id, bool& resumed) {
    co_await WaitRoutine{id};
    resumed = true;
}

TEST_F(Routines_, AStoppedRoutinesWaiterNeverResumes) {
    int steps = 0;
    bool resumed = false;
    RoutineId a = host->StartRoutine(Forever(steps));
    RoutineId w = host->StartRoutine(WaitOn(a, resumed));
    Frame();
    Routines::Stop(a);
    Frame();
    Frame();
    // Stopping the awaited routine ends its waiter too, instead of leaving it pending. The 2 steps
    // are the one inside the start call and the one in the frame before the stop.
    EXPECT_FALSE(resumed);
    EXPECT_FALSE(Routines::IsRunning(w));
    EXPECT_EQ(steps, 2);
}

// self is a reference because the caller's id is set only when StartRoutine returns, after the
// first step has run. The opening wait delays Stop to a later frame; without it Stop would be
// given 0.
Routine StopsItself(RoutineId& self, int& after) {
    co_await NextFrame{};
    Routines::Stop(self);
    ++after;  // the current step finishes
    co_await NextFrame{};
    ++after;  // never reached
}

TEST_F(Routines_, StoppingItselfFinishesTheCurrentStepOnly) {
    RoutineId id = 0;
    int after = 0;
    id = host->StartRoutine(StopsItself(id, after));
    Frame();
    Frame();
    EXPECT_EQ(after, 1);
    EXPECT_FALSE(Routines::IsRunning(id));
}

TEST_F(Routines_, DeactivatingTheOwnerStopsItsRoutines) {
    int steps = 0;
    RoutineId id = host->StartRoutine(Forever(steps));
    host->sceneObject()->SetActive(false);
    EXPECT_FALSE(Routines::IsRunning(id));
    Frame();
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(host->StartRoutine(Forever(steps)), 0u) << "no routine on an inactive behaviour";
}

// The wait comes first so that the exception is thrown during a frame, not inside StartRoutine.
Routine Fails() {
    co_await NextFrame{};
    throw std::runtime_error("routine failed");
}

Routine Catches(std::string& caught) {
    try {
        // The child's exception comes out of this co_await, so an ordinary catch handles it.
        co_await Fails();
    } catch (const std::exception& e) {
        caught = e.what();
    }
}

TEST_F(Routines_, AChildsFailureReachesItsParentAndAnUnheardOneIsLogged) {
    std::string caught;
    host->StartRoutine(Catches(caught));
    Frame();
    EXPECT_EQ(caught, "routine failed");
    std::vector<std::string> lines;
    // Installed after the caught case, so lines holds only what the second routine logs. It refers
    // to a local and must be removed before the test returns.
    Log::SetHandler([&](std::string_view m, std::string_view, LogKind) { lines.emplace_back(m); });
    host->StartRoutine(Fails());
    Frame();
    Log::SetHandler(nullptr);
    EXPECT_EQ(lines, (std::vector<std::string>{"routine failed"}));
}

Routine Timed(float seconds, int& doneFrame) {
    co_await Seconds{seconds};
    doneFrame = Time::frameCount;
}

Routine Fixed(int& steps) {
    for (int i = 0; i < 3; ++i) {
        co_await NextFixedStep{};
        ++steps;
    }
}

TEST_F(Routines_, SecondsFollowScaledTimeAndFixedWaitsFollowSteps) {
    int doneFrame = -1;
    int f0 = Time::frameCount;
    host->StartRoutine(Timed(0.1f, doneFrame));
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(doneFrame, f0 + 6) << "0.1 s at 1/60 s a frame";
    Time::SetTimeScale(0);
    int frozen = -1;
    host->StartRoutine(Timed(0.05f, frozen));
    int fixedSteps = 0;
    host->StartRoutine(Fixed(fixedSteps));
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(frozen, -1) << "no scaled time passes at scale 0";
    EXPECT_EQ(fixedSteps, 0) << "no fixed steps at scale 0";
    // Also restores the static scale, which TearDown does not reset. The next ten frames give
    // about 0.167 s, more than the 0.05 s wait needs.
    Time::SetTimeScale(1);
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_NE(frozen, -1);
    EXPECT_EQ(fixedSteps, 3);
    // Both setters refuse a bad value by returning false.
    EXPECT_FALSE(Time::SetTimeScale(-1));
    EXPECT_FALSE(Time::SetFixedDeltaTime(std::numeric_limits<float>::infinity()));
}

}  // namespace
