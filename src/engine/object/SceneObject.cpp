/*
 * Keeps an object's components and answers lookups among them and through the tree of transforms.
 * The object owns its components by raw pointer, while waking and deferred destruction are left to
 * Scene, which SetActive and AddComponent call. Component lookups pass over those already marked
 * for destruction, and searches up or down the tree follow the transforms' links. Describe
 * registers the members that the reflected class exposes.
 */
#include "engine/object/SceneObject.h"

#include <algorithm>

#include "engine/object/Log.h"
#include "engine/object/Scene.h"

namespace Pellor {

SceneObject::SceneObject() = default;

// No scene hooks are called from here; Scene::Free makes those calls before it lets the object go.
SceneObject::~SceneObject() {
    // Components go first, the transform last, in reverse order of adding.
    for (auto it = m_Components.rbegin(); it != m_Components.rend(); ++it) delete *it;
}

// Scene sets m_Hidden on the hidden root itself, so a descendant has to look upward for its
// answer.
bool SceneObject::isHidden() const {
    for (const Transform* t = m_Transform; t; t = t->parent())
        if (t->sceneObject()->m_Hidden) return true;
    return false;
}

void SceneObject::setLayer(int l) {
    if (l < 0 || l > 31) {
        Log::Error("a layer must lie between 0 and 31");
        return;
    }
    // Counts real changes only: setting the present layer again leaves the counter alone.
    if (m_Layer != l) ++s_LayerWrites;
    m_Layer = l;
}

void SceneObject::SetActive(bool active) {
    if (m_ActiveSelf == active || m_Destroying) return;
    m_ActiveSelf = active;
    // The own flag is not enough to wake the object: under an inactive parent it stays asleep
    // until that parent becomes active.
    Scene::Get().UpdateActive(*this);
}

Component* SceneObject::AddComponent(const ClassInfo& cls) {
    if (m_Destroying || !cls.canCreate()) return nullptr;
    Object* o = cls.Create();
    auto* c = dynamic_cast<Component*>(o);
    if (!c) {
        delete o;
        return nullptr;
    }
    if (dynamic_cast<Transform*>(c) && m_Transform) {
        delete c;  // an object has one transform
        return nullptr;
    }
    c->m_Owner = this;
    m_Components.push_back(c);
    c->OnAttached();
    // Comes last, when the owner and the list entry are set, because Awake and OnEnable run inside
    // this call. On an inactive or half-built object the component sleeps until
    // SetActiveInHierarchy reaches it.
    if (m_ActiveInHierarchy && !m_Constructing) Scene::Get().Activate(c);
    return c;
}

// Only unlinks: the caller must delete the component, as Scene::FlushDestroyed does. One that is
// not in the list is ignored.
void SceneObject::RemoveComponent(Component* c) {
    auto it = std::find(m_Components.begin(), m_Components.end(), c);
    if (it != m_Components.end()) m_Components.erase(it);
}

Component* SceneObject::GetComponent(const ClassInfo& cls) const {
    // Among several matches the one added first wins.
    for (Component* c : m_Components)
        if (!c->IsDestroying() && c->GetClass().IsA(cls)) return c;
    return nullptr;
}

Component* SceneObject::GetComponent(std::string_view typeName) const {
    const ClassInfo* cls = ClassRegistry::Find(typeName);
    return cls ? GetComponent(*cls) : nullptr;
}

Component* SceneObject::GetComponentInChildren(const ClassInfo& cls, bool includeInactive) const {
    // The whole branch is skipped, since nothing below an inactive object is active.
    if (!includeInactive && !m_ActiveInHierarchy) return nullptr;
    if (Component* c = GetComponent(cls)) return c;
    for (Transform* t : m_Transform->children())
        if (Component* c = t->sceneObject()->GetComponentInChildren(cls, includeInactive)) return c;
    return nullptr;
}

Component* SceneObject::GetComponentInParent(const ClassInfo& cls, bool includeInactive) const {
    for (const Transform* t = m_Transform; t; t = t->parent()) {
        const SceneObject* o = t->sceneObject();
        // Goes on upward rather than giving up, because an inactive object can still have an
        // active parent.
        if (!includeInactive && !o->m_ActiveInHierarchy) continue;
        if (Component* c = o->GetComponent(cls)) return c;
    }
    return nullptr;
}

void SceneObject::GetComponentsInChildren(const ClassInfo& cls, bool includeInactive,
                                          std::vector<Component*>& out) const {
    // Matches are appended to what out already holds, an object's own before its children's.
    if (!includeInactive && !m_ActiveInHierarchy) return;
    for (Component* c : m_Components)
        if (!c->IsDestroying() && c->GetClass().IsA(cls)) out.push_back(c);
    for (Transform* t : m_Transform->children()) t->sceneObject()->GetComponentsInChildren(cls, includeInactive, out);
}

namespace {
SceneObject* FindActive(Transform* t, std::string_view name) {
    SceneObject* o = t->sceneObject();
    // An inactive or doomed object hides its whole branch from the search by name.
    if (!o->activeInHierarchy() || o->IsDestroying()) return nullptr;
    if (o->name() == name) return o;
    for (Transform* c : t->children())
        if (SceneObject* f = FindActive(c, name)) return f;
    return nullptr;
}
}  // namespace

SceneObject* SceneObject::Find(std::string_view path) {
    if (path.empty()) return nullptr;
    size_t slash = path.find('/');
    if (slash == std::string_view::npos) {
        for (Transform* r : Scene::Get().roots())
            if (SceneObject* f = FindActive(r, path)) return f;
        return nullptr;
    }
    // Root/Arm/Hand splits into the root's name, Root, and Arm/Hand, which goes to that root's
    // transform to resolve.
    std::string_view head = path.substr(0, slash), rest = path.substr(slash + 1);
    if (head.empty()) return Find(rest);  // a leading slash names a root
    for (Transform* r : Scene::Get().roots()) {
        if (r->sceneObject()->name() != head) continue;
        // Roots may share a name, so a miss under one moves on to the next. A path such as Root/
        // leaves nothing after the slash and means the root itself.
        Transform* t = rest.empty() ? r : r->Find(rest);
        if (t && t->sceneObject()->activeInHierarchy() && !t->sceneObject()->IsDestroying()) return t->sceneObject();
    }
    return nullptr;
}

// activeSelf is registered with a getter alone; it changes through SetActive, which updates the
// activation of the tree as well. The cast on GetComponent picks the overload that takes a type
// name.
void SceneObject::Describe(Class<SceneObject>& c) {
    c.Property<&SceneObject::name, &SceneObject::setName>("name")
        .Property<&SceneObject::layer, &SceneObject::setLayer>("layer")
        .Property<&SceneObject::tag, &SceneObject::setTag>("tag")
        .Property<&SceneObject::activeSelf>("activeSelf")
        .Property<&SceneObject::activeInHierarchy>("activeInHierarchy")
        .Property<&SceneObject::transform>("transform")
        .Method<&SceneObject::SetActive>("SetActive")
        .Method<&SceneObject::CompareTag>("CompareTag")
        .Method<static_cast<Component* (SceneObject::*)(std::string_view) const>(&SceneObject::GetComponent)>(
            "GetComponent")
        .Method<&SceneObject::Find>("Find");
}
PELLOR_DEFINE_CLASS(SceneObject)

}  // namespace Pellor
