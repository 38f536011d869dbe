/*
 * Keeps the transform tree and turns local placement into world placement on demand. The local
 * setters mark the transform and its descendants stale through MarkDirty, and localToWorldMatrix
 * later rebuilds stale matrices from the ancestors down. World setters convert through the parent
 * and end in the local setters, so they mark in the same way. Position comes from the cached
 * matrix, while rotation and lossyScale walk the parent chain on each call. Parentless transforms
 * are listed in the Scene's roots, which SetParent keeps in step with m_Parent.
 */
#include "engine/object/Transform.h"

#include <algorithm>
#include <cmath>

#include "engine/object/Scene.h"

namespace Pellor {

Transform* Transform::GetChild(int index) const {
    return index >= 0 && index < childCount() ? m_Children[static_cast<size_t>(index)] : nullptr;
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->m_Parent) t = t->m_Parent;
    return const_cast<Transform*>(t);
}

// Walks down one path segment at a time, taking the first child of that name that is not being
// destroyed; it does not go back to try a later sibling of the same name. Empty segments are
// skipped, so "a//b" equals "a/b".
Transform* Transform::Find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty() && t) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (part.empty()) continue;
        const Transform* next = nullptr;
        for (Transform* c : t->m_Children)
            if (c->sceneObject()->name() == part && !c->sceneObject()->IsDestroying()) {
                next = c;
                break;
            }
        t = next;
    }
    // Still at the start means the path held no names, as with "" or "/"; that counts as not
    // found.
    return const_cast<Transform*>(t == this ? nullptr : t);
}

bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->m_Parent)
        if (t == other) return true;
    return false;
}

bool Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == this || (parent && parent->IsChildOf(this))) return false;  // a cycle
    Vector3 wp;
    Quaternion wr;
    Vector3 ws;
    // World values are read before the relinking below, because they are computed through the
    // current parent.
    if (worldPositionStays) {
        wp = position();
        wr = rotation();
        ws = lossyScale();
    }
    Scene& scene = Scene::Get();
    Transform* old = m_Parent;
    if (old) {
        auto& siblings = old->m_Children;
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    } else {
        scene.RemoveRoot(this);
    }
    m_Parent = parent;
    if (parent)
        parent->m_Children.push_back(this);
    else
        scene.AddRoot(this);
    if (worldPositionStays) {
        setRotation(wr);
        setPosition(wp);
        Vector3 ps = parent ? parent->lossyScale() : Vector3::one();
        // Dividing by the parent's scale turns world scale back into local: world 6 under a parent
        // of 2 gives 3. On an axis where the parent is 0 the world value is stored undivided.
        auto div = [](float a, float b) { return b != 0 ? a / b : a; };
        setLocalScale({div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)});
    }
    // When the local placement is kept, no setter has run, so this is what drops the matrix
    // computed under the old parent.
    MarkDirty();
    OnParentChanged();
    scene.HierarchyChanged(this, old);
    return true;
}

int Transform::GetSiblingIndex() const {
    const auto& list = m_Parent ? m_Parent->m_Children : Scene::Get().roots();
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}

void Transform::SetSiblingIndex(int index) {
    auto& list = m_Parent ? m_Parent->m_Children : Scene::Get().m_Roots;
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    list.erase(it);
    // The index is the final position, counted with this transform already taken out: moving a to
    // 2 in [a, b, c] leaves [b, c], then gives [b, c, a]. Clamping lets callers pass any large
    // number for the end.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
    if (m_Parent) Scene::Get().ChildrenChanged(m_Parent);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

void Transform::MarkDirty() {
    // A dirty transform's descendants are dirty too: reading one cleans its ancestors.
    if (m_WorldDirty) return;
    // Only the change from clean to stale gets this far. Further writes before the next matrix
    // read return above, and reading rotation or lossyScale does not clean the flag.
    m_WorldDirty = true;
    ++s_WorldWrites;
    if (m_Watchers > 0) s_StaleWatched.emplace_back(this);
    for (Transform* c : m_Children) c->MarkDirty();
}

void Transform::setLocalPosition(Vector3 p) {
    m_LocalPosition = p;
    MarkDirty();
}

void Transform::setLocalRotation(Quaternion q) {
    m_LocalRotation = q.normalized();
    // The remembered angles belong to the rotation just replaced, so reads must derive them from
    // the quaternion again.
    m_EulerHintValid = false;
    MarkDirty();
}

void Transform::setLocalScale(Vector3 s) {
    m_LocalScale = s;
    MarkDirty();
}

Vector3 Transform::localEulerAngles() const {
    if (m_EulerHintValid) return m_EulerHint;
    return m_LocalRotation.eulerAngles();
}

void Transform::setLocalEulerAngles(Vector3 e) {
    m_LocalRotation = Quaternion::Euler(e);
    auto wrap = [](float v) {
        float r = std::fmod(v, 360.0f);
        if (r < 0) r += 360.0f;
        // -90 becomes 270. A tiny negative angle plus 360 can round to exactly 360.0f, which would
        // fall outside the range, so it becomes 0.
        return r >= 360.0f ? 0.0f : r;
    };
    m_EulerHint = {wrap(e.x), wrap(e.y), wrap(e.z)};
    m_EulerHintValid = std::isfinite(m_EulerHint.x) && std::isfinite(m_EulerHint.y) && std::isfinite(m_EulerHint.z);
    MarkDirty();
}

const Matrix4x4& Transform::localToWorldMatrix() const {
    if (m_WorldDirty) {
        Matrix4x4 local = Matrix4x4::TRS(m_LocalPosition, m_LocalRotation, m_LocalScale);
        // The recursion cleans each stale ancestor first and stops at the nearest clean one.
        m_World = m_Parent ? m_Parent->localToWorldMatrix() * local : local;
        m_WorldDirty = false;
    }
    return m_World;
}

Vector3 Transform::position() const {
    const Matrix4x4& m = localToWorldMatrix();
    return {m.at(0, 3), m.at(1, 3), m.at(2, 3)};
}

// Goes through the virtual setLocalPosition, so a subclass that overrides it sees world moves too.
void Transform::setPosition(Vector3 p) { setLocalPosition(m_Parent ? m_Parent->InverseTransformPoint(p) : p); }

Quaternion Transform::rotation() const {
    Quaternion q = m_LocalRotation;
    // Each ancestor multiplies from the left, as its rotation applies after those below it. Scale
    // never enters, unlike in the matrix.
    for (const Transform* t = m_Parent; t; t = t->m_Parent) q = t->m_LocalRotation * q;
    return q;
}

void Transform::setRotation(Quaternion q) {
    // World rotation is parent * local, so the parent's inverse on the left leaves the local part.
    setLocalRotation(m_Parent ? Quaternion::Inverse(m_Parent->rotation()) * q : q);
}

// Multiplies scales axis by axis and ignores rotation, so under a rotated, unevenly scaled chain
// it can differ from what the matrix does.
Vector3 Transform::lossyScale() const {
    Vector3 s = m_LocalScale;
    for (const Transform* t = m_Parent; t; t = t->m_Parent) s = Vector3::Scale(s, t->m_LocalScale);
    return s;
}

void Transform::Translate(Vector3 d, bool world) { setPosition(position() + (world ? d : TransformDirection(d))); }

void Transform::Rotate(Vector3 euler, bool world) {
    Quaternion r = Quaternion::Euler(euler);
    // A world turn is applied after the present rotation, from the left; a local one is applied
    // about the object's own axes, from the right.
    if (world)
        setRotation(r * rotation());
    else
        setLocalRotation(m_LocalRotation * r);
}

void Transform::LookAt(Vector3 target, Vector3 up) {
    Vector3 d = target - position();
    // A target at the transform's own position gives no direction, so the rotation is left alone.
    if (d.sqrMagnitude() > 0) setRotation(Quaternion::LookRotation(d, up));
}

void Transform::Describe(Class<Transform>& c) {
    c.Base<Component>()
        .Property<&Transform::parent>("parent")
        .Property<&Transform::childCount>("childCount")
        .Property<&Transform::root>("root")
        .Property<&Transform::localPosition, &Transform::setLocalPosition>("localPosition")
        .NoScript()
        .Property<&Transform::localRotation, &Transform::setLocalRotation>("localRotation")
        .NoScript()
        .Property<&Transform::localScale, &Transform::setLocalScale>("localScale")
        .NoScript()
        .Property<&Transform::localEulerAngles, &Transform::setLocalEulerAngles>("localEulerAngles")
        .NoScript()
        .Property<&Transform::position, &Transform::setPosition>("position")
        .NoScript()
        .Property<&Transform::rotation, &Transform::setRotation>("rotation")
        .NoScript()
        .Property<&Transform::eulerAngles, &Transform::setEulerAngles>("eulerAngles")
        .NoScript()
        .Property<&Transform::lossyScale>("lossyScale")
        .Property<&Transform::forward, &Transform::setForward>("forward")
        .Property<&Transform::right>("right")
        .Property<&Transform::up>("up")
        .Method<&Transform::GetChild>("GetChild")
        .Method<&Transform::Find>("Find")
        .Method<&Transform::IsChildOf>("IsChildOf")
        .Method<&Transform::SetParent>("SetParent")
        .Method<&Transform::GetSiblingIndex>("GetSiblingIndex")
        .Method<&Transform::SetSiblingIndex>("SetSiblingIndex")
        .Method<&Transform::SetAsFirstSibling>("SetAsFirstSibling")
        .Method<&Transform::SetAsLastSibling>("SetAsLastSibling")
        .Method<&Transform::TransformPoint>("TransformPoint")
        .Method<&Transform::InverseTransformPoint>("InverseTransformPoint")
        .Method<&Transform::TransformDirection>("TransformDirection")
        .Method<&Transform::InverseTransformDirection>("InverseTransformDirection")
        .Method<&Transform::Translate>("Translate")
        .Method<&Transform::Rotate>("Rotate")
        .Method<&Transform::LookAt>("LookAt");
}
PELLOR_DEFINE_CLASS(Transform)

}  // namespace Pellor
