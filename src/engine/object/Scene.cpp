/*
 * Creates, wakes, copies, calls and frees the scene's objects. Activation runs down the tree from
 * UpdateActive through SetActiveInHierarchy to Activate and Deactivate, which keep each
 * behaviour's place in the call lists and the start queue. Destroy marks and queues;
 * FlushDestroyed later makes the last calls through Retire and releases the memory. Hooks may
 * change the scene while it is being walked, so loops go by index, Ref handles are tested again
 * after calls, and removals from the call lists leave null holes that WalkList closes.
 */
#include "engine/object/Scene.h"

#include <algorithm>

#include "engine/object/Log.h"

namespace Pellor {

Scene& Scene::Get() {
    static Scene scene;
    return scene;
}

// The object comes back linked to neither a parent nor a root list; each caller does that next.
SceneObject* Scene::NewObject(std::string name, const ClassInfo& transformClass) {
    auto obj = std::make_unique<SceneObject>();
    SceneObject* o = obj.get();
    o->setName(std::move(name));
    // Lets Free find the object's place in m_Objects without a search.
    o->m_SceneIndex = m_Objects.size();
    m_Objects.push_back(std::move(obj));
    Object* t = transformClass.Create();
    auto* tr = dynamic_cast<Transform*>(t);
    // A class that does not make a Transform is replaced by a plain one, so m_Transform is set for
    // every object.
    if (!tr) {
        delete t;
        tr = new Transform();
    }
    tr->m_Owner = o;
    o->m_Transform = tr;
    o->m_Components.push_back(tr);
    tr->OnAttached();
    return o;
}

SceneObject* Scene::CreateObject(std::string name, Transform* parent) {
    return CreateObject(std::move(name), Transform::StaticClass(), parent);
}

SceneObject* Scene::CreateObject(std::string name, const ClassInfo& transformClass, Transform* parent) {
    SceneObject* o = NewObject(std::move(name), transformClass);
    // A parent already marked for destruction is refused and the object becomes a root, so it is
    // not freed along with that parent.
    if (parent && !parent->IsDestroying()) {
        o->m_Transform->m_Parent = parent;
        parent->m_Children.push_back(o->m_Transform);
        // Set directly, without a walk: components added later are woken by AddComponent, which
        // reads this flag.
        o->m_ActiveInHierarchy = parent->sceneObject()->activeInHierarchy();
        ChildrenChanged(parent);
    } else {
        AddRoot(o->m_Transform);
        o->m_ActiveInHierarchy = true;
    }
    return o;
}

SceneObject* Scene::CreateHiddenRoot(std::string name, const ClassInfo& transformClass) {
    SceneObject* o = NewObject(std::move(name), transformClass);
    o->m_Hidden = true;
    // Objects created below take this false from their parent, and SetActiveInHierarchy cannot
    // turn it true while m_Hidden is set, so the tree stays asleep.
    o->m_ActiveInHierarchy = false;
    m_HiddenRoots.push_back(o->m_Transform);
    return o;
}

void Scene::AddRoot(Transform* t) {
    if (t->sceneObject()->m_Hidden)
        m_HiddenRoots.push_back(t);
    else
        m_Roots.push_back(t);
}

void Scene::RemoveRoot(Transform* t) {
    auto& list = t->sceneObject()->m_Hidden ? m_HiddenRoots : m_Roots;
    auto it = std::find(list.begin(), list.end(), t);
    if (it != list.end()) list.erase(it);
}

// ---- activation -------------------------------------------------------------------------------

void Scene::Guard(Behaviour* b, void (Behaviour::*hook)(), const char* what) {
    // An exception ends only the hook that threw it; the walk that made the call goes on with the
    // next behaviour.
    try {
        (b->*hook)();
    } catch (...) {
        Log::Exception(what);
    }
}

void Scene::Activate(Component* c) {
    auto* b = dynamic_cast<Behaviour*>(c);
    if (!b) {
        for (auto& l : m_Listeners)
            if (l.enabled) l.enabled(c);
        return;
    }
    // Awake may lead to the behaviour being freed, so the handle is tested before b is touched
    // again.
    Ref<Behaviour> ref(b);
    // Awake runs even when m_Enabled is false, as that is tested only afterwards. The flag is set
    // before the call so that a nested activation does not run it twice.
    if (!b->m_Awoken) {
        b->m_Awoken = true;
        Guard(b, &Behaviour::Awake, "Awake");
        if (!ref) return;
    }
    // Everything is read after Awake, which may have disabled, deactivated or destroyed the
    // behaviour. The m_IsEnabledNow test also stops a second OnEnable when a nested call has
    // enabled it already.
    if (b->m_Enabled && !b->m_IsEnabledNow && b->m_Owner->activeInHierarchy() && !b->m_Destroying) {
        b->m_IsEnabledNow = true;
        UpdateLists(b);
        // A slot of -1 means not queued. A behaviour disabled before its Start gives up its slot
        // in UpdateLists and is queued afresh here when it is enabled again; one that has started
        // is not queued again.
        if (!b->m_Started && b->m_StartSlot < 0) {
            b->m_StartSlot = static_cast<int32_t>(m_StartQueue.size());
            m_StartQueue.push_back(b);
        }
        for (auto& l : m_Listeners)
            if (l.enabled) l.enabled(c);
        Guard(b, &Behaviour::OnEnable, "OnEnable");
    }
}

void Scene::Deactivate(Component* c) {
    auto* b = dynamic_cast<Behaviour*>(c);
    if (!b) {
        for (auto& l : m_Listeners)
            if (l.disabled) l.disabled(c);
        return;
    }
    if (!b->m_IsEnabledNow) return;
    // Cleared first, because UpdateLists reads it to decide on removal, and because a nested
    // Deactivate from OnDisable then returns at the test above.
    b->m_IsEnabledNow = false;
    UpdateLists(b);
    b->StopAllRoutines();
    for (auto& l : m_Listeners)
        if (l.disabled) l.disabled(c);
    Guard(b, &Behaviour::OnDisable, "OnDisable");
}

// Puts the behaviour into, or takes it out of, the call lists its class uses.
void Scene::UpdateLists(Behaviour* b) {
    // The order must match the indexes of m_Lists and m_Slots, which RunUpdate, RunFixedUpdate and
    // RunLateUpdate pass to WalkList as 0, 1 and 2.
    static constexpr uint32_t kBits[3] = {Behaviour::HookUpdate, Behaviour::HookFixedUpdate, Behaviour::HookLateUpdate};
    uint32_t hooks = b->GetClass().hooks();
    for (int i = 0; i < 3; ++i) {
        bool want = b->m_IsEnabledNow && (hooks & kBits[i]);
        int32_t& slot = b->m_Slots[i];
        if (want && slot < 0) {
            slot = static_cast<int32_t>(m_Lists[i].size());
            m_Lists[i].push_back(b);
        } else if (!want && slot >= 0) {
            // Erasing would shift the entries whose positions other behaviours hold as slots, and
            // could upset a walk under way. Taking B out of A, B, C leaves A, null, C, and C keeps
            // slot 2.
            m_Lists[i][static_cast<size_t>(slot)] = nullptr;  // compacted after the walk
            slot = -1;
        }
    }
    if (!b->m_IsEnabledNow && b->m_StartSlot >= 0) {
        m_StartQueue[static_cast<size_t>(b->m_StartSlot)] = nullptr;
        b->m_StartSlot = -1;
        // Holes at the tail go at once (the start walk reads the size afresh), so a pooled
        // object handed out and taken back many times between frames does not grow the queue.
        while (!m_StartQueue.empty() && !m_StartQueue.back()) m_StartQueue.pop_back();
    }
}

void Scene::UpdateActive(SceneObject& o) {
    Transform* p = o.m_Transform->m_Parent;
    bool effective = o.m_ActiveSelf && !o.m_Hidden && (!p || p->sceneObject()->activeInHierarchy());
    SetActiveInHierarchy(o, effective);
}

void Scene::SetActiveInHierarchy(SceneObject& o, bool active) {
    // An object under construction must not wake before its fields are set, and a destroyed one
    // gets its last calls from Retire instead.
    if (o.m_Constructing || o.m_Destroying) return;
    // The parent's state is combined with the object's own: under an active parent, a child whose
    // m_ActiveSelf is false gets false here and hands false on to its children.
    bool now = active && o.m_ActiveSelf && !o.m_Hidden;
    Ref<SceneObject> ref(&o);
    if (now != o.m_ActiveInHierarchy) {
        o.m_ActiveInHierarchy = now;
        // A behaviour's hook may add or remove components: walk by position.
        for (size_t i = 0; i < o.m_Components.size() && ref; ++i) {
            Component* c = o.m_Components[i];
            if (c->m_Destroying) continue;
            if (now)
                Activate(c);
            else
                Deactivate(c);
        }
    }
    if (!ref) return;
    // Children are visited even when this object's state did not change; each compares for itself,
    // so an unchanged one calls no hooks.
    for (size_t i = 0; i < o.m_Transform->m_Children.size() && ref; ++i)
        SetActiveInHierarchy(*o.m_Transform->m_Children[i]->sceneObject(), now);
}

void Scene::CallHook(SceneObject& o, uint32_t hook, void (Behaviour::*fn)()) {
    for (size_t i = 0; i < o.m_Components.size(); ++i) {
        auto* b = dynamic_cast<Behaviour*>(o.m_Components[i]);
        if (b && b->m_IsEnabledNow && (b->GetClass().hooks() & hook)) Guard(b, fn, "hierarchy hook");
    }
}

void Scene::HierarchyChanged(Transform* t, Transform* oldParent) {
    SceneObject& o = *t->sceneObject();
    // Activation is settled before the hooks because CallHook skips behaviours that are not
    // enabled: an object moved under an inactive parent is disabled first and hears no parent
    // change.
    if (!o.m_Constructing) UpdateActive(o);
    CallHook(o, Behaviour::HookParentChanged, &Behaviour::OnTransformParentChanged);
    if (oldParent) ChildrenChanged(oldParent);
    if (t->m_Parent) ChildrenChanged(t->m_Parent);
}

void Scene::SizeChanged(Transform* t) {
    CallHook(*t->sceneObject(), Behaviour::HookSizeChanged, &Behaviour::OnRectTransformDimensionsChange);
}

void Scene::ChildrenChanged(Transform* parent) {
    CallHook(*parent->sceneObject(), Behaviour::HookChildrenChanged, &Behaviour::OnTransformChildrenChanged);
}

// ---- instantiation --------------------------------------------------------------------------------

void Scene::CloneInto(const SceneObject& src, SceneObject& dst, std::unordered_map<const Object*, Object*>& map) {
    // Each original is recorded with its copy, so that Instantiate can afterwards turn references
    // to the one into references to the other.
    map[&src] = &dst;
    dst.m_Tag = src.m_Tag;
    dst.m_Layer = src.m_Layer;
    dst.m_ActiveSelf = src.m_ActiveSelf;
    const Transform& st = *src.m_Transform;
    Transform& dt = *dst.m_Transform;
    map[&st] = &dt;
    dt.m_LocalPosition = st.m_LocalPosition;
    dt.m_LocalRotation = st.m_LocalRotation;
    dt.m_LocalScale = st.m_LocalScale;
    dt.m_EulerHint = st.m_EulerHint;
    dt.m_EulerHintValid = st.m_EulerHintValid;
    for (const FieldInfo* f : st.GetClass().AllAuthoredFields())
        f->copy(f->declaringClass->Cast(&dt), f->declaringClass->Cast(const_cast<Transform*>(&st)), *f);
    for (Component* sc : src.m_Components) {
        // NewObject has already made the copy's transform, and a component on its way out is not
        // worth a copy.
        if (sc == src.m_Transform || sc->m_Destroying) continue;
        const ClassInfo& cls = sc->GetClass();
        Object* made = cls.Create();
        auto* dc = dynamic_cast<Component*>(made);
        if (!dc) {
            delete made;
            continue;
        }
        dc->m_Owner = &dst;
        dst.m_Components.push_back(dc);
        // The copy was created from the source's own class, so if the source is a Behaviour the
        // copy is one too and needs no dynamic cast.
        if (auto* sb = dynamic_cast<Behaviour*>(sc)) static_cast<Behaviour*>(dc)->m_Enabled = sb->m_Enabled;
        // Fields are filled before OnAttached, so it finds the copied values, though references
        // are not remapped until the whole tree exists.
        for (const FieldInfo* f : cls.AllAuthoredFields())
            f->copy(f->declaringClass->Cast(dc), f->declaringClass->Cast(sc), *f);
        dc->OnAttached();
        map[sc] = dc;
    }
    for (Transform* sct : st.m_Children) {
        if (sct->sceneObject()->m_Destroying) continue;
        SceneObject* child = NewObject(sct->sceneObject()->name(), sct->GetClass());
        // Set before the recursion, so that neither AddComponent nor SetActiveInHierarchy wakes
        // anything in a half-built child.
        child->m_Constructing = true;
        child->m_Transform->m_Parent = &dt;
        dt.m_Children.push_back(child->m_Transform);
        CloneInto(*sct->sceneObject(), *child, map);
    }
}

SceneObject* Scene::Instantiate(const SceneObject& original, Transform* parent, bool worldPositionStays) {
    if (original.m_Destroying) return nullptr;
    std::unordered_map<const Object*, Object*> map;
    SceneObject* root = NewObject(original.name(), original.m_Transform->GetClass());
    root->m_Constructing = true;
    CloneInto(original, *root, map);
    // References inside the copied tree now point at the copy.
    RemapContext ctx{&map};
    // Runs only when the whole tree is copied, since a field on the root may refer to a child
    // cloned after it.
    for (auto& [src, dst] : map) {
        auto* c = dynamic_cast<Component*>(dst);
        if (!c) continue;
        for (const FieldInfo* f : c->GetClass().AllAuthoredFields()) f->remap(f->declaringClass->Cast(c), ctx, *f);
    }
    Transform* rt = root->m_Transform;
    Vector3 wp = original.m_Transform->position();
    Quaternion wr = original.m_Transform->rotation();
    if (parent && !parent->IsDestroying()) {
        rt->m_Parent = parent;
        parent->m_Children.push_back(rt);
    } else {
        AddRoot(rt);
    }
    // Otherwise the copied local values apply under the new parent. Without rotation or scale, an
    // original at world x 5 with local x 2 lands at x 12 under a parent at x 10; with the flag set
    // it stays at 5.
    if (worldPositionStays) {
        rt->setRotation(wr);
        rt->setPosition(wp);
    }
    // Fields are set: the copy may wake, top down.
    std::vector<SceneObject*> stack{root};
    // The mark is cleared in the whole tree before anything wakes, because SetActiveInHierarchy
    // turns back at an object still under construction and would leave its branch asleep.
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        o->m_Constructing = false;
        for (Transform* c : o->m_Transform->m_Children) stack.push_back(c->sceneObject());
    }
    // Forced to false so that UpdateActive sees a change and wakes the components when the copy
    // turns out active.
    root->m_ActiveInHierarchy = false;
    // If a hook leads to the copy being freed, this handle empties and the caller gets null.
    Ref<SceneObject> ref(root);
    UpdateActive(*root);
    if (ref && parent) ChildrenChanged(parent);
    return ref.Get();
}

// ---- destruction ----------------------------------------------------------------------------------

void Scene::MarkDestroying(SceneObject& o) {
    if (o.m_Destroying) return;
    // Calls stop at once; OnDisable and OnDestroy run when the object is freed.
    for (Component* c : o.m_Components) {
        c->m_Destroying = true;
        if (auto* b = dynamic_cast<Behaviour*>(c)) {
            if (b->m_IsEnabledNow) {
                b->m_IsEnabledNow = false;  // out of the lists; OnDisable still runs at the flush
                UpdateLists(b);
                b->m_IsEnabledNow = true;
                b->StopAllRoutines();
            }
        }
    }
    o.m_Destroying = true;
    for (Transform* c : o.m_Transform->m_Children) MarkDestroying(*c->sceneObject());
}

// Behaviours below `root` that override OnDestroying hear of it before anything is marked.
// They may reparent, release or destroy anything; each hears once, even when a hook destroys
// the same tree again.
void Scene::AnnounceDestroy(SceneObject& root) {
    if (m_Clearing) return;
    // The behaviours are gathered in full before the first call, because a hook that reparents
    // would change the child lists being walked.
    std::vector<Ref<Behaviour>> heard;
    std::vector<SceneObject*> stack{&root};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        for (Component* c : o->m_Components)
            if (!c->m_Destroying && (c->GetClass().hooks() & Behaviour::HookDestroying))
                if (auto* b = dynamic_cast<Behaviour*>(c);
                    b && std::find(m_Hearing.begin(), m_Hearing.end(), b) == m_Hearing.end())
                    heard.emplace_back(b);
        for (Transform* t : o->m_Transform->m_Children) stack.push_back(t->sceneObject());
    }
    if (heard.empty()) return;
    // m_Hearing works as a stack: if this call adds two entries at mark 0 and a hook destroys
    // another tree with one more, the nested call starts at mark 2 and trims back to 2.
    size_t mark = m_Hearing.size();
    for (const Ref<Behaviour>& r : heard) m_Hearing.push_back(r.Get());
    for (const Ref<Behaviour>& r : heard)
        if (Behaviour* b = r.Get(); b && !b->IsDestroying()) Guard(b, &Behaviour::OnDestroying, "OnDestroying");
    m_Hearing.resize(mark);
}

void Scene::Destroy(Object* object) {
    if (!object || object->IsDestroying()) return;
    if (auto* o = dynamic_cast<SceneObject*>(object)) {
        Ref<SceneObject> keep(o);
        AnnounceDestroy(*o);
        if (!keep || o->IsDestroying()) return;  // a hook destroyed it already
        MarkDestroying(*o);
        // Only the top object is queued; Free works its way down to the children, which are marked
        // already.
        m_Doomed.emplace_back(o);
        return;
    }
    auto* c = dynamic_cast<Component*>(object);
    if (!c || dynamic_cast<Transform*>(c)) {
        if (c) Destroy(c->sceneObject());  // destroying a transform destroys its object
        return;
    }
    c->m_Destroying = true;
    if (auto* b = dynamic_cast<Behaviour*>(c); b && b->m_IsEnabledNow) {
        // The flag is down only while UpdateLists takes the behaviour out, then goes up again so
        // that Retire knows OnDisable is still owed.
        b->m_IsEnabledNow = false;
        UpdateLists(b);
        b->m_IsEnabledNow = true;
        b->StopAllRoutines();
    }
    m_Doomed.emplace_back(c);
}

// A component's last calls before it is freed: disable (when it was enabled), then destroy
// (when it woke); engine systems hear that it is gone.
void Scene::Retire(Component* c, bool active) {
    auto* b = dynamic_cast<Behaviour*>(c);
    if (!b) {
        // A plain component keeps no enabled flag of its own, so the caller says whether it was
        // active.
        if (active)
            for (auto& l : m_Listeners)
                if (l.disabled) l.disabled(c);
        return;
    }
    if (b->m_IsEnabledNow) {
        b->m_IsEnabledNow = false;
        UpdateLists(b);
        for (auto& l : m_Listeners)
            if (l.disabled) l.disabled(c);
        Guard(b, &Behaviour::OnDisable, "OnDisable");
    }
    // Comes after OnDisable, so that a routine started there is ended too.
    b->StopAllRoutines();
    // A behaviour that never woke gets no OnDestroy.
    if (b->m_Awoken) Guard(b, &Behaviour::OnDestroy, "OnDestroy");
}

void Scene::Free(SceneObject* o) {
    // Children first, each with its behaviours' last calls.
    while (!o->m_Transform->m_Children.empty()) {
        Transform* c = o->m_Transform->m_Children.back();
        o->m_Transform->m_Children.pop_back();
        // With the link cleared, the child's own Free neither searches this list nor sends this
        // object a children-changed call.
        c->m_Parent = nullptr;
        Free(c->sceneObject());
    }
    // A last hook may add components: walk by position.
    for (size_t i = 0; i < o->m_Components.size(); ++i) Retire(o->m_Components[i], o->m_ActiveInHierarchy);
    Transform* t = o->m_Transform;
    if (t->m_Parent) {
        auto& s = t->m_Parent->m_Children;
        auto it = std::find(s.begin(), s.end(), t);
        if (it != s.end()) s.erase(it);
        ChildrenChanged(t->m_Parent);
        t->m_Parent = nullptr;
    } else {
        RemoveRoot(t);
    }
    size_t i = o->m_SceneIndex;
    // Taken out of the table but kept alive until the function returns, when the destructor frees
    // the components.
    std::unique_ptr<SceneObject> owned = std::move(m_Objects[i]);
    // The last object fills the gap: freeing index 1 of 5 moves the object at 4 to 1 and updates
    // its index. The order of m_Objects is therefore not kept.
    if (i + 1 != m_Objects.size()) {
        m_Objects[i] = std::move(m_Objects.back());
        m_Objects[i]->m_SceneIndex = i;
    }
    m_Objects.pop_back();
}

void Scene::FlushDestroyed() {
    // OnDestroy may destroy more: loop until nothing is left.
    while (!m_Doomed.empty()) {
        // The batch is swapped out because hooks add to m_Doomed, which would disturb a loop over
        // it; additions are handled in the next round.
        std::vector<Ref<Object>> doomed;
        doomed.swap(m_Doomed);
        for (Ref<Object>& r : doomed) {
            Object* obj = r.Get();
            if (!obj) continue;
            if (auto* o = dynamic_cast<SceneObject*>(obj)) {
                Free(o);
                continue;
            }
            auto* c = static_cast<Component*>(obj);
            Retire(c, c->m_Owner && c->m_Owner->activeInHierarchy());
            if (!r) continue;
            // Unlinked before the delete, since the owner's destructor deletes whatever is still
            // in its list.
            if (c->m_Owner) c->m_Owner->RemoveComponent(c);
            delete c;
        }
    }
}

void Scene::Clear() {
    // Everything goes: nothing is announced, so no hook moves an object between the roots.
    m_Clearing = true;
    for (Transform* r : m_Roots) Destroy(r->sceneObject());
    for (Transform* r : m_HiddenRoots) Destroy(r->sceneObject());
    FlushDestroyed();
    m_Clearing = false;
    for (auto& l : m_Lists) l.clear();
    m_StartQueue.clear();
}

// ---- behaviour calls --------------------------------------------------------------------------------

void Scene::RunStarts() {
    // Starts may enable more behaviours, whose starts run in the same call.
    for (size_t i = 0; i < m_StartQueue.size(); ++i) {
        Behaviour* b = m_StartQueue[i];
        if (!b) continue;
        // Queue entry, slot and flag are settled before the call, so a Start that disables and
        // enables its own behaviour does not queue it again.
        m_StartQueue[i] = nullptr;
        b->m_StartSlot = -1;
        b->m_Started = true;
        Guard(b, &Behaviour::Start, "Start");
    }
    m_StartQueue.clear();
}

void Scene::WalkList(int index, void (Behaviour::*fn)()) {
    std::vector<Behaviour*>& list = m_Lists[index];
    size_t n = list.size();  // those added during the walk wait for the next frame
    // Indexing survives a hook that adds to the list and so moves its storage; an iterator would
    // not.
    for (size_t i = 0; i < n; ++i)
        if (Behaviour* b = list[i]) Guard(b, fn, "a frame call");
    // Close the holes left by removals, keeping the order.
    size_t w = 0;
    // Covers the full size, not n, so that behaviours added during the walk are kept. A, null, C,
    // D becomes A, C, D with slots 0, 1 and 2.
    for (size_t i = 0; i < list.size(); ++i)
        if (Behaviour* b = list[i]) {
            list[w] = b;
            b->m_Slots[index] = static_cast<int32_t>(w);
            ++w;
        }
    list.resize(w);
}

void Scene::RunUpdate() { WalkList(0, &Behaviour::Update); }
void Scene::RunFixedUpdate() { WalkList(1, &Behaviour::FixedUpdate); }
void Scene::RunLateUpdate() { WalkList(2, &Behaviour::LateUpdate); }

}  // namespace Pellor
