/*
 * Implements the released mark, the timed release and the transform helpers of a scene entity.
 * Marking an entity released destroys nothing: it sets a flag and, on the change from false to
 * true, advances an epoch counter. A timed release captures that epoch when it starts and compares
 * it after its wait, so a timer left over from an earlier use has no effect. The position,
 * rotation and hierarchy calls forward to the entity's transform or scene object.
 */
#include "resources/EntityObject.h"

#include <fmt/format.h>

#include "core/frame/FrameHandle.h"
#include "core/log/Debugger.h"
#include "core/settings/GlobalSettings.h"
#include "core/util/GHelper.h"
#include "engine/object/Log.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"

namespace Varnix {

// The epoch moves on the false-to-true edge alone, so marking twice counts once and clearing the
// mark counts nothing. A timer started at epoch 3 finds 4 after a release, even if the mark has
// since been cleared for a new use.
void EntityObject::setIsReleased(bool released) {
    if (released && !m_IsReleased) ++m_ReleaseEpoch;
    m_IsReleased = released;
}

// Reads as inactive when there is no scene object.
bool EntityObject::isActive() const { return sceneObject() && sceneObject()->activeSelf(); }

void EntityObject::setIsActive(bool active) {
    if (sceneObject()) sceneObject()->SetActive(active);
}

// Marks first, then cancels the pending timer, zeroing the field before the removal call so that
// the entity no longer holds the handle while that call runs. Calling setIsReleased(true) directly
// leaves the routine waiting; the epoch test then ends it without effect.
void EntityObject::Release() {
    setIsReleased(true);
    if (m_TimeReleaseHandle != 0) {
        int handle = m_TimeReleaseHandle;
        m_TimeReleaseHandle = 0;
        FrameHandle::VX_RemoveCouroutine(handle, false);
    }
}

// Clamps the 64-bit instance id instead of truncating it: 3,000,000,000 comes back as
// 2,147,483,647, so ids above that limit all read the same.
int32_t EntityObject::id() const {
    uint64_t v = GetInstanceID();
    return v > static_cast<uint64_t>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(v);
}

// These accessors use transform() unchecked, so the entity must still have one.
Pellor::Vector3 EntityObject::position() const { return transform()->position(); }
void EntityObject::setPosition(Pellor::Vector3 v) { transform()->setPosition(v); }
Pellor::Vector3 EntityObject::euler() const { return transform()->eulerAngles(); }
void EntityObject::setEuler(Pellor::Vector3 v) { transform()->setEulerAngles(v); }
Pellor::Quaternion EntityObject::rotation() const { return transform()->rotation(); }
void EntityObject::setRotation(Pellor::Quaternion q) { transform()->setRotation(q); }
Pellor::Vector3 EntityObject::localPosition() const { return transform()->localPosition(); }
void EntityObject::setLocalPosition(Pellor::Vector3 v) { transform()->setLocalPosition(v); }
Pellor::Vector3 EntityObject::localEuler() const { return transform()->localEulerAngles(); }
void EntityObject::setLocalEuler(Pellor::Vector3 v) { transform()->setLocalEulerAngles(v); }
Pellor::Vector3 EntityObject::localScale() const { return transform()->localScale(); }
void EntityObject::setLocalScale(Pellor::Vector3 v) { transform()->setLocalScale(v); }
Pellor::Vector3 EntityObject::forward() const { return transform()->forward(); }
Pellor::Vector3 EntityObject::backward() const { return -transform()->forward(); }

// With normalized, the local position and rotation are zeroed after the reparenting, because they
// are relative to the new parent. Local scale is not reset here.
void EntityObject::VX_SetParent(Pellor::Transform* parent, bool normalized) {
    transform()->SetParent(parent, true);
    if (!normalized) return;
    transform()->setLocalPosition(Pellor::Vector3{});
    transform()->setLocalEulerAngles(Pellor::Vector3{});
}

void EntityObject::VX_SetLayer(int32_t value, bool withChild) {
    if (withChild)
        GHelper::VX_BatchSetLayer(sceneObject(), value);
    else
        sceneObject()->setLayer(value);
}

void EntityObject::VX_SetTag(const std::string& value) { sceneObject()->setTag(value); }

// An empty path means the entity's own object. An empty component name or a path that leads to no
// child logs a warning and gives null.
Pellor::Component* EntityObject::VX_GetComponent(const std::string& path, const std::string& componentName) {
    if (componentName.empty()) {
        Debugger::VX_Warn(fmt::format("GetChildComponent Failed With path[{0}] Component[{1}]", path, componentName));
        return nullptr;
    }
    Pellor::Transform* at = path.empty() ? transform() : transform()->Find(path);
    if (!at) {
        Debugger::VX_Warn(fmt::format("GetChildComponent Failed, Component[{0}] Not Found, No Child At path[{1}]",
                                      componentName, path));
        return nullptr;
    }
    return at->sceneObject()->GetComponent(std::string_view(componentName));
}

// Static and given a checked Ref, because the entity may be destroyed during the wait. The handle
// comes in a shared int: its value is known only when registration returns, after the routine's
// arguments are fixed.
Pellor::Routine EntityObject::CoTimedRelease(Pellor::Ref<EntityObject> self, float time, uint32_t epoch,
                                             std::shared_ptr<int> handle) {
    co_await Pellor::Seconds{time};
    EntityObject* e = self.Get();
    if (!e) co_return;
    // A later timed release may have stored its own handle here; that one must stay so that
    // Release can still cancel it.
    if (e->m_TimeReleaseHandle == *handle) e->m_TimeReleaseHandle = 0;
    // Only the hand-out that asked for it: an entity released (and perhaps handed out again)
    // meanwhile is left alone, though the routine still ends as usual.
    if (e->m_ReleaseEpoch == epoch && !e->m_IsReleased) e->setIsReleased(true);
}

// A second call does not cancel the first timer. Without a release in between both carry the same
// epoch, so the shorter wait decides: after calls with 5 and then 2 seconds, the second marks the
// entity and the first finds the epoch moved on.
void EntityObject::VX_TimedRelease(float time) {
    auto handle = std::make_shared<int>(0);
    *handle = FrameHandle::VX_AddCoroutine(
        CoTimedRelease(Pellor::Ref<EntityObject>(this), time, m_ReleaseEpoch, handle), false);
    m_TimeReleaseHandle = *handle;
}

void EntityObject::OnDestroy() {
    if (!m_IsReleased && !GlobalSettings::IsApplicationQuit())
        Pellor::Log::Error(fmt::format("Entity Object[{0}] has been destory with no release state", componentName()));
}

void EntityObject::Describe(Pellor::Class<EntityObject>& c) {
    c.Base<Pellor::Behaviour>()
        .Implements<IEntityHnadle, IReleasable>()
        .Module("Varnix")
        .Property<&EntityObject::entityName, &EntityObject::setEntityName>("name")
        .Property<&EntityObject::eLayer, &EntityObject::setELayer>("eLayer")
        .Property<&EntityObject::isReleased, &EntityObject::setIsReleased>("isReleased")
        .Property<&EntityObject::isActive, &EntityObject::setIsActive>("isActive")
        .Property<&EntityObject::timeStamp, &EntityObject::setTimeStamp>("timeStamp")
        .Property<&EntityObject::id>("id")
        .Property<&EntityObject::position, &EntityObject::setPosition>("position")
        .Property<&EntityObject::euler, &EntityObject::setEuler>("euler")
        .Property<&EntityObject::rotation, &EntityObject::setRotation>("rotation")
        .Property<&EntityObject::localPosition, &EntityObject::setLocalPosition>("localPosition")
        .Property<&EntityObject::localEuler, &EntityObject::setLocalEuler>("localEuler")
        .Property<&EntityObject::localScale, &EntityObject::setLocalScale>("localScale")
        .Property<&EntityObject::forward>("forward")
        .Property<&EntityObject::backward>("backward")
        .Method<&EntityObject::VX_SetActive>("SetActive")
        .Method<static_cast<void (EntityObject::*)(Pellor::Transform*)>(&EntityObject::VX_SetParent)>("SetParent")
        .Method<static_cast<void (EntityObject::*)(Pellor::Transform*, bool)>(&EntityObject::VX_SetParent)>("SetParent")
        .Method<&EntityObject::VX_SetLayer>("SetLayer")
        .Method<&EntityObject::VX_SetTag>("SetTag")
        .Method<&EntityObject::VX_GetComponent>("GetComponent")
        .Method<&EntityObject::VX_TimedRelease>("TimedRelease")
        .Method<&EntityObject::Release>("Release");
}
PELLOR_DEFINE_CLASS(EntityObject)

}  // namespace Varnix
