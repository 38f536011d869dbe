// HandleSingleton<T>: the base of every framework manager. One instance per T, made on
// first use under T's own lock, kept for the life of the process; safe to ask for from
// any thread. A finished instance is read without locking. Managers are engine objects,
// so scripts hold them like any other host object.
#pragma once

#include <atomic>
#include <mutex>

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

private:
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
    static inline std::atomic<T*> s_Instance{nullptr};
    static inline std::mutex s_LockHelper;
};

}  // namespace Varnix
