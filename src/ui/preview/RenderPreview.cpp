/*
 * Builds and runs a small rig of root, pivot and camera that draws chosen objects into a temporary
 * texture. VX_SetAvtive takes or returns the texture and switches the camera with it, while VX_Add
 * and VX_Remove keep the list of shown objects in step with what hangs under the pivot. Objects
 * are held by reference and checked on each use, since scene code may destroy them at any time.
 * VX_Clear empties the rig for further use; VX_Release also destroys its scene objects, after
 * which it cannot show anything.
 */
#include "ui/preview/RenderPreview.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/log/Debugger.h"
#include "engine/object/Component.h"
#include "engine/object/Scene.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "resources/IEntityHnadle.h"

namespace Varnix {

namespace {
template <typename T>
T* Live(const Pellor::Ref<T>& r) {
    T* t = r.Get();
    return t && !t->IsDestroying() ? t : nullptr;
}

// The scene object a shown object stands for: itself, or the one carrying it.
Pellor::SceneObject* CarrierOf(Pellor::Object* obj) {
    // An object that is neither a scene object nor a component has no carrier and gives null,
    // which VX_Add reports as an error.
    if (!obj || obj->IsDestroying()) return nullptr;
    if (auto* go = dynamic_cast<Pellor::SceneObject*>(obj)) return go;
    if (auto* c = dynamic_cast<Pellor::Component*>(obj)) return c->sceneObject();
    return nullptr;
}
}  // namespace

RenderPreview::RenderPreview(const std::string& name, Pellor::Vector3 pos) {
    Pellor::Scene& scene = Pellor::Scene::Get();
    Pellor::SceneObject* root = scene.CreateObject(name);
    root->transform()->setPosition(pos);
    m_Root = Pellor::Ref<Pellor::SceneObject>(root);
    Pellor::SceneObject* pivot = scene.CreateObject("pivot", root->transform());
    pivot->transform()->setLocalPosition({0, 0, 0});
    m_Pivot = Pellor::Ref<Pellor::SceneObject>(pivot);
    Pellor::SceneObject* camObj = scene.CreateObject("camera", root->transform());
    camObj->transform()->setLocalPosition({0, 0, 0});
    // The half turn makes the camera look along the root's negative z. With the clip planes below,
    // it draws what lies between 1 and 6 units in front of it.
    camObj->transform()->setLocalEulerAngles({0, 180, 0});
    auto* camera = camObj->AddComponent<Pellor::Camera>();
    camera->setNearClipPlane(1);
    camera->setFarClipPlane(6);
    // Transparent where nothing is drawn: the UI below shows through the picture.
    camera->setBackgroundColor({0, 0, 0, 0});
    m_Camera = Pellor::Ref<Pellor::Camera>(camera);
}

// Returns just the texture. The scene objects are destroyed in VX_Release, so that has to run
// before a rig is dropped for good.
RenderPreview::~RenderPreview() { Pellor::RenderTexture::ReleaseTemporary(m_Texture); }

Pellor::SceneObject* RenderPreview::root() const { return Live(m_Root); }
Pellor::SceneObject* RenderPreview::pivot() const { return Live(m_Pivot); }
Pellor::Camera* RenderPreview::camera() const { return Live(m_Camera); }

Pellor::Vector3 RenderPreview::position() const {
    Pellor::SceneObject* r = root();
    return r ? r->transform()->position() : Pellor::Vector3{};
}

void RenderPreview::setPosition(Pellor::Vector3 v) {
    if (Pellor::SceneObject* r = root()) r->transform()->setPosition(v);
}

void RenderPreview::VX_SetAvtive(bool v) {
    m_Active = v;
    if (!v) {
        Pellor::RenderTexture::ReleaseTemporary(m_Texture);
        m_Texture.reset();
        // The next use starts with an unturned pivot.
        if (Pellor::SceneObject* p = pivot()) p->transform()->setLocalEulerAngles({0, 0, 0});
    } else if (!m_Texture) {
        // Taken only when none is held: activating twice keeps the same texture, and an image
        // already showing it stays connected.
        m_Texture = Pellor::RenderTexture::GetTemporary(kTextureSize, kTextureSize, 24);
    }
    if (Pellor::Camera* cam = camera()) {
        cam->sceneObject()->SetActive(v);
        cam->setEnabled(v);
        cam->setTargetTexture(v ? m_Texture : nullptr);
    }
}

void RenderPreview::VX_SetEuler(Pellor::Vector3 euler) {
    if (Pellor::SceneObject* p = pivot()) p->transform()->setLocalEulerAngles(euler);
}

void RenderPreview::PruneGone() {
    std::erase_if(m_PriviewObjects, [](const auto& e) { return !Live(e.first); });
}

const std::string* RenderPreview::AliasOf(const Pellor::Object* obj) const {
    for (const auto& [ref, alias] : m_PriviewObjects)
        if (Live(ref) && ref.Get() == obj) return &alias;
    return nullptr;
}

size_t RenderPreview::shownCount() const {
    return static_cast<size_t>(
        std::count_if(m_PriviewObjects.begin(), m_PriviewObjects.end(), [](const auto& e) { return Live(e.first); }));
}

void RenderPreview::VX_Add(Pellor::Object* obj, bool normalize, const std::string& alias) {
    if (!obj || obj->IsDestroying()) return;
    Pellor::SceneObject* go = CarrierOf(obj);
    if (!go) {
        Debugger::VX_Error(fmt::format("Can not Add Object[{0}] to PreviewManger", obj->GetClass().name()));
        return;
    }
    Pellor::SceneObject* p = pivot();
    if (!p) return;
    // Entries whose object was destroyed elsewhere are dropped here, so they do not pile up in a
    // rig that is used for long.
    PruneGone();
    // Adding a shown object again changes neither its entry nor its alias: added as "a" and then
    // as "b", it stays "a". The normalize step below still applies to it.
    if (!AliasOf(obj)) {
        go->transform()->SetParent(p->transform(), true);
        m_PriviewObjects.emplace_back(Pellor::Ref<Pellor::Object>(obj), alias.empty() ? go->name() : alias);
    }
    if (normalize) {
        go->transform()->setLocalPosition({0, 0, 0});
        go->transform()->setLocalEulerAngles({0, 0, 0});
    }
}

// Matches the alias or the carrier's own name, entry by entry in the order added. If the first
// object is itself named "hero" and the second has the alias "hero", the first is returned.
Pellor::Object* RenderPreview::VX_Get(const std::string& name) const {
    for (const auto& [ref, alias] : m_PriviewObjects) {
        Pellor::Object* o = Live(ref);
        if (!o) continue;
        if (alias == name) return o;
        if (Pellor::SceneObject* go = CarrierOf(o); go && go->name() == name) return o;
    }
    return nullptr;
}

void RenderPreview::Dispose(Pellor::Object* obj) {
    Pellor::SceneObject* go = CarrierOf(obj);
    if (!go) return;
    if (auto* entity = go->GetComponent<IEntityHnadle>()) {
        // Pooled: the entity system takes it back on its next walk.
        entity->setIsReleased(true);
        // Taken off the pivot so that destroying the rig's root does not destroy an entity that
        // belongs to the pool.
        go->transform()->SetParent(nullptr, true);
        return;
    }
    Pellor::Scene::Get().Destroy(go);
}

void RenderPreview::VX_Remove(const std::string& name) { VX_Remove(VX_Get(name)); }

void RenderPreview::VX_Remove(Pellor::Object* obj) {
    if (!obj) return;
    auto it = std::find_if(m_PriviewObjects.begin(), m_PriviewObjects.end(),
                           [&](const auto& e) { return Live(e.first) == obj; });
    // An object this rig does not show is left untouched: it is neither released nor destroyed.
    if (it == m_PriviewObjects.end()) return;
    // The entry goes first, so hooks run by the disposal no longer find the object in the rig.
    m_PriviewObjects.erase(it);
    Dispose(obj);
}

void RenderPreview::VX_Clear() {
    // Released entities may run hooks: take the list first.
    auto shown = std::move(m_PriviewObjects);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly. Objects that
    // hooks add during the loop land in this new list and are not disposed of here.
    m_PriviewObjects.clear();
    for (const auto& e : shown)
        if (Pellor::Object* o = Live(e.first)) Dispose(o);
    if (Pellor::SceneObject* p = pivot()) p->transform()->setLocalEulerAngles({0, 0, 0});
}

void RenderPreview::VX_Release() {
    // Must come before the root is destroyed: it detaches pooled entities, which would otherwise
    // go down with the tree.
    VX_Clear();
    Pellor::RenderTexture::ReleaseTemporary(m_Texture);
    if (Pellor::Camera* cam = camera()) cam->setTargetTexture(nullptr);
    m_Texture.reset();
    m_Active = false;
    // Pivot and camera are children of the root and go with it. With the references cleared as
    // well, the accessors return null and isAlive() is false.
    if (Pellor::SceneObject* r = root()) Pellor::Scene::Get().Destroy(r);
    m_Root = {};
    m_Pivot = {};
    m_Camera = {};
}

}  // namespace Varnix
