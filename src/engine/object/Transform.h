// Transform: placement and hierarchy of a scene object. Left-handed, y up, +z forward;
// Euler angles in degrees, applied z, x, y, read back in [0, 360). World values are
// cached and recomputed when a local value up the chain changes.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/object/Component.h"

namespace Pellor {

class Transform : public Component {
    PELLOR_CLASS(Transform)
public:
    Transform* parent() const { return m_Parent; }
    const std::vector<Transform*>& children() const { return m_Children; }
    int childCount() const { return static_cast<int>(m_Children.size()); }
    Transform* GetChild(int index) const;
    Transform* root() const;
    // A descendant by name or slash path ("a/b"); null when absent.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* other) const;

    // Appends last under the new parent (null: a root). Keeps the world placement when
    // asked, else the local one. Refuses cycles (returns false).
    bool SetParent(Transform* parent, bool worldPositionStays = true);
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

    Vector3 localPosition() const { return m_LocalPosition; }
    virtual void setLocalPosition(Vector3 p);
    Quaternion localRotation() const { return m_LocalRotation; }
    void setLocalRotation(Quaternion q);
    Vector3 localScale() const { return m_LocalScale; }
    void setLocalScale(Vector3 s);
    Vector3 localEulerAngles() const;
    void setLocalEulerAngles(Vector3 e);

    Vector3 position() const;
    void setPosition(Vector3 p);
    Quaternion rotation() const;
    void setRotation(Quaternion q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(Vector3 e) { setRotation(Quaternion::Euler(e)); }
    Vector3 lossyScale() const;

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    void setForward(Vector3 f) { setRotation(Quaternion::LookRotation(f)); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }

    const Matrix4x4& localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }
    Vector3 TransformPoint(Vector3 p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
    Vector3 InverseTransformPoint(Vector3 p) const { return worldToLocalMatrix().MultiplyPoint3x4(p); }
    Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }
    Vector3 TransformVector(Vector3 v) const { return localToWorldMatrix().MultiplyVector(v); }

    void Translate(Vector3 d, bool world = false);
    void Rotate(Vector3 euler, bool world = false);
    void LookAt(Vector3 target, Vector3 up = Vector3::up());

    // Subclasses (the UI's rectangles) hear of parent changes.
    virtual void OnParentChanged() {}

    // Counts the placements that became stale anywhere: a system that mirrors world
    // placements (physics) reads them again only when this moved.
    static uint64_t worldWrites() { return s_WorldWrites; }
    // A system that mirrors this placement (a physics body) watches it: each time its
    // placement goes stale it is listed once in `staleWatched`, which the system empties
    // when it reads the placements again. So that system reads only what moved.
    void AddWatch() { ++m_Watchers; }
    void RemoveWatch() {
        if (m_Watchers > 0) --m_Watchers;
    }
    static std::vector<Ref<Transform>>& staleWatched() { return s_StaleWatched; }

protected:
    void MarkDirty();
    Vector3 m_LocalPosition;
    Quaternion m_LocalRotation;
    Vector3 m_LocalScale{1, 1, 1};

private:
    friend class SceneObject;
    friend class Scene;
    Transform* m_Parent = nullptr;
    std::vector<Transform*> m_Children;
    mutable Matrix4x4 m_World;
    mutable bool m_WorldDirty = true;
    // The Euler angles last written, returned while the rotation is unchanged, so that
    // reading, changing one angle and writing back is stable.
    Vector3 m_EulerHint;
    bool m_EulerHintValid = false;
    static inline uint64_t s_WorldWrites = 0;
    uint32_t m_Watchers = 0;
    static inline std::vector<Ref<Transform>> s_StaleWatched;
};

}  // namespace Pellor

namespace Pellor {
template <typename T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !m_ActiveInHierarchy) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* c : m_Transform->children())
        if (T* t = c->sceneObject()->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}
template <typename T>
T* SceneObject::GetComponentInParent(bool includeInactive) const {
    for (const Transform* t = m_Transform; t; t = t->parent()) {
        const SceneObject* o = t->sceneObject();
        if (!includeInactive && !o->m_ActiveInHierarchy) continue;
        if (T* c = o->GetComponent<T>()) return c;
    }
    return nullptr;
}
template <typename T>
void SceneObject::GetComponentsInChildren(bool includeInactive, std::vector<T*>& out) const {
    if (!includeInactive && !m_ActiveInHierarchy) return;
    for (Component* c : m_Components)
        if (T* t = dynamic_cast<T*>(c)) out.push_back(t);
    for (Transform* c : m_Transform->children()) c->sceneObject()->GetComponentsInChildren<T>(includeInactive, out);
}
}  // namespace Pellor
