#include "core/frame/FrameHandle.h"

#include "core/frame/GameMain.h"
#include "core/log/Debugger.h"
#include "core/message/MessageSystem.h"
#include "engine/object/Time.h"

namespace Varnix {

void FrameHandle::VX_AddHandle(IFrameHandle* handle) {
    if (!handle || s_MapHandle.count(handle)) return;
    // Awake runs before the handle joins; a failure there leaves it unregistered.
    if (auto* a = dynamic_cast<IOnAwake*>(handle)) a->VX_OnAwake();
    s_ListHandle.push_back({handle, dynamic_cast<IOnStart*>(handle), dynamic_cast<IOnUpdate*>(handle),
                            dynamic_cast<IOnSecnodUpdate*>(handle), dynamic_cast<IOnFixedUpdate*>(handle),
                            dynamic_cast<IOnSyncUpdate*>(handle), dynamic_cast<IOnLateUpdate*>(handle),
                            dynamic_cast<IOnGUI*>(handle), dynamic_cast<IOnApplicationPause*>(handle),
                            dynamic_cast<IOnApplicationQuit*>(handle), dynamic_cast<IOnReset*>(handle)});
    s_MapHandle.insert(handle);
}

void FrameHandle::VX_RemoveHandle(IFrameHandle* handle) {
    if (!handle || !s_MapHandle.erase(handle)) return;
    for (auto& e : s_ListHandle)
        if (e.handle == handle) e = Entry{};  // an empty entry; the walk skips it
    std::erase_if(s_ListHandle, [](const Entry& e) { return e.handle == nullptr; });
}

// Walks by position, re-reading the length at every step. No guard: a failure ends the pass.
template <typename F>
void FrameHandle::Dispatch(F f) {
    for (size_t i = 0; i < s_ListHandle.size(); ++i)
        if (s_ListHandle[i].handle) f(s_ListHandle[i]);
}

void FrameHandle::VX_OnStart() {
    Dispatch([](Entry& e) {
        if (e.start) e.start->VX_OnStart();
    });
}

void FrameHandle::VX_OnUpdate() {
    VX_PollingCallMethods();
    Dispatch([](Entry& e) {
        if (e.update) e.update->VX_OnUpdate();
    });
}

void FrameHandle::VX_OnSecondUpdate() {
    int rate = std::max(Pellor::Time::targetFrameRate(), 1);
    if (Pellor::Time::frameCount % rate != 0) return;
    Dispatch([](Entry& e) {
        if (e.second) e.second->VX_OnSecnodUpdate();
    });
}

void FrameHandle::VX_OnFixedUpdate() {
    Dispatch([](Entry& e) {
        if (e.fixed) e.fixed->VX_OnFixedUpdate();
    });
}

void FrameHandle::VX_OnSyncUpdate() {
    if (!ActiveSyncUpdate) return;
    Dispatch([](Entry& e) {
        if (e.sync) e.sync->VX_OnSyncUpdate();
    });
}

void FrameHandle::VX_OnLateUpdate() {
    Dispatch([](Entry& e) {
        if (e.late) e.late->VX_OnLateUpdate();
    });
}

void FrameHandle::OnGUI() {
    Dispatch([](Entry& e) {
        if (e.gui) e.gui->OnGUI();
    });
}

void FrameHandle::OnApplicationPause(bool state) {
    Dispatch([state](Entry& e) {
        if (e.pause) e.pause->OnApplicationPause(state);
    });
}

void FrameHandle::VX_OnReset() {
    Dispatch([](Entry& e) {
        if (e.reset) e.reset->VX_OnReset();
    });
}

void FrameHandle::OnApplicationQuit() {
    Dispatch([](Entry& e) {
        if (e.quit) e.quit->OnApplicationQuit();
    });
}

// ---- main-thread call queue ---------------------------------------------------------------------------

void FrameHandle::VX_CallMethod(DelegateVoid method) {
    if (!method) return;
    std::lock_guard lock(s_CallLock);
    s_CallMethod.push_back(std::move(method));
}

void FrameHandle::VX_PollingCallMethods() {
    {
        std::lock_guard lock(s_CallLock);
        if (s_CallMethod.empty()) return;
        s_CallDrain.swap(s_CallMethod);  // both keep their storage: steady traffic allocates nothing
    }
    // Callbacks queued while these run wait for the next frame.
    for (size_t i = 0; i < s_CallDrain.size(); ++i) {
        try {
            s_CallDrain[i]();
        } catch (const std::exception& e) {
            Debugger::VX_Exception(e);
        } catch (...) {
            Debugger::VX_Exception();
        }
    }
    s_CallDrain.clear();
}

// ---- tracked routines -----------------------------------------------------------------------------------

int FrameHandle::VX_AddCoroutine(Pellor::Routine method, bool blockEvent) {
    int id = CoroutineUID();
    GameMain* main = GameMain::Instance();
    Pellor::Routines::Start(main, VX_InvokeCorotine(id, std::move(method), blockEvent));
    return id;
}

Pellor::Routine FrameHandle::VX_InvokeCorotine(int id, Pellor::Routine method, bool blockEvent) {
    // The handle is recorded before the routine's first step, so it may remove itself.
    bool failed = false;
    Pellor::RoutineId& slot = s_CoroutineMap[id];
    Pellor::Routines::Start(GameMain::Instance(), std::move(method), &slot, &failed);
    auto it = s_CoroutineMap.find(id);
    if (it == s_CoroutineMap.end()) co_return;  // removed, and announced, already
    Pellor::RoutineId running = it->second;
    int state = failed ? 2 : 1;
    try {
        co_await Pellor::WaitRoutine{running};  // one that has ended already still yields
    } catch (const std::exception& e) {
        Debugger::VX_Exception(e);  // a failing routine is logged, forgotten, announced as stopped
        state = 2;
    } catch (...) {
        Debugger::VX_Exception();
        state = 2;
    }
    if (!s_CoroutineMap.erase(id)) co_return;
    if (!blockEvent) MessageSystem::VX_GetInstance()->VX_Send(DefineEvent::E_COROUTINE_STATE, {state, id});
}

void FrameHandle::VX_RemoveCouroutine(int id, bool blockEvent) {
    auto it = s_CoroutineMap.find(id);
    if (it == s_CoroutineMap.end()) return;
    Pellor::RoutineId running = it->second;
    s_CoroutineMap.erase(it);
    // The wrapper waiting for it is stopped with it, so it never announces [1, id].
    Pellor::Routines::Stop(running);
    if (!blockEvent) MessageSystem::VX_GetInstance()->VX_Send(DefineEvent::E_COROUTINE_STATE, {2, id});
}

void FrameHandle::Describe(Pellor::Class<FrameHandle>& c) {
    c.Module("Varnix").Method<&FrameHandle::VX_RemoveCouroutine>("RemoveCouroutine");
}
PELLOR_DEFINE_CLASS(FrameHandle)

}  // namespace Varnix
