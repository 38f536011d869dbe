// FrameHandle: the registry of managers and dispatcher of the engine's lifecycle calls,
// the main-thread call queue, and the tracked routines that the framework and the scripts
// start and stop by integer handle. Managers stay registered for the life of the process;
// registration order is dispatch order. Everything here is main-thread state but the call
// queue, which any thread may append to.
#pragma once

#include <functional>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/frame/Lifecycle.h"
#include "engine/routine/Routine.h"

namespace Varnix {

using DelegateVoid = std::function<void()>;

class FrameHandle {
    PELLOR_INTERFACE(FrameHandle)
public:
    static void VX_AddHandle(IFrameHandle* handle);
    static void VX_RemoveHandle(IFrameHandle* handle);
    // Starts the routine on the main behaviour; returns its handle (from 1, never reused).
    // Its end is announced as message 2000 with [1, id] unless blockEvent.
    static int VX_AddCoroutine(Pellor::Routine method, bool blockEvent);
    // Stops a running tracked routine; announced as [2, id] unless blockEvent.
    static void VX_RemoveCouroutine(int id, bool blockEvent);
    // Any thread: runs the callback on the main thread at the start of the next frame update.
    static void VX_CallMethod(DelegateVoid method);

    static void VX_OnStart();
    static void VX_OnUpdate();
    static void VX_OnSecondUpdate();
    static void VX_OnFixedUpdate();
    static void VX_OnSyncUpdate();
    static void VX_OnLateUpdate();
    static void OnGUI();
    static void OnApplicationPause(bool state);
    static void VX_OnReset();
    static void OnApplicationQuit();

    static inline bool ActiveSyncUpdate = true;

    // Tests: how many handles and routines are held.
    static size_t HandleCount() { return s_ListHandle.size(); }
    static bool IsTracked(int id) { return s_CoroutineMap.count(id) != 0; }

private:
    struct Entry {
        IFrameHandle* handle;
        IOnStart* start;
        IOnUpdate* update;
        IOnSecnodUpdate* second;
        IOnFixedUpdate* fixed;
        IOnSyncUpdate* sync;
        IOnLateUpdate* late;
        IOnGUI* gui;
        IOnApplicationPause* pause;
        IOnApplicationQuit* quit;
        IOnReset* reset;
    };
    static int CoroutineUID() { return ++m_UID; }
    static Pellor::Routine VX_InvokeCorotine(int id, Pellor::Routine method, bool blockEvent);
    static void VX_PollingCallMethods();
    template <typename F>
    static void Dispatch(F f);

    static inline std::vector<Entry> s_ListHandle;
    static inline std::unordered_set<IFrameHandle*> s_MapHandle;
    static inline std::mutex s_CallLock;
    static inline std::vector<DelegateVoid> s_CallMethod;
    static inline std::vector<DelegateVoid> s_CallDrain;
    static inline std::unordered_map<int, Pellor::RoutineId> s_CoroutineMap;
    static inline int m_UID = 0;
};

}  // namespace Varnix
