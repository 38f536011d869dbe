// SceneObject: a named, tagged, layered object of the scene with its own and its effective
// active flag, a transform and its components. The Scene owns every scene object; others
// hold Ref<SceneObject>.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/Class.h"
#include "engine/object/Component.h"

namespace Pellor {

class Component;
class Transform;

class SceneObject : public Object {
    PELLOR_CLASS(SceneObject)
public:
    SceneObject();
    ~SceneObject() override;

    const std::string& tag() const { return m_Tag; }
    void setTag(std::string t) { m_Tag = std::move(t); }
    bool CompareTag(std::string_view t) const { return m_Tag == t; }  // case-sensitive
    int layer() const { return m_Layer; }
    void setLayer(int l);  // 0..31; other values are refused
    // Counts layer changes of all objects, so that what filters by layer can tell when to
    // look again.
    static uint64_t layerWrites() { return s_LayerWrites; }
    bool activeSelf() const { return m_ActiveSelf; }
    bool activeInHierarchy() const { return m_ActiveInHierarchy; }
    void SetActive(bool active);
    Transform* transform() const { return m_Transform; }
    // True for the objects of a template's hidden tree (Scene::CreateHiddenRoot).
    bool isHidden() const;

    // Adds a component; on an active object its wake and enable run inside this call.
    Component* AddComponent(const ClassInfo& cls);
    template <typename T>
    T* AddComponent() {
        return static_cast<T*>(AddComponent(T::StaticClass()));
    }
    const std::vector<Component*>& components() const { return m_Components; }

    // Lookup by class or interface (its ClassInfo), by type name, or by C++ type.
    Component* GetComponent(const ClassInfo& cls) const;
    Component* GetComponent(std::string_view typeName) const;
    template <typename T>
    T* GetComponent() const {
        for (Component* c : m_Components)
            if (T* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }
    // Depth first, self included.
    Component* GetComponentInChildren(const ClassInfo& cls, bool includeInactive = false) const;
    Component* GetComponentInParent(const ClassInfo& cls, bool includeInactive = false) const;
    void GetComponentsInChildren(const ClassInfo& cls, bool includeInactive, std::vector<Component*>& out) const;
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    T* GetComponentInParent(bool includeInactive = false) const;
    template <typename T>
    void GetComponentsInChildren(bool includeInactive, std::vector<T*>& out) const;

    // An active object by name, or by a slash path from a root ("UI Root/views/shop").
    static SceneObject* Find(std::string_view nameOrPath);

private:
    friend class Scene;
    friend class Transform;
    void RemoveComponent(Component* c);
    std::string m_Tag = "Untagged";
    int m_Layer = 0;
    static inline uint64_t s_LayerWrites = 0;
    bool m_ActiveSelf = true;
    bool m_ActiveInHierarchy = false;
    bool m_Constructing = false;  // being instantiated: fields not yet set, nothing wakes
    bool m_Hidden = false;        // a hidden root: never active, not copied by Instantiate
    Transform* m_Transform = nullptr;
    std::vector<Component*> m_Components;  // owned; [0] is the transform
    size_t m_SceneIndex = 0;
};

}  // namespace Pellor

namespace Pellor {
template <typename T>
T* Component::GetComponent() const {
    return m_Owner ? m_Owner->GetComponent<T>() : nullptr;
}
}  // namespace Pellor

#include "engine/object/Transform.h"
