// The lifecycle interfaces: one operation each. Managers implement the ones they need;
// the registry (FrameHandle) tests every registered object for each of them. Entities and
// UI elements use the same interfaces through their own dispatchers.
#pragma once

#include "engine/object/Class.h"

namespace Pellor {
class PointerEventData;
}

namespace Varnix {

// Marker of everything the registry accepts.
class IFrameHandle {
public:
    virtual ~IFrameHandle() = default;
    PELLOR_INTERFACE(IFrameHandle)
};

#define VARNIX_LIFECYCLE(NAME, OP, ...)   \
    class NAME {                          \
    public:                               \
        virtual ~NAME() = default;        \
        virtual void OP(__VA_ARGS__) = 0; \
        PELLOR_INTERFACE(NAME)            \
    };

VARNIX_LIFECYCLE(IOnAwake, VX_OnAwake)
VARNIX_LIFECYCLE(IOnStart, VX_OnStart)
VARNIX_LIFECYCLE(IOnUpdate, VX_OnUpdate)
VARNIX_LIFECYCLE(IOnSecnodUpdate, VX_OnSecnodUpdate)
VARNIX_LIFECYCLE(IOnFixedUpdate, VX_OnFixedUpdate)
VARNIX_LIFECYCLE(IOnSyncUpdate, VX_OnSyncUpdate)
VARNIX_LIFECYCLE(IOnLateUpdate, VX_OnLateUpdate)
VARNIX_LIFECYCLE(IOnGUI, OnGUI)
VARNIX_LIFECYCLE(IOnApplicationPause, OnApplicationPause, bool state)
VARNIX_LIFECYCLE(IOnApplicationQuit, OnApplicationQuit)
VARNIX_LIFECYCLE(IOnReset, VX_OnReset)
// Called on a pooled entity just before the entity system destroys it.
VARNIX_LIFECYCLE(IOnDestroyed, VX_OnDestroyed)
// A click on a UI element, with its pointer event; part of the family, but nothing calls it.
VARNIX_LIFECYCLE(IOnClick, OnClick, Pellor::PointerEventData& eventData)
#undef VARNIX_LIFECYCLE

}  // namespace Varnix
