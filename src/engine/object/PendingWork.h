// PendingWork: the fence between the frame loop and the work other threads do for it. A
// job that a frame waits for (a package read, a local file of the web loader, the script
// modules, an install) opens a ticket on the thread that asks for it and closes it on the
// thread that did it, handing over what makes its result visible.
//
// Off (a window, or headless paced by the clock), a closed ticket publishes at once and
// nothing waits: frames go on while the work runs, as on a phone. On (the headless stepped
// player), results are published on the main thread between frames, in the order their
// tickets were opened, and the player does not begin a frame while local work is in flight.
// Web transfers are waited for too, but each for a bounded real time only, so that a
// stalled server cannot stop the frames that run the game's own time-outs. So a frame sees
// the same results whatever the speed of this machine and its threads.
//
// The open and closed jobs are process-wide and guarded by one lock; any thread may open
// and close tickets. The module loader takes the frame lock while it runs: the player
// waits here without holding that lock, so the loader is never kept from it.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace Pellor {

class PendingWork {
public:
    enum class Kind : uint8_t {
        Local,  // awaited without a bound
        Web     // awaited for a bounded real time (webBudget)
    };
    using Ticket = uint64_t;

    // Turns the fence on or off: the player turns it on before the first frame and off after
    // the last. Off, what has ended is published at once, and what runs as it ends.
    static void SetFenced(bool on);
    static bool IsFenced();

    // A job begins. Returns its ticket, which Close takes (0 while the fence is off).
    static Ticket Open(Kind kind = Kind::Local);
    // The job has ended: `publish` (may be empty) makes its result visible, at once while the
    // fence is off, else on the main thread before the next frame begins.
    static void Close(Ticket ticket, std::function<void()> publish = {});

    // Before a frame, on the main thread: waits until no local job is in flight and every web
    // job is done or has been waited for longer than `webBudget`, then runs what the closed
    // jobs publish. Gives up early, returning false, once `stop` says so (a signal); `stop`
    // is asked every 50 ms or so while waiting. Returns at once while the fence is off.
    static bool AwaitFrame(std::chrono::milliseconds webBudget, const std::function<bool()>& stop = {});

    // Jobs in flight now, of either kind (for tests and diagnostics).
    static int InFlight();

    static constexpr std::chrono::milliseconds kDefaultWebBudget{2000};
};

}  // namespace Pellor
