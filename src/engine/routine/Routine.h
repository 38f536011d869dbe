// Routines are C++20 coroutines that run on a behaviour, one step per wait:
//
//     Routine Door::Open(float seconds) {       // arguments by value
//         co_await Seconds{seconds};
//         co_await NextFrame{};
//         co_await Slide();                     // another routine, run as a child
//     }
//
// Starting one runs its first step inside the start call; it may end there. A frame wait
// never resumes in the frame it began in. A parent resumes in the pass in which its child
// ends; waiting for a routine that has already ended still yields one frame. A failure
// inside a child is rethrown in its parent; one that nothing waits for is logged.
// Stopping a routine destroys its frame (after its current step when it stops itself), and
// whatever waits for it never resumes. Main thread only.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>

namespace Pellor {

class Behaviour;
struct RoutinePromise;

// Names a started routine; 0 names none. Stale ids are harmless.
using RoutineId = uint64_t;

class [[nodiscard]] Routine {
public:
    using promise_type = RoutinePromise;
    using Handle = std::coroutine_handle<RoutinePromise>;

    Routine() = default;
    explicit Routine(Handle h) : m_Handle(h) {}
    Routine(Routine&& o) noexcept : m_Handle(o.m_Handle) { o.m_Handle = nullptr; }
    Routine& operator=(Routine&& o) noexcept;
    ~Routine();
    bool valid() const { return static_cast<bool>(m_Handle); }
    // Hands the frame over (to the scheduler); the Routine is empty afterwards.
    Handle Release() {
        Handle h = m_Handle;
        m_Handle = nullptr;
        return h;
    }

    struct ChildAwaiter;
    ChildAwaiter operator co_await() &&;

private:
    Handle m_Handle;
};

struct NextFrame {};
struct NextFixedStep {};
struct Seconds {
    float seconds;
};
// Unscaled game time.
struct RealSeconds {
    float seconds;
};
// Waits until a routine started elsewhere has ended.
struct WaitRoutine {
    RoutineId id;
};

enum class WaitKind : uint8_t { None, Frame, Fixed, Seconds, RealSeconds, Child, Routine };

struct RoutinePromise {
    // Scheduler bookkeeping, intrusive so that waiting and resuming allocate nothing.
    RoutinePromise* queueNext = nullptr;
    RoutinePromise* queuePrev = nullptr;
    int queue = -1;                       // which wait queue holds it
    RoutinePromise* ownerNext = nullptr;  // the owner's list of top-level routines
    RoutinePromise* ownerPrev = nullptr;
    Behaviour* owner = nullptr;         // null for a child
    RoutinePromise* parent = nullptr;   // the routine awaiting this one as a child
    RoutinePromise* child = nullptr;    // the child this one awaits
    RoutinePromise* waiters = nullptr;  // routines awaiting this one by id
    RoutinePromise* waiterNext = nullptr;
    RoutinePromise* waitingOn = nullptr;  // the routine this one awaits by id
    RoutineId id = 0;
    WaitKind wait = WaitKind::None;
    int waitFrame = 0;
    uint64_t waitPass = 0;
    double waitUntil = 0;
    bool running = false;
    bool stopRequested = false;
    bool done = false;
    bool stopped = false;
    std::exception_ptr failure;
    std::exception_ptr childFailure;

    Routine get_return_object() { return Routine(Routine::Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        void await_suspend(Routine::Handle h) noexcept;
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { failure = std::current_exception(); }

    struct WaitAwaiter {
        RoutinePromise* self;
        WaitKind kind;
        float seconds;
        RoutineId target;
        bool await_ready() const noexcept { return false; }
        bool await_suspend(Routine::Handle h);
        void await_resume();
    };
    WaitAwaiter await_transform(NextFrame) { return {this, WaitKind::Frame, 0, 0}; }
    WaitAwaiter await_transform(NextFixedStep) { return {this, WaitKind::Fixed, 0, 0}; }
    WaitAwaiter await_transform(Seconds s) { return {this, WaitKind::Seconds, s.seconds, 0}; }
    WaitAwaiter await_transform(RealSeconds s) { return {this, WaitKind::RealSeconds, s.seconds, 0}; }
    WaitAwaiter await_transform(WaitRoutine w) { return {this, WaitKind::Routine, 0, w.id}; }
    Routine::ChildAwaiter await_transform(Routine&& r);
    ~RoutinePromise();
};

struct Routine::ChildAwaiter {
    Handle child;
    RoutinePromise* self = nullptr;
    bool await_ready() const noexcept { return !child; }
    std::coroutine_handle<> await_suspend(Handle parent);
    void await_resume();
};

// The scheduler that runs every routine of the process.
namespace Routines {
// Runs the first step now. The owner stops it when deactivated or destroyed; a null owner
// means nothing stops it but StopRoutine. `early` receives the id before the first step
// runs; `failedEarly` tells whether it failed inside that step (it is logged then).
RoutineId Start(Behaviour* owner, Routine routine, RoutineId* early = nullptr, bool* failedEarly = nullptr);
void Stop(RoutineId id);
bool IsRunning(RoutineId id);
void StopAllOf(Behaviour* owner);
// The passes the frame loop runs: after the fixed callbacks of each fixed step, and after
// the frame callbacks.
void RunFixedPass();
void RunFramePass();
// Counts, for tests and the console.
size_t RunningCount();
}  // namespace Routines

}  // namespace Pellor
