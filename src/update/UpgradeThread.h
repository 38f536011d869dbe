// UpgradeThread: the worker of one hot-update job (an install or a package job). The
// routine that starts the job owns it, polls it once per frame and drops it after reading
// the result; dropping it joins the thread, so no worker outlives its owner.
#pragma once

#include <any>
#include <atomic>
#include <cstdint>
#include <functional>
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
    bool isRunning() const { return m_bIsRunning.load(std::memory_order_acquire); }
    int32_t retcode() const { return m_RetCode.load(std::memory_order_acquire); }
    // Waits for the job to end (quit).
    void VX_join();

private:
    void VX_thread_run();
    INVOKE_VOID m_VoidFunc;
    INVOKE_PARAM m_ParamFunc;
    std::atomic<bool> m_bIsRunning{false};
    std::any m_Param;
    std::thread m_Thread;
    std::atomic<int32_t> m_RetCode{0};
};

}  // namespace Varnix
