#include "update/UpgradeThread.h"

#include "core/log/Debugger.h"

namespace Varnix {

bool UpgradeThread::VX_start(INVOKE_VOID func) {
    if (m_bIsRunning.load(std::memory_order_acquire)) return false;
    VX_join();
    m_VoidFunc = std::move(func);
    m_bIsRunning.store(true, std::memory_order_release);
    m_Thread = std::thread([this] { VX_thread_run(); });
    return true;
}

bool UpgradeThread::VX_start(INVOKE_PARAM func, std::any e) {
    // One job per worker: a second start would lose the running thread.
    if (m_bIsRunning.load(std::memory_order_acquire)) return false;
    VX_join();
    m_ParamFunc = std::move(func);
    m_Param = std::move(e);
    m_bIsRunning.store(true, std::memory_order_release);
    m_Thread = std::thread([this] { VX_thread_run(); });
    return true;
}

void UpgradeThread::VX_thread_run() {
    int32_t code = RET_EXCEPTION;
    try {
        code = m_VoidFunc ? m_VoidFunc() : m_ParamFunc ? m_ParamFunc(std::move(m_Param)) : 0;
    } catch (const std::exception& e) {
        Debugger::VX_Exception(e);
    } catch (...) {
        Debugger::VX_Exception();
    }
    m_VoidFunc = nullptr;
    m_ParamFunc = nullptr;
    m_Param.reset();
    m_RetCode.store(code, std::memory_order_release);
    m_bIsRunning.store(false, std::memory_order_release);
}

Pellor::Routine UpgradeThread::VX_check_run_end() {
    while (isRunning()) co_await Pellor::NextFrame{};
}

void UpgradeThread::VX_join() {
    if (m_Thread.joinable() && m_Thread.get_id() != std::this_thread::get_id()) m_Thread.join();
}

}  // namespace Varnix
