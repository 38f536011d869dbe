// The fence between frames and worker threads: results published between frames, in the order
// their jobs began, local work awaited without a bound and web work for a bounded time.
#include "engine/object/PendingWork.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace Pellor {
namespace {

using namespace std::chrono_literals;

struct FenceOn {
    FenceOn() { PendingWork::SetFenced(true); }
    ~FenceOn() {
        PendingWork::AwaitFrame(0ms);
        PendingWork::SetFenced(false);
    }
};

TEST(PendingWorkThreaded, ResultsArePublishedBetweenFramesInTheOrderTheJobsBegan) {
    FenceOn on;
    std::vector<int> seen;  // written by the publishes, on this thread only
    std::vector<std::thread> workers;
    std::vector<PendingWork::Ticket> tickets;
    for (int i = 0; i < 4; ++i) tickets.push_back(PendingWork::Open());
    // They end in the opposite order, the first one last and slowly.
    for (int i = 3; i >= 0; --i)
        workers.emplace_back([&, i] {
            std::this_thread::sleep_for(std::chrono::milliseconds(i == 0 ? 60 : 5 * (3 - i)));
            PendingWork::Close(tickets[i], [&seen, i] { seen.push_back(i); });
        });
    EXPECT_TRUE(seen.empty()) << "nothing is published on the workers";
    ASSERT_TRUE(PendingWork::AwaitFrame(10ms));
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(PendingWork::InFlight(), 0);
    for (auto& w : workers) w.join();
}

TEST(PendingWorkThreaded, WebWorkIsAwaitedForItsBudgetOnlyAndPublishedWhenItEnds) {
    FenceOn on;
    std::atomic<bool> release{false};
    bool answered = false;
    PendingWork::Ticket web = PendingWork::Open(PendingWork::Kind::Web);
    std::thread server([&] {
        while (!release) std::this_thread::sleep_for(1ms);
        PendingWork::Close(web, [&] { answered = true; });
    });
    ASSERT_TRUE(PendingWork::AwaitFrame(50ms));  // a stalled answer holds the frame for its budget only
    EXPECT_FALSE(answered);
    ASSERT_TRUE(PendingWork::AwaitFrame(50ms));  // and no more once that is spent
    EXPECT_EQ(PendingWork::InFlight(), 1);
    release = true;
    server.join();
    ASSERT_TRUE(PendingWork::AwaitFrame(50ms));
    EXPECT_TRUE(answered) << "a late answer comes at the next frame's start";
}

TEST(PendingWorkThreaded, AStopEndsTheWaitAndWithoutTheFenceNothingWaits) {
    {
        FenceOn on;
        PendingWork::Ticket stuck = PendingWork::Open();
        int asked = 0;
        EXPECT_FALSE(PendingWork::AwaitFrame(0ms, [&] { return ++asked == 3; })) << "a signal stops the wait";
        PendingWork::Close(stuck);
    }
    bool published = false;
    PendingWork::Ticket t = PendingWork::Open();
    EXPECT_EQ(t, 0u);
    PendingWork::Close(t, [&] { published = true; });
    EXPECT_TRUE(published) << "off, a result is visible at once";
    EXPECT_TRUE(PendingWork::AwaitFrame(0ms));
}

}  // namespace
}  // namespace Pellor
