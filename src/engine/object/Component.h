// Component: a part of a scene object; Behaviour: a component with hooks and routines.
// Components are owned by their scene object, which the Scene owns; hold a Ref<T>.
//
// Hooks: wake (once, at the first effective activation, after authored fields are set),
// enable and disable (on a real change only), start (once, before the first frame call),
// frame, fixed and late calls, destroying (before the tree is marked), destroy, parent / children / size / canvas
// changed, and trigger enter and exit. A class pays only for the frame hooks it overrides: its description finds them.
// Every call into a behaviour is guarded.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

#include "engine/object/Class.h"
#include "engine/routine/Routine.h"

namespace Pellor {

class SceneObject;
class Transform;
class Collider;

class Component : public Object {
    PELLOR_CLASS(Component)
public:
    Component() = default;
    ~Component() override;
    // Valid while the component lives; never keep it across a wait or a script call.
    SceneObject* sceneObject() const { return m_Owner; }
    Transform* transform() const;
    // A component's name is its object's.
    const std::string& componentName() const;
    void setComponentName(std::string n);
    const std::string& tag() const;
    bool CompareTag(std::string_view t) const;
    template <typename T>
    T* GetComponent() const;
    // The template loader has set the authored fields (parents first): derived values follow.
    virtual void OnAuthored() {}

protected:
    friend class SceneObject;
    friend class Scene;
    // Called once the component is attached, before wake.
    virtual void OnAttached() {}
    SceneObject* m_Owner = nullptr;
};

class Behaviour : public Component {
    PELLOR_CLASS(Behaviour)
public:
    enum Hook : uint32_t {
        HookUpdate = 1u << 0,
        HookFixedUpdate = 1u << 1,
        HookLateUpdate = 1u << 2,
        HookParentChanged = 1u << 3,
        HookChildrenChanged = 1u << 4,
        HookSizeChanged = 1u << 5,
        HookCanvasChanged = 1u << 6,
        HookTrigger = 1u << 7,
        HookDestroying = 1u << 8,
    };

    bool enabled() const { return m_Enabled; }
    void setEnabled(bool e);
    // Enabled, and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

    // Routines on this behaviour stop when it is deactivated or destroyed.
    RoutineId StartRoutine(Routine r);
    void StopRoutine(RoutineId id) { Routines::Stop(id); }
    void StopAllRoutines() { Routines::StopAllOf(this); }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDestroy() {}
    // Destroy() was asked for its object or one above it, and nothing below is marked yet:
    // the one moment at which a behaviour can move a child it only borrows (a pooled
    // entity) out of the doomed tree.
    virtual void OnDestroying() {}
    virtual void OnTransformParentChanged() {}
    virtual void OnTransformChildrenChanged() {}
    virtual void OnRectTransformDimensionsChange() {}
    virtual void OnCanvasHierarchyChanged() {}
    virtual void OnTriggerEnter(Collider* other) {}
    virtual void OnTriggerExit(Collider* other) {}

    template <typename T>
    static constexpr uint32_t HookMaskOf() {
        uint32_t m = 0;
        if (!std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>) m |= HookUpdate;
        if (!std::is_same_v<decltype(&T::FixedUpdate), void (Behaviour::*)()>) m |= HookFixedUpdate;
        if (!std::is_same_v<decltype(&T::LateUpdate), void (Behaviour::*)()>) m |= HookLateUpdate;
        if (!std::is_same_v<decltype(&T::OnTransformParentChanged), void (Behaviour::*)()>) m |= HookParentChanged;
        if (!std::is_same_v<decltype(&T::OnTransformChildrenChanged), void (Behaviour::*)()>) m |= HookChildrenChanged;
        if (!std::is_same_v<decltype(&T::OnRectTransformDimensionsChange), void (Behaviour::*)()>) m |= HookSizeChanged;
        if (!std::is_same_v<decltype(&T::OnCanvasHierarchyChanged), void (Behaviour::*)()>) m |= HookCanvasChanged;
        if (!std::is_same_v<decltype(&T::OnTriggerEnter), void (Behaviour::*)(Collider*)> ||
            !std::is_same_v<decltype(&T::OnTriggerExit), void (Behaviour::*)(Collider*)>)
            m |= HookTrigger;
        if (!std::is_same_v<decltype(&T::OnDestroying), void (Behaviour::*)()>) m |= HookDestroying;
        return m;
    }

private:
    friend class Scene;
    friend class SceneObject;
    friend struct RoutineAccess;
    bool m_Enabled = true;
    bool m_Awoken = false;
    bool m_Started = false;
    bool m_IsEnabledNow = false;        // OnEnable ran and OnDisable has not
    int32_t m_Slots[3] = {-1, -1, -1};  // positions in the scene's update, fixed and late lists
    int32_t m_StartSlot = -1;
    RoutinePromise* m_Routines = nullptr;
};

struct RoutineAccess {
    static RoutinePromise*& Head(Behaviour& b) { return b.m_Routines; }
};

}  // namespace Pellor

#include "engine/object/SceneObject.h"
