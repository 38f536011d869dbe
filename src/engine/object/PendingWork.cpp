/*
 * Holds the results of other threads' work until the frame loop can take them. While the fence is
 * up, Open files a job in a mutex-guarded map, Close stores its callable there, and AwaitFrame
 * takes out the closed jobs and runs them as one batch in ticket order. With the fence down, Open
 * gives ticket 0 and Close runs the callable itself on the closing thread. Callables run only
 * after the mutex is released, so they may call back in here.
 */
#include "engine/object/PendingWork.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <vector>

#include "engine/object/Log.h"

namespace Pellor {

namespace {

struct Job {
    PendingWork::Kind kind;
    std::chrono::steady_clock::time_point opened;
    bool closed = false;
    std::function<void()> publish;
};

struct Fence {
    std::mutex mutex;
    std::condition_variable changed;
    bool fenced = false;
    // Starts at 1 because 0 stands for a job opened while the fence was down.
    PendingWork::Ticket next = 1;
    std::map<PendingWork::Ticket, Job> jobs;  // by ticket: the order results are published in
};

Fence& TheFence() {
    static Fence f;
    return f;
}

// An exception ends here: if it escaped, the rest of a batch would be lost, or the worker calling
// Close would unwind.
void RunPublish(std::function<void()>& publish) {
    if (!publish) return;
    try {
        publish();
    } catch (...) {
        Log::Exception("publishing a worker's result");
    }
}

}  // namespace

void PendingWork::SetFenced(bool on) {
    Fence& f = TheFence();
    std::vector<std::function<void()>> due;
    {
        std::lock_guard lock(f.mutex);
        f.fenced = on;
        if (on) return;
        // What has ended is published now; what still runs publishes as it ends.
        for (auto& [ticket, job] : f.jobs)
            if (job.closed) due.push_back(std::move(job.publish));
        // Open jobs lose their entries too, so their later Close finds nothing under the ticket
        // and publishes directly.
        f.jobs.clear();
    }
    for (auto& p : due) RunPublish(p);
}

bool PendingWork::IsFenced() {
    Fence& f = TheFence();
    std::lock_guard lock(f.mutex);
    return f.fenced;
}

PendingWork::Ticket PendingWork::Open(Kind kind) {
    Fence& f = TheFence();
    std::lock_guard lock(f.mutex);
    if (!f.fenced) return 0;
    Ticket t = f.next++;
    f.jobs.emplace(t, Job{kind, std::chrono::steady_clock::now()});
    return t;
}

void PendingWork::Close(Ticket ticket, std::function<void()> publish) {
    Fence& f = TheFence();
    {
        std::lock_guard lock(f.mutex);
        auto it = ticket ? f.jobs.find(ticket) : f.jobs.end();
        if (it != f.jobs.end()) {
            it->second.closed = true;
            it->second.publish = std::move(publish);
            f.changed.notify_all();
            return;
        }
    }
    // No fence (or none when the job began): the result is visible at once.
    RunPublish(publish);
}

bool PendingWork::AwaitFrame(std::chrono::milliseconds webBudget, const std::function<bool()>& stop) {
    Fence& f = TheFence();
    std::vector<std::function<void()>> due;
    {
        std::unique_lock lock(f.mutex);
        if (!f.fenced) return true;
        for (;;) {
            auto now = std::chrono::steady_clock::now();
            bool waiting = false;
            // Woken by every close; otherwise now and then, for `stop` and the web budgets.
            auto wake = now + std::chrono::milliseconds(50);
            for (const auto& [ticket, job] : f.jobs) {
                if (job.closed) continue;
                if (job.kind == Kind::Local) {
                    waiting = true;
                } else if (auto until = job.opened + webBudget; now < until) {
                    waiting = true;
                    // Wakes at the deadline when it is nearer than the 50 ms poll: with a budget
                    // of 2000 ms and a job opened 1980 ms ago, the wait lasts at most 20 ms, and
                    // then the job no longer counts.
                    wake = std::min(wake, until);
                }
            }
            if (!waiting) break;
            if (stop && stop()) return false;
            f.changed.wait_until(lock, wake);
        }
        // A web job past its budget stays in the map, so a later call publishes it once it has
        // closed.
        for (auto it = f.jobs.begin(); it != f.jobs.end();) {
            if (!it->second.closed) {
                ++it;
                continue;
            }
            due.push_back(std::move(it->second.publish));
            it = f.jobs.erase(it);
        }
    }
    // Outside the lock: what is published may start more work.
    for (auto& p : due) RunPublish(p);
    return true;
}

int PendingWork::InFlight() {
    Fence& f = TheFence();
    std::lock_guard lock(f.mutex);
    int n = 0;
    for (const auto& [ticket, job] : f.jobs) n += job.closed ? 0 : 1;
    return n;
}

}  // namespace Pellor
