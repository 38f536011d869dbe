// HandleSingleton<T>: the base of every framework manager. One instance per T, made on
// first use under T's own lock, kept for the life of the process; safe to ask for from
// any thread. A finished instance is read without locking. Managers are engine objects,
// so scripts hold them like any other host object.
#pragma once

#include <atomic>
#include <mutex>
#include <utility>

#include "core/frame/Lifecycle.h"
#include "engine/object/Object.h"

namespace Varnix {

template <typename T>
class HandleSingleton : public Pellor::Object, public IFrameHandle {
public:
    static T* VX_GetInstance() {
        T* p = s_Instance.load(std::memory_order_acquire);
        if (p) return p;
        std::unique_lock lock(s_LockHelper);
        p = s_Instance.load(std::memory_order_relaxed);
        if (!p) {
            p = new T();  // a failing constructor leaves the slot empty for the next try
            static_cast<HandleSingleton*>(p)->OnInstanced();
            s_Instance.store(p, std::memory_order_release);
        }
        return p;
    }

protected:
    HandleSingleton() = default;
    // Runs once, after the instance's members are set up and before it is handed out.
    virtual void OnInstanced() {}
    // True at the first call only. The registry wakes a manager once; a script may call its
    // OnAwake again, which then does what a second wake-up from the registry would: nothing.
    bool VX_FirstAwake() { return !std::exchange(m_Awoken, true); }

private:
    bool m_Awoken = false;
    static inline std::atomic<T*> s_Instance{nullptr};
    static inline std::mutex s_LockHelper;
};

// The same lazily made instance, without the hook and without the registry's role.
template <typename T>
class Singleton {
public:
    static T* VX_GetInstance() {
        T* p = s_Instance.load(std::memory_order_acquire);
        if (p) return p;
        std::unique_lock lock(s_LockHelper);
        p = s_Instance.load(std::memory_order_relaxed);
        if (!p) {
            p = new T();
            s_Instance.store(p, std::memory_order_release);
        }
        return p;
    }

private:
    bool m_Awoken = false;
    static inline std::atomic<T*> s_Instance{nullptr};
    static inline std::mutex s_LockHelper;
};

}  // namespace Varnix
