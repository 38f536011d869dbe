/*
 * Runs one job on its own thread and hands its return code to the frames that poll. A start raises
 * the running flag and opens a ticket before the thread exists; the worker runs the job and closes
 * the ticket with a closure that publishes the result. That closure holds the shared status, not
 * this object.
 */
#include "update/UpgradeThread.h"

#include "core/log/Debugger.h"
#include "engine/object/PendingWork.h"

namespace Varnix {

bool UpgradeThread::VX_start(INVOKE_VOID func) {
    if (isRunning()) return false;
    // An ended job leaves its thread joinable, and assigning over a joinable std::thread
    // terminates the program.
    VX_join();
    m_VoidFunc = std::move(func);
    m_Status->running.store(true, std::memory_order_release);
    m_Ticket = Pellor::PendingWork::Open();
    m_Thread = std::thread([this] { VX_thread_run(); });
    return true;
}

bool UpgradeThread::VX_start(INVOKE_PARAM func, std::any e) {
    // One job per worker: a second start would lose the running thread.
    if (isRunning()) return false;
    VX_join();
    m_ParamFunc = std::move(func);
    m_Param = std::move(e);
    m_Status->running.store(true, std::memory_order_release);
    m_Ticket = Pellor::PendingWork::Open();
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
    Pellor::PendingWork::Close(m_Ticket, [status = m_Status, code] {
        // Stored before the flag drops, so whoever sees running false also reads this job's code.
        status->retCode.store(code, std::memory_order_release);
        status->running.store(false, std::memory_order_release);
    });
}

Pellor::Routine UpgradeThread::VX_check_run_end() {
    while (isRunning()) co_await Pellor::NextFrame{};
}

void UpgradeThread::VX_join() {
    if (m_Thread.joinable() && m_Thread.get_id() != std::this_thread::get_id()) m_Thread.join();
}

}  // namespace Varnix
