/*
 * Passes messages to the callbacks registered under an integer id. Sends go straight to Deliver,
 * while posts wait in m_ListMessages until VX_OnUpdate hands them over as a batch. m_Lock guards
 * only that queue; the listener table is used without a lock. VX_BeginSend, VX_PushParam and
 * VX_EndSend build up an argument list step by step and must run in that order on one thread,
 * because the stack is per thread.
 */
#include "core/message/MessageSystem.h"

#include <fmt/format.h>

#include "core/log/Debugger.h"
#include "core/settings/GlobalSettings.h"

namespace Varnix {

// The per-thread argument stack of VX_BeginSend / VX_PushParam / VX_EndSend.
thread_local Pellor::ValueList MessageSystem::m_ListSendStack;

int MessageSystem::VX_AddListener(int eventID, DelegateMessage method) {
    // Tokens start at 1, so 0 tells the caller that an empty callback was not registered.
    if (!method) return 0;
    int token = m_NextToken++;
    m_DicListeners[eventID].push_back({token, std::make_shared<DelegateMessage>(std::move(method))});
    return token;
}

// Drops every callback of the id, whoever added it.
void MessageSystem::VX_RemoveListener(int eventID) { m_DicListeners.erase(eventID); }

void MessageSystem::VX_RemoveListener(int eventID, int token) {
    auto it = m_DicListeners.find(eventID);
    if (it == m_DicListeners.end()) return;
    auto& list = it->second;
    // Searches from the back; the test comes before the decrement takes effect, so the unsigned
    // index does not run below 0 in the body.
    for (size_t i = list.size(); i-- > 0;)
        if (list[i].token == token) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            return;  // an emptied entry stays
        }
}

void MessageSystem::Deliver(int eventID, const MessageArgs& args, bool warn) {
    auto it = m_DicListeners.find(eventID);
    if (it == m_DicListeners.end() || it->second.empty()) {
        if (warn) Debugger::VX_Warn(fmt::format("No Listener[{0}] To Dispatch", eventID));
        return;
    }
    // No guard: a failing callback stops the rest and reaches the sender. Each callback is
    // held while it runs, since it may remove itself.
    size_t n = it->second.size();
    // n is taken before the first call, so a callback that keeps adding listeners for the same id
    // cannot make this loop endless.
    for (size_t i = 0; i < n; ++i) {
        // The list is looked up again for every call, because a callback may add or remove
        // listeners and so invalidate iterators and references taken earlier.
        auto found = m_DicListeners.find(eventID);
        if (found == m_DicListeners.end() || i >= found->second.size()) break;
        std::shared_ptr<DelegateMessage> fn = found->second[i].fn;
        (*fn)(args);
    }
}

void MessageSystem::VX_Send(int eventID) { Deliver(eventID, nullptr, true); }

void MessageSystem::VX_Send(int eventID, Pellor::ValueList args) {
    // All callbacks share one read-only argument array, so none of them can change what the next
    // one sees.
    Deliver(eventID, std::make_shared<const Pellor::ValueList>(std::move(args)), true);
}

void MessageSystem::VX_Send(int eventID, const MessageArgs& args) { Deliver(eventID, args, true); }

void MessageSystem::VX_Post(int eventID) {
    std::lock_guard lock(m_Lock);
    m_ListMessages.push_back({eventID, nullptr});
}

void MessageSystem::VX_Post(int eventID, Pellor::ValueList args) {
    // The array is built before the lock is taken, which keeps the allocation out of the locked
    // section.
    auto a = std::make_shared<const Pellor::ValueList>(std::move(args));
    std::lock_guard lock(m_Lock);
    m_ListMessages.push_back({eventID, std::move(a)});
}

// VX_EndSend leaves the stack filled, so without this call the parameters of the previous message
// would precede the new ones.
void MessageSystem::VX_BeginSend() { m_ListSendStack.clear(); }

void MessageSystem::VX_PushParam(Pellor::Value value) { m_ListSendStack.push_back(std::move(value)); }

void MessageSystem::VX_EndSend(int eventID) {
    // With no parameter pushed nothing is sent; a message without arguments goes through
    // VX_Send(eventID).
    if (m_ListSendStack.empty()) return;
    // Thanks to the copy, a listener can begin a send of its own without disturbing the arguments
    // being delivered.
    VX_Send(eventID, Pellor::ValueList(m_ListSendStack));  // a copy: the stack stays as it is
}

void MessageSystem::VX_OnUpdate() {
    {
        std::lock_guard lock(m_Lock);
        if (m_ListMessages.empty()) return;
        // The batch is taken out under the lock and delivered after its release, so listeners can
        // call VX_Post without blocking on the same mutex.
        m_Delivering.swap(m_ListMessages);
    }
    // Posts made during delivery wait for the next frame. A listener that fails is logged
    // and the rest of the batch is still delivered.
    for (size_t i = 0; i < m_Delivering.size(); ++i) {
        try {
            Deliver(m_Delivering[i].eventID, m_Delivering[i].args, false);
        } catch (const std::exception& e) {
            Debugger::VX_Exception(e);
        } catch (...) {
            Debugger::VX_Exception();
        }
    }
    // Emptying the batch matters for the next swap, which would otherwise put old messages back in
    // the queue.
    m_Delivering.clear();
}

// Discards posts not yet delivered and the calling thread's argument stack; registered listeners
// stay.
void MessageSystem::VX_OnReset() {
    {
        std::lock_guard lock(m_Lock);
        m_ListMessages.clear();
    }
    m_ListSendStack.clear();
}

void MessageSystem::VX_HandleNativeMessage(std::string_view msg) {
    if (msg.empty()) return;
    Debugger::VX_LogTag("Native Msg", msg);
    // Only the first semicolon separates: "E_X;a;b" gives the head "E_X" and the rest "a;b". A
    // text without one is logged and then ignored.
    size_t semi = msg.find(';');
    if (semi == std::string_view::npos) return;
    std::string head(msg.substr(0, semi)), rest(msg.substr(semi + 1));
    if (head.rfind("E_", 0) == 0) {
        VX_Send(DefineEvent::E_LUA, {head, rest});
    } else if (head == "NATIVE_INFO") {
        MsgDataStruct data;
        data.VX_SetTable(rest);
        GlobalSettings::VX_SetNativeInfo(std::move(data));
    } else if (head == "SDK_INFO") {
        MsgDataStruct data;
        data.VX_SetTable(rest);
        GlobalSettings::VX_SetSDKInfo(std::move(data));
    } else {
        Debugger::VX_Warn("Unknow External Message:" + head);
    }
}

void MessageSystem::Describe(Pellor::Class<MessageSystem>& c) {
    c.Module("Varnix").Implements<IOnUpdate, IOnReset>().Hidden();
}
PELLOR_DEFINE_CLASS(MessageSystem)

}  // namespace Varnix
