// Scene: owner of every scene object and component, the behaviour call lists, the start
// queue and deferred destruction. There is one scene; main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/object/SceneObject.h"

namespace Pellor {

class Behaviour;

class Scene {
public:
    static Scene& Get();

    // A new active root object with a transform (or the given transform class).
    SceneObject* CreateObject(std::string name, Transform* parent = nullptr);
    SceneObject* CreateObject(std::string name, const ClassInfo& transformClass, Transform* parent);
    // A root that is never active and that scene lookups skip: the tree a template asset
    // holds. Objects made under it never wake; Instantiate copies them into the scene.
    SceneObject* CreateHiddenRoot(std::string name, const ClassInfo& transformClass);
    // The visible roots; hidden ones are not among them.
    const std::vector<Transform*>& roots() const { return m_Roots; }
    size_t hiddenRootCount() const { return m_HiddenRoots.size(); }
    size_t objectCount() const { return m_Objects.size(); }

    // Deep copy of the object and its descendants, components and their authored fields
    // (nested records included); references into the copied tree point at the copy. The
    // copy wakes after its fields are set.
    SceneObject* Instantiate(const SceneObject& original, Transform* parent = nullptr, bool worldPositionStays = false);

    // Deferred to the end of the frame; the object stops receiving calls at once.
    void Destroy(Object* object);
    // Frees everything destroyed this frame. The frame loop calls it last.
    void FlushDestroyed();
    // Destroys every object now (process exit, tests).
    void Clear();

    // A rectangle's size changed: its object's behaviours hear of it.
    void SizeChanged(Transform* t);

    // The frame loop's calls into behaviours, in list order, each guarded.
    void RunStarts();
    void RunUpdate();
    void RunFixedUpdate();
    void RunLateUpdate();
    size_t behaviourCount(int list) const { return m_Lists[list].size(); }

    // Called for each component that becomes active/inactive or is destroyed, so that
    // engine systems (physics, rendering) can track their components.
    struct Listener {
        std::function<void(Component*)> enabled, disabled;
    };
    void AddListener(Listener l) { m_Listeners.push_back(std::move(l)); }

private:
    friend class SceneObject;
    friend class Transform;
    friend class Behaviour;
    Scene() = default;
    SceneObject* NewObject(std::string name, const ClassInfo& transformClass);
    void AddRoot(Transform* t);
    void RemoveRoot(Transform* t);
    // Effective activation changed: wake, enable, disable the object's behaviours.
    void Activate(Component* c);
    void Deactivate(Component* c);
    void UpdateLists(Behaviour* b);
    void UpdateActive(SceneObject& o);
    void SetActiveInHierarchy(SceneObject& o, bool active);
    void HierarchyChanged(Transform* t, Transform* oldParent);
    void ChildrenChanged(Transform* parent);
    void CallHook(SceneObject& o, uint32_t hook, void (Behaviour::*fn)());
    void MarkDestroying(SceneObject& o);
    void AnnounceDestroy(SceneObject& root);
    void WalkList(int index, void (Behaviour::*fn)());
    void Guard(Behaviour* b, void (Behaviour::*hook)(), const char* what);
    void Free(SceneObject* o);
    void Retire(Component* c, bool active);
    void CloneInto(const SceneObject& src, SceneObject& dst, std::unordered_map<const Object*, Object*>& map);

    std::vector<std::unique_ptr<SceneObject>> m_Objects;
    std::vector<Transform*> m_Roots;
    std::vector<Transform*> m_HiddenRoots;
    std::vector<Behaviour*> m_Lists[3];  // update, fixed, late; null entries are holes
    std::vector<Behaviour*> m_StartQueue;
    std::vector<Ref<Object>> m_Doomed;
    std::vector<Behaviour*> m_Hearing;  // behaviours whose OnDestroying calls are under way
    bool m_Clearing = false;
    std::vector<Listener> m_Listeners;
};

}  // namespace Pellor
