// UpgradeThread: the worker of one hot-update job (an install or a package job). The
// routine that starts the job owns it, polls it once per frame and drops it after reading
// the result; dropping it joins the thread, so no worker outlives its owner. The stepped
// player begins no frame while a job runs, and sees it ended from the frame after.
#pragma once

#include <any>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

#include "engine/routine/Routine.h"

namespace Varnix {

class UpgradeThread {
public:
    using INVOKE_VOID = std::function<int32_t()>;
    using INVOKE_PARAM = std::function<int32_t(std::any)>;
    // What a job that ended in an exception returns.
    static constexpr int32_t RET_EXCEPTION = -1001;

    UpgradeThread() = default;
    UpgradeThread(const UpgradeThread&) = delete;
    UpgradeThread& operator=(const UpgradeThread&) = delete;
    ~UpgradeThread() { VX_join(); }

    // False, and nothing done, while a job runs.
    bool VX_start(INVOKE_VOID func);
    bool VX_start(INVOKE_PARAM func, std::any e);
    // Ends at the first frame at which the job no longer runs (at once when none ran).
    Pellor::Routine VX_check_run_end();
    bool isRunning() const { return m_Status->running.load(std::memory_order_acquire); }
    int32_t retcode() const { return m_Status->retCode.load(std::memory_order_acquire); }
    // Waits for the job to end (quit).
    void VX_join();

private:
    void VX_thread_run();
    INVOKE_VOID m_VoidFunc;
    INVOKE_PARAM m_ParamFunc;
    // What the frames see of the job. Shared with what the job's end publishes, which the
    // stepped player runs between frames, maybe after this worker is gone.
    struct Status {
        std::atomic<bool> running{false};
        std::atomic<int32_t> retCode{0};
    };
    std::shared_ptr<Status> m_Status = std::make_shared<Status>();
    uint64_t m_Ticket = 0;  // the job's pending-work ticket
    std::any m_Param;
    std::thread m_Thread;
};

}  // namespace Varnix
