// The registry, its dispatch, the main-thread call queue and the tracked routines.
#include <gtest/gtest.h>

#include <thread>

#include "core/TestSupport.h"
#include "core/frame/FrameHandle.h"
#include "core/frame/GameMain.h"
#include "engine/object/Scene.h"
#include "engine/object/Time.h"

using namespace Varnix;
using Pellor::ValueList;

namespace {

// Takes part in several kinds of dispatch at once, so one registration is enough to count them
// all. Updates also push the name into a log shared between recorders, which shows the order of
// the calls. The log is a borrowed pointer and must outlive the recorder.
struct Recorder : IFrameHandle, IOnAwake, IOnUpdate, IOnSecnodUpdate, IOnSyncUpdate, IOnFixedUpdate {
    std::vector<std::string>* log;
    std::string name;
    bool failAwake = false;
    int awakes = 0, updates = 0, seconds = 0, syncs = 0, fixeds = 0;
    Recorder(std::vector<std::string>* l, std::string n) : log(l), name(std::move(n)) {}
    void VX_OnAwake() override {
        ++awakes;
        if (failAwake) throw std::runtime_error("awake failed");
    }
    void VX_OnUpdate() override {
        ++updates;
        log->push_back(name);
    }
    void VX_OnSecnodUpdate() override { ++seconds; }
    void VX_OnSyncUpdate() override { ++syncs; }
    void VX_OnFixedUpdate() override { ++fixeds; }
};

// A main behaviour for the tracked routines to run on.
class Tracked : public ::testing::Test {
protected:
    void SetUp() override {
        // The behaviour is made just once, because a second test may find the one that an earlier
        // test left in the scene.
        if (!GameMain::Instance()) Pellor::Scene::Get().CreateObject("Main")->AddComponent<GameMain>();
    }
};

TEST(FrameHandleRegistry, RegistrationIsOnceAndAFailingAwakeStaysOut) {
    std::vector<std::string> log;
    Recorder a(&log, "a"), b(&log, "b"), bad(&log, "bad");
    bad.failAwake = true;
    // The registry is static and may already hold handles, so the counts below are taken relative
    // to this one.
    size_t before = FrameHandle::HandleCount();
    FrameHandle::VX_AddHandle(&a);
    // Adding the same handle again is ignored, so awakes stays at 1, and null is ignored too.
    FrameHandle::VX_AddHandle(&a);
    FrameHandle::VX_AddHandle(nullptr);
    // The exception reaches the caller, and the handle is not kept: the count grows by 2, not 3,
    // and "bad" never appears in the update log.
    EXPECT_THROW(FrameHandle::VX_AddHandle(&bad), std::runtime_error);
    FrameHandle::VX_AddHandle(&b);
    EXPECT_EQ(a.awakes, 1);
    EXPECT_EQ(FrameHandle::HandleCount(), before + 2);
    FrameHandle::VX_OnUpdate();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    // While this is off the sync update calls nobody. Of the two calls below just the second
    // counts, hence syncs is 1.
    FrameHandle::ActiveSyncUpdate = false;
    FrameHandle::VX_OnFixedUpdate();
    FrameHandle::VX_OnSyncUpdate();
    FrameHandle::ActiveSyncUpdate = true;
    FrameHandle::VX_OnSyncUpdate();
    EXPECT_EQ(a.fixeds, 1);
    EXPECT_EQ(a.syncs, 1);
    // The second update runs on frames whose number is a multiple of the frame rate.
    Pellor::Time::SetTargetFrameRate(60);
    int frame = Pellor::Time::frameCount;
    // The frame numbers run from 1 to 120; at a rate of 60 the multiples are 60 and 120, which
    // gives two calls.
    for (int f = 0; f < 120; ++f) {
        Pellor::Time::frameCount = f + 1;
        FrameHandle::VX_OnSecondUpdate();
    }
    EXPECT_EQ(a.seconds, 2);
    Pellor::Time::SetTargetFrameRate(0);
    FrameHandle::VX_OnSecondUpdate();
    EXPECT_EQ(a.seconds, 3) << "a target of 0 counts as 1: every frame";
    // Frame number and rate are global, so they are put back for the tests that follow.
    Pellor::Time::frameCount = frame;
    Pellor::Time::SetTargetFrameRate(60);
    // The handles are locals registered by address, so they have to leave the registry before this
    // function returns.
    FrameHandle::VX_RemoveHandle(&a);
    FrameHandle::VX_RemoveHandle(&b);
    EXPECT_EQ(FrameHandle::HandleCount(), before);
}

TEST(FrameHandleRegistry, ThreadedCallsRunOnTheMainThreadBeforeTheManagers) {
    std::vector<std::string> log;
    Recorder m(&log, "manager");
    FrameHandle::VX_AddHandle(&m);
    std::thread worker([&] {
        FrameHandle::VX_CallMethod([&] { log.push_back("first"); });
        // A call that throws costs one logged error and does not stop the calls queued behind it.
        FrameHandle::VX_CallMethod([] { throw std::runtime_error("callback failed"); });
        FrameHandle::VX_CallMethod([&] {
            log.push_back("third");
            // A call queued while the queue is being run waits for the next update. That update
            // puts "next frame" at index 3, right after the three entries of the first.
            FrameHandle::VX_CallMethod([&] { log.push_back("next frame"); });
        });
    });
    // Joining first makes sure that all three calls are queued, in order, before the update runs
    // them.
    worker.join();
    int errors = Support::TagCount("Error");
    FrameHandle::VX_OnUpdate();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "third", "manager"}));
    EXPECT_EQ(Support::TagCount("Error"), errors + 1);
    FrameHandle::VX_OnUpdate();
    EXPECT_EQ(log[3], "next frame");
    FrameHandle::VX_RemoveHandle(&m);
}

// Counts a step and then waits for the next frame, n times over; with n of 0 it ends without
// waiting. The counter is held by reference and must outlive the routine.
Pellor::Routine Frames(int n, int& steps) {
    for (int i = 0; i < n; ++i) {
        ++steps;
        co_await Pellor::NextFrame{};
    }
}

TEST_F(Tracked, HandlesCountUpAndEachRoutineIsAnnouncedOnce) {
    Support::Listen ends(DefineEvent::E_COROUTINE_STATE);
    int steps = 0;
    int a = FrameHandle::VX_AddCoroutine(Frames(2, steps), false);
    int b = FrameHandle::VX_AddCoroutine(Frames(100, steps), false);
    int c = FrameHandle::VX_AddCoroutine(Frames(1, steps), true);
    EXPECT_GT(a, 0);
    EXPECT_EQ(b, a + 1);
    EXPECT_TRUE(ends.got.empty()) << "never announced from inside VX_AddCoroutine";
    FrameHandle::VX_RemoveCouroutine(0, false);
    // The first removal is announced as {2, b}. The second finds nothing to remove and stays
    // silent, as does the removal of handle 0.
    FrameHandle::VX_RemoveCouroutine(b, false);
    FrameHandle::VX_RemoveCouroutine(b, false);
    Support::Frames(4);
    // State 2 marks a routine that was removed and 1 one that ran to its end. The removal of b
    // comes first because a still needs frames to finish. The routine added with true ends without
    // an announcement.
    EXPECT_EQ(ends.got, (std::vector<ValueList>{{2, b}, {1, a}}));
    EXPECT_FALSE(FrameHandle::IsTracked(c));
}

// Takes a pointer because the handle is not known when the routine is created; it is read when the
// body starts running.
Pellor::Routine RemovesItself(int* id) {
    FrameHandle::VX_RemoveCouroutine(*id, false);
    co_await Pellor::NextFrame{};
}

Pellor::Routine FailsLater() {
    co_await Pellor::NextFrame{};
    throw std::runtime_error("tracked routine failed");
}

TEST_F(Tracked, ARoutineMayRemoveItselfAndAFailureIsAnnouncedAsStopped) {
    Support::Listen ends(DefineEvent::E_COROUTINE_STATE);
    int dummy = 0;
    static int self = 0;
    // An empty routine is added just to learn its handle. Handles count up by one, so the routine
    // added next gets this value plus 1.
    int next = FrameHandle::VX_AddCoroutine(Frames(0, dummy), true) + 1;
    self = next;  // the handle it will get, known before its first step runs
    int got = FrameHandle::VX_AddCoroutine(RemovesItself(&self), false);
    EXPECT_EQ(got, next);
    int errors = Support::TagCount("Error");
    // A failure after the first frame is logged as one error and announced with state 2, the same
    // as a removal.
    int f = FrameHandle::VX_AddCoroutine(FailsLater(), false);
    Support::Frames(3);
    EXPECT_EQ(Support::TagCount("Error"), errors + 1);
    std::vector<ValueList> mine;
    // Routines from elsewhere may end during these frames too, so just the announcements for these
    // two handles are compared; the handle is the second value.
    for (auto& v : ends.got)
        if (v[1].AsInt() == next || v[1].AsInt() == f) mine.push_back(v);
    EXPECT_EQ(mine, (std::vector<ValueList>{{2, next}, {2, f}}));
}

}  // namespace
