/*
 * Describes the lifecycle interfaces to the engine's class system, all under the module name
 * "Varnix". Each Describe function fills in its interface's class record, and the
 * PELLOR_DEFINE_CLASS lines at the end name the same interfaces once more. A new interface needs
 * both parts here as well as its declaration in the header.
 */
#include "core/frame/Lifecycle.h"

namespace Varnix {

using Pellor::Class;

// A pure marker: it has no operation to describe, only its module.
void IFrameHandle::Describe(Class<IFrameHandle>& c) { c.Module("Varnix"); }
void IOnAwake::Describe(Class<IOnAwake>& c) { c.Module("Varnix").Method<&IOnAwake::VX_OnAwake>("OnAwake"); }
void IOnStart::Describe(Class<IOnStart>& c) { c.Module("Varnix").Method<&IOnStart::VX_OnStart>("OnStart"); }
void IOnUpdate::Describe(Class<IOnUpdate>& c) { c.Module("Varnix").Method<&IOnUpdate::VX_OnUpdate>("OnUpdate"); }
void IOnSecnodUpdate::Describe(Class<IOnSecnodUpdate>& c) {
    // The described name is spelled like the C++ one, so callers that look it up by name must use
    // "OnSecnodUpdate" exactly.
    c.Module("Varnix").Method<&IOnSecnodUpdate::VX_OnSecnodUpdate>("OnSecnodUpdate");
}
void IOnFixedUpdate::Describe(Class<IOnFixedUpdate>& c) {
    c.Module("Varnix").Method<&IOnFixedUpdate::VX_OnFixedUpdate>("OnFixedUpdate");
}
void IOnSyncUpdate::Describe(Class<IOnSyncUpdate>& c) {
    c.Module("Varnix").Method<&IOnSyncUpdate::VX_OnSyncUpdate>("OnSyncUpdate");
}
void IOnLateUpdate::Describe(Class<IOnLateUpdate>& c) {
    c.Module("Varnix").Method<&IOnLateUpdate::VX_OnLateUpdate>("OnLateUpdate");
}
// Only the module is given, so OnGUI is not described as a callable method; IOnClick below is
// treated the same way.
void IOnGUI::Describe(Class<IOnGUI>& c) { c.Module("Varnix"); }
void IOnApplicationPause::Describe(Class<IOnApplicationPause>& c) {
    c.Module("Varnix").Method<&IOnApplicationPause::OnApplicationPause>("OnApplicationPause");
}
void IOnApplicationQuit::Describe(Class<IOnApplicationQuit>& c) {
    c.Module("Varnix").Method<&IOnApplicationQuit::OnApplicationQuit>("OnApplicationQuit");
}
void IOnReset::Describe(Class<IOnReset>& c) { c.Module("Varnix").Method<&IOnReset::VX_OnReset>("OnReset"); }
void IOnDestroyed::Describe(Class<IOnDestroyed>& c) {
    c.Module("Varnix").Method<&IOnDestroyed::VX_OnDestroyed>("OnDestroyed");
}
void IOnClick::Describe(Class<IOnClick>& c) { c.Module("Varnix"); }

PELLOR_DEFINE_CLASS(IFrameHandle)
PELLOR_DEFINE_CLASS(IOnAwake)
PELLOR_DEFINE_CLASS(IOnStart)
PELLOR_DEFINE_CLASS(IOnUpdate)
PELLOR_DEFINE_CLASS(IOnSecnodUpdate)
PELLOR_DEFINE_CLASS(IOnFixedUpdate)
PELLOR_DEFINE_CLASS(IOnSyncUpdate)
PELLOR_DEFINE_CLASS(IOnLateUpdate)
PELLOR_DEFINE_CLASS(IOnGUI)
PELLOR_DEFINE_CLASS(IOnApplicationPause)
PELLOR_DEFINE_CLASS(IOnApplicationQuit)
PELLOR_DEFINE_CLASS(IOnReset)
PELLOR_DEFINE_CLASS(IOnDestroyed)
PELLOR_DEFINE_CLASS(IOnClick)

}  // namespace Varnix
