// PoolHandle<T>: a process-wide stack of up to 256 idle handles of type T (the rich-text
// handles of the user interface), handed out by Create and taken back by VX_Recover. The
// stack owns the idle handles; a handle handed out belongs to its user until recovered.
// Main thread only.
#pragma once

#include <string>
#include <string_view>

#include "core/collections/ContainerLog.h"
#include "core/collections/TStack.h"
#include "core/collections/TypeName.h"

namespace Varnix {

template <typename T>
class PoolHandle {
public:
    static int Count() { return Pool().Count(); }

    // An idle handle, or a new one. The label belongs to the caller's UI, not to the pool.
    static T* Create(std::string_view label) {
        T* handle = Pool().Pop();
        return handle ? handle : new T();
    }

    // A handle already idle is logged and not taken again; on a full stack the warning is
    // logged and the handle freed.
    static void VX_Recover(T* handle) {
        if (handle && Pool().CheckInStack(handle)) {
            ContainerLog::ReleasedTwice();
            return;
        }
        if (!Pool().Push(handle)) delete handle;
    }

    static void VX_Clear() {
        while (Pool().Count() > 0) delete Pool().Pop();
    }

    static std::string VX_ToInformation() { return ContainerLog::PoolHandleInformation(TypeFullName<T>(), Count()); }

    // Never destroyed, so that a recovery from another static's destructor stays safe.
    static TStack<T*>& Pool() {
        static auto* pool = new TStack<T*>(256);
        return *pool;
    }
};

}  // namespace Varnix
