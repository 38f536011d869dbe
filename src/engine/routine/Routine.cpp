/*
 * Runs coroutines step by step from linked queues held in one scheduler for the process. A start
 * runs the first step at once; from then on each co_await suspends the routine into a queue, onto
 * the waiter list of another routine, or into a child that runs in its place. The frame and fixed
 * passes resume whatever is due, and a routine that ends wakes its parent and waiters from the
 * final suspend. Frames that have ended or been stopped go onto a doomed list, which is emptied
 * when the depth of nested steps is back at zero, so code still on the stack keeps its frame.
 */
#include "engine/routine/Routine.h"

#include <vector>

#include "engine/object/Component.h"
#include "engine/object/Log.h"
#include "engine/object/Time.h"

namespace Pellor {

namespace {

// The frame queue also holds the timed waits. The ready queue holds routines woken in the middle
// of a pass, which run before the pass goes on.
enum Queue { kFrameQueue = 0, kFixedQueue = 1, kReadyQueue = 2, kQueues = 3 };

struct List {
    RoutinePromise* head = nullptr;
    RoutinePromise* tail = nullptr;
};

// One entry of the id table. The generation goes up when the slot is freed, so an id from an
// earlier use no longer matches.
struct Slot {
    RoutinePromise* promise = nullptr;
    uint32_t generation = 1;
    uint32_t nextFree = 0;
};

struct Scheduler {
    List queues[kQueues];
    RoutinePromise* cursor[kQueues] = {};  // the next node a running pass will visit
    // Slot 0 is a placeholder that is never handed out, so that id 0 names nothing and a free head
    // of 0 means an empty free list.
    std::vector<Slot> slots = std::vector<Slot>(1);
    uint32_t freeHead = 0;
    std::vector<Routine::Handle> doomed;  // frames to destroy once no step is running
    uint64_t serial = 1;                  // each pass and each start is one
    // Counts fixed passes only. Fixed waits are compared with it instead of with serial.
    uint64_t fixedSerial = 0;
    // How many starts and passes are on the stack, one inside the other.
    int depth = 0;
    size_t running = 0;
    RoutineId lastUnheardFailure = 0;
};

Scheduler& S() {
    static Scheduler s;
    return s;
}

Routine::Handle HandleOf(RoutinePromise* p) { return Routine::Handle::from_promise(*p); }

// Appends at the tail, so routines resume in the order in which they began to wait. A pass under
// way may reach a node added here; its due test turns that node away.
void Enqueue(RoutinePromise* p, int q) {
    Scheduler& s = S();
    List& l = s.queues[q];
    p->queue = q;
    p->queueNext = nullptr;
    p->queuePrev = l.tail;
    if (l.tail)
        l.tail->queueNext = p;
    else
        l.head = p;
    l.tail = p;
}

// Does nothing for a promise that is in no queue, so callers need not check.
void Unlink(RoutinePromise* p) {
    if (p->queue < 0) return;
    Scheduler& s = S();
    List& l = s.queues[p->queue];
    // A step may stop the very routine the pass would visit next. The cursor moves on first, or
    // the pass would follow a node that has left the list.
    if (s.cursor[p->queue] == p) s.cursor[p->queue] = p->queueNext;
    (p->queuePrev ? p->queuePrev->queueNext : l.head) = p->queueNext;
    (p->queueNext ? p->queueNext->queuePrev : l.tail) = p->queuePrev;
    p->queueNext = p->queuePrev = nullptr;
    p->queue = -1;
}

// Takes a freed slot if there is one, else grows the table. The id is the generation in the high
// half and the index in the low half: slot 1 first gives 0x100000001, and after one Free gives
// 0x200000001.
RoutineId Assign(RoutinePromise* p) {
    Scheduler& s = S();
    uint32_t index;
    if (s.freeHead) {
        index = s.freeHead;
        s.freeHead = s.slots[index].nextFree;
    } else {
        index = static_cast<uint32_t>(s.slots.size());
        s.slots.push_back({});
    }
    s.slots[index].promise = p;
    p->id = (static_cast<uint64_t>(s.slots[index].generation) << 32) | index;
    ++s.running;
    return p->id;
}

void Free(RoutinePromise* p) {
    // The id is zeroed below, so the later call from the destructor does not free the slot twice.
    if (!p->id) return;
    Scheduler& s = S();
    uint32_t index = static_cast<uint32_t>(p->id);
    Slot& slot = s.slots[index];
    slot.promise = nullptr;
    if (++slot.generation == 0) slot.generation = 1;
    slot.nextFree = s.freeHead;
    s.freeHead = index;
    p->id = 0;
    --s.running;
}

// Returns null for 0, for an index beyond the table and for an id whose generation has passed.
RoutinePromise* Find(RoutineId id) {
    Scheduler& s = S();
    uint32_t index = static_cast<uint32_t>(id);
    if (index == 0 || index >= s.slots.size()) return nullptr;
    const Slot& slot = s.slots[index];
    return slot.generation == static_cast<uint32_t>(id >> 32) ? slot.promise : nullptr;
}

void UnlinkOwner(RoutinePromise* p) {
    if (!p->owner) return;
    RoutinePromise*& head = RoutineAccess::Head(*p->owner);
    (p->ownerPrev ? p->ownerPrev->ownerNext : head) = p->ownerNext;
    if (p->ownerNext) p->ownerNext->ownerPrev = p->ownerPrev;
    p->ownerNext = p->ownerPrev = nullptr;
    p->owner = nullptr;
}

// Walks the links rather than the nodes, so removing the first waiter needs no special case.
void RemoveWaiter(RoutinePromise* target, RoutinePromise* w) {
    for (RoutinePromise** it = &target->waiters; *it; it = &(*it)->waiterNext)
        if (*it == w) {
            *it = w->waiterNext;
            w->waiterNext = nullptr;
            return;
        }
}

void FlushDoomed() {
    Scheduler& s = S();
    while (!s.doomed.empty()) {
        Routine::Handle h = s.doomed.back();
        // Taken off the list before it is destroyed, because the destructors may call Stop and so
        // enter this function again; the same frame must not be found there.
        s.doomed.pop_back();
        h.destroy();  // destructors of the frame's locals may stop further routines
    }
}

void DrainReady() {
    Scheduler& s = S();
    // The head is read afresh each round, since a step can wake or stop other routines.
    while (RoutinePromise* p = s.queues[kReadyQueue].head) {
        Unlink(p);
        p->wait = WaitKind::None;
        p->running = true;
        HandleOf(p).resume();
    }
}

// Resumes one routine and whatever became ready meanwhile; frames are destroyed once the
// outermost step has returned.
void ResumeNow(RoutinePromise* p) {
    Scheduler& s = S();
    ++s.depth;
    p->wait = WaitKind::None;
    p->running = true;
    HandleOf(p).resume();
    DrainReady();
    if (--s.depth == 0) FlushDoomed();
}

// A routine whose wait ended: in the same pass, unless the wait began in this very pass
// (the awaited routine ended inside the step that began waiting), which still yields.
void Wake(RoutinePromise* w) {
    Scheduler& s = S();
    w->wait = WaitKind::Frame;
    // If a wait began at serial 7 and its child ends while serial is still 7, the parent goes to
    // the frame queue and resumes in a later frame. If the child ends in pass 9, the parent goes
    // to the ready queue.
    if (w->waitPass == s.serial) {
        w->waitFrame = Time::frameCount;
        Enqueue(w, kFrameQueue);
    } else {
        Enqueue(w, kReadyQueue);
    }
}

// Stopping spreads to the child, the parent and the waiters. The stopped flag is set before
// anything else, so the recursion ends when it comes back to a routine already handled.
void StopPromise(RoutinePromise* p) {
    if (p->done || p->stopped) return;
    p->stopped = true;
    Unlink(p);
    if (p->waitingOn) {
        RemoveWaiter(p->waitingOn, p);
        p->waitingOn = nullptr;
    }
    UnlinkOwner(p);
    // From here on the id is stale: Find returns null for it and IsRunning says false.
    Free(p);
    if (RoutinePromise* c = p->child) {
        p->child = nullptr;
        c->parent = nullptr;
        StopPromise(c);
    }
    if (RoutinePromise* parent = p->parent) {
        p->parent = nullptr;
        parent->child = nullptr;
        StopPromise(parent);  // a stopped routine's waiter never resumes
    }
    while (RoutinePromise* w = p->waiters) {
        p->waiters = w->waiterNext;
        w->waiterNext = nullptr;
        w->waitingOn = nullptr;
        StopPromise(w);
    }
    // A running frame is still executing on the stack and cannot be destroyed now. Its next await
    // or its final suspend puts it on the doomed list.
    if (p->running)
        p->stopRequested = true;  // destroyed at the end of its current step
    else
        S().doomed.push_back(HandleOf(p));
}

}  // namespace

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (m_Handle) m_Handle.destroy();
        m_Handle = o.m_Handle;
        o.m_Handle = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (m_Handle) m_Handle.destroy();  // never started
}

// Each call does nothing if a stop or a normal end has already done its work, so this also serves
// frames that are destroyed early.
RoutinePromise::~RoutinePromise() {
    Unlink(this);
    UnlinkOwner(this);
    Free(this);
}

Routine::ChildAwaiter Routine::operator co_await() && { return {Release(), nullptr}; }

Routine::ChildAwaiter RoutinePromise::await_transform(Routine&& r) { return {r.Release(), this}; }

// Returning the child's handle transfers control straight to it, so a chain of children does not
// deepen the stack.
std::coroutine_handle<> Routine::ChildAwaiter::await_suspend(Handle parentHandle) {
    RoutinePromise& parent = parentHandle.promise();
    RoutinePromise& c = child.promise();
    parent.running = false;
    // The parent stopped itself earlier in this step. The child has not begun, so it is destroyed
    // here, and the no-op handle returns control to whoever resumed the parent.
    if (parent.stopRequested) {
        child.destroy();
        child = nullptr;
        S().doomed.push_back(parentHandle);
        return std::noop_coroutine();
    }
    self = &parent;
    parent.child = &c;
    parent.wait = WaitKind::Child;
    parent.waitPass = S().serial;
    c.parent = &parent;
    Assign(&c);
    c.running = true;
    Handle h = child;
    // The awaiter gives up the handle; the scheduler destroys the child's frame through the doomed
    // list.
    child = nullptr;
    return h;  // the child's first step runs now, with the parent fully suspended
}

void Routine::ChildAwaiter::await_resume() {
    if (!self) return;
    if (self->childFailure) {
        std::exception_ptr e = self->childFailure;
        // Cleared before throwing, so that a parent that catches the failure does not get it again
        // at its next wait.
        self->childFailure = nullptr;
        std::rethrow_exception(e);
    }
}

bool RoutinePromise::WaitAwaiter::await_suspend(Routine::Handle h) {
    Scheduler& s = S();
    self->running = false;
    if (self->stopRequested) {
        s.doomed.push_back(h);
        return true;
    }
    self->wait = kind;
    self->waitFrame = Time::frameCount;
    self->waitPass = s.serial;
    switch (kind) {
        case WaitKind::Frame:
            Enqueue(self, kFrameQueue);
            break;
        case WaitKind::Seconds:
            // A negative or NaN length counts as 0. Two seconds begun at time 10 are due at 12; a
            // wait of 0 still lasts until a later frame.
            self->waitUntil = Time::time + (seconds > 0 ? seconds : 0);
            Enqueue(self, kFrameQueue);
            break;
        case WaitKind::RealSeconds:
            self->waitUntil = Time::unscaledTime + (seconds > 0 ? seconds : 0);
            Enqueue(self, kFrameQueue);
            break;
        case WaitKind::Fixed:
            // A wait begun after fixed pass 4 stores 4 and is due in pass 5. One begun inside pass
            // 5 stores 5 and is due in pass 6.
            self->waitPass = s.fixedSerial;
            Enqueue(self, kFixedQueue);
            break;
        case WaitKind::Routine:
            // A routine waiting for itself would never be woken, so it is treated like a target
            // that has ended.
            if (RoutinePromise* t = Find(target); t && t != self) {
                self->waitingOn = t;
                self->waiterNext = t->waiters;
                t->waiters = self;
            } else {
                self->wait = WaitKind::Frame;  // already ended: still yields
                Enqueue(self, kFrameQueue);
            }
            break;
        default:
            Enqueue(self, kFrameQueue);
            break;
    }
    return true;
}

void RoutinePromise::WaitAwaiter::await_resume() {
    if (self->childFailure) {
        std::exception_ptr e = self->childFailure;
        self->childFailure = nullptr;
        std::rethrow_exception(e);
    }
}

void RoutinePromise::FinalAwaiter::await_suspend(Routine::Handle h) noexcept {
    RoutinePromise& p = h.promise();
    Scheduler& s = S();
    p.running = false;
    // StopPromise has already cut the links and freed the id, so only the frame is left to
    // destroy.
    if (p.stopped) {
        s.doomed.push_back(h);
        return;
    }
    p.done = true;
    UnlinkOwner(&p);
    // Copied because Free zeroes the id in the promise.
    RoutineId id = p.id;
    Free(&p);
    bool heard = false;
    if (RoutinePromise* parent = p.parent) {
        p.parent = nullptr;
        parent->child = nullptr;
        parent->childFailure = p.failure;
        Wake(parent);
        heard = true;
    }
    while (RoutinePromise* w = p.waiters) {
        p.waiters = w->waiterNext;
        w->waiterNext = nullptr;
        w->waitingOn = nullptr;
        w->childFailure = p.failure;
        Wake(w);
        heard = true;
    }
    if (p.failure && !heard) {
        s.lastUnheardFailure = id;
        try {
            // Thrown and caught on the spot so that the logger runs while the exception is the
            // current one.
            std::rethrow_exception(p.failure);
        } catch (...) {
            Log::Exception("in a routine");
        }
    }
    s.doomed.push_back(h);
}

namespace Routines {

RoutineId Start(Behaviour* owner, Routine routine, RoutineId* early, bool* failedEarly) {
    if (failedEarly) *failedEarly = false;
    if (!routine.valid()) return 0;
    Routine::Handle h = routine.Release();
    RoutinePromise* p = &h.promise();
    RoutineId id = Assign(p);
    if (early) *early = id;
    if (owner) {
        RoutinePromise*& head = RoutineAccess::Head(*owner);
        p->owner = owner;
        p->ownerNext = head;
        if (head) head->ownerPrev = p;
        head = p;
    }
    // A new serial lets Wake tell waits begun in this step from older ones.
    ++S().serial;
    ResumeNow(p);
    // Compared by id, since some other routine may have failed unheard during this step.
    if (failedEarly) *failedEarly = S().lastUnheardFailure == id;
    return id;  // stale once the routine has ended: harmless to stop or test
}

void Stop(RoutineId id) {
    if (RoutinePromise* p = Find(id)) {
        StopPromise(p);
        if (S().depth == 0) FlushDoomed();
    }
}

bool IsRunning(RoutineId id) { return Find(id) != nullptr; }

void StopAllOf(Behaviour* owner) {
    while (RoutinePromise* p = RoutineAccess::Head(*owner)) StopPromise(p);
    if (S().depth == 0) FlushDoomed();
}

static void RunQueue(int q, auto due) {
    Scheduler& s = S();
    ++s.serial;
    ++s.depth;
    s.cursor[q] = s.queues[q].head;
    while (RoutinePromise* p = s.cursor[q]) {
        // Moved on before the step runs, because the step may queue this promise again or destroy
        // its neighbours' places in the list.
        s.cursor[q] = p->queueNext;
        if (!due(p)) continue;
        Unlink(p);
        p->wait = WaitKind::None;
        p->running = true;
        HandleOf(p).resume();
        DrainReady();
    }
    s.cursor[q] = nullptr;
    if (--s.depth == 0) FlushDoomed();
}

void RunFixedPass() {
    ++S().fixedSerial;
    uint64_t now = S().fixedSerial;
    RunQueue(kFixedQueue, [now](RoutinePromise* p) { return p->waitPass < now; });
}

void RunFramePass() {
    // The clock is read once, so the whole pass is judged by the same time.
    int frame = Time::frameCount;
    double t = Time::time, rt = Time::unscaledTime;
    RunQueue(kFrameQueue, [=](RoutinePromise* p) {
        // Also turns away waits that were added to the queue during this pass.
        if (p->waitFrame >= frame) return false;
        if (p->wait == WaitKind::Seconds) return t >= p->waitUntil;
        if (p->wait == WaitKind::RealSeconds) return rt >= p->waitUntil;
        return true;
    });
}

size_t RunningCount() { return S().running; }

}  // namespace Routines

}  // namespace Pellor
