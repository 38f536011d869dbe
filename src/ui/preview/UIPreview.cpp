/*
 * Connects a UI image to a borrowed rig. The pose lives in this object's fields and is copied to
 * the rig's camera, so it can be set before a rig exists and outlasts the rig. Adding or clearing
 * goes through preview(), which takes a rig on demand, while lookups, removals and setters work
 * with the rig at hand or do nothing to it. Pointer events set the drag flag, Update turns it into
 * pivot rotation, and DropPreview ends the loan.
 */
#include "ui/preview/UIPreview.h"

#include "core/input/DeviceInput.h"
#include "core/message/MessageSystem.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "resources/IEntityHnadle.h"
#include "resources/ShaderManager.h"
#include "ui/preview/RenderPreviewManager.h"

namespace Varnix {

using Pellor::Vector3;

// Returns null when the view is being destroyed and holds no living rig, so callers must check.
// Refusing a new rig at that point keeps one from being taken after OnDestroy has given the last
// one back. Position and field of view are applied here; the angles and far plane follow with
// VX_UpdateProperty.
RenderPreview* UIPreview::preview() {
    // A dead rig is destroyed here instead of being given back, and the same call then goes on to
    // take a new one.
    if (m_Preview && !m_Preview->isAlive()) m_Preview.reset();  // its objects went with a cleared scene
    if (m_Preview || IsDestroying()) return m_Preview.get();
    m_Preview = RenderPreviewManager::VX_GetInstance()->VX_AcquirePreview();
    if (Pellor::Camera* cam = m_Preview->camera()) {
        cam->transform()->setLocalPosition(m_PreviewPos);
        cam->setFieldOfView(m_FOV);
    }
    // The texture belongs to the rig just taken, so it has to be set again for each new rig.
    setTexture(m_Preview->texture());
    setSharedMaterial(ShaderManager::VX_GetInstance()->VX_GetUIPreviewMaterial(true));
    return m_Preview.get();
}

void UIPreview::DropPreview() {
    if (!m_Preview) return;
    // Moving into the by-value parameter empties m_Preview before the manager's code runs, so a
    // repeated call stops at the null check.
    RenderPreviewManager::VX_GetInstance()->VX_ReleasePreview(std::move(m_Preview));
    m_Preview.reset();
}

// Copies all four stored camera values at once. Without a rig or camera nothing is lost: the
// fields keep the values until AddTo calls this again.
void UIPreview::VX_UpdateProperty() {
    if (!m_Preview) return;
    Pellor::Camera* cam = m_Preview->camera();
    if (!cam) return;
    cam->transform()->setLocalPosition(m_PreviewPos);
    cam->transform()->setLocalEulerAngles(m_PreviewEuler);
    cam->setFieldOfView(m_FOV);
    cam->setFarClipPlane(m_FieldDistance);
}

// The four setters store first and then push, so a value set before any rig exists still takes
// effect later.
void UIPreview::setPreviewPos(Vector3 v) {
    m_PreviewPos = v;
    VX_UpdateProperty();
}
void UIPreview::setPreviewEuler(Vector3 v) {
    m_PreviewEuler = v;
    VX_UpdateProperty();
}
void UIPreview::setFOV(float v) {
    m_FOV = v;
    VX_UpdateProperty();
}
void UIPreview::setFieldDistance(float v) {
    m_FieldDistance = v;
    VX_UpdateProperty();
}

// Widens the 2D layout position to three components with z = 0. Without a rect transform it gives
// the zero vector, and the setter drops z and does nothing.
Vector3 UIPreview::anchoredPosition() const {
    Pellor::RectTransform* r = Pellor::Graphic::rectTransform();
    if (!r) return {};
    Pellor::Vector2 p = r->anchoredPosition();
    return {p.x, p.y, 0};
}
void UIPreview::setAnchoredPosition(Vector3 v) {
    if (Pellor::RectTransform* r = Pellor::Graphic::rectTransform()) r->setAnchoredPosition({v.x, v.y});
}
Vector3 UIPreview::sizeDelta() const {
    Pellor::RectTransform* r = Pellor::Graphic::rectTransform();
    if (!r) return {};
    Pellor::Vector2 s = r->sizeDelta();
    return {s.x, s.y, 0};
}
void UIPreview::setSizeDelta(Vector3 v) {
    if (Pellor::RectTransform* r = Pellor::Graphic::rectTransform()) r->setSizeDelta({v.x, v.y});
}

// The common end of the add overloads. The rig is taken before the object is checked, so a null or
// dying object adds nothing yet still brings up an empty, correctly posed preview.
void UIPreview::AddTo(Pellor::Object* obj, const std::string& alias) {
    RenderPreview* rig = preview();
    if (!rig) return;
    if (obj && !obj->IsDestroying()) rig->VX_Add(obj, true, alias);
    VX_UpdateProperty();
}

// An empty alias falls back to the object's name, the key by which it can be looked up or removed
// later. The null test comes first because the name is read from the object.
void UIPreview::VX_AddObject(Pellor::SceneObject* obj, const std::string& alias) {
    AddTo(obj, alias.empty() && obj ? obj->name() : alias);
}

// The rig receives the transform itself; its scene object is used just for the fallback name.
void UIPreview::VX_AddObject(Pellor::Transform* obj, const std::string& alias) {
    Pellor::SceneObject* go = obj ? obj->sceneObject() : nullptr;
    AddTo(obj, alias.empty() && go ? go->name() : alias);
}

// A null entity also fails the cast, so it takes a rig and adds nothing. Past that check obj
// cannot be null, which makes entityName() fine to call.
void UIPreview::VX_AddObject(IEntityHnadle* obj, const std::string& alias) {
    // Only an entity that is a scene component can hang under the pivot.
    auto* component = dynamic_cast<Pellor::Component*>(obj);
    if (!component) {
        preview();
        return;
    }
    AddTo(component, alias.empty() ? obj->entityName() : alias);
}

// The first matching kind wins. A null object fails each cast and reaches AddTo, which takes a rig
// but adds nothing.
void UIPreview::VX_AddAny(Pellor::Object* obj, const std::string& alias) {
    if (auto* go = dynamic_cast<Pellor::SceneObject*>(obj)) return VX_AddObject(go, alias);
    if (auto* t = dynamic_cast<Pellor::Transform*>(obj)) return VX_AddObject(t, alias);
    if (auto* e = dynamic_cast<IEntityHnadle*>(obj)) return VX_AddObject(e, alias);
    // Other kinds reach the rig, which names what it cannot show.
    AddTo(obj, alias);
}

// Takes no rig: null means either no rig or whatever the rig answers for that name. The removals
// below likewise leave a view without a rig as it is.
Pellor::Object* UIPreview::VX_GetObject(const std::string& strName) const {
    return m_Preview ? m_Preview->VX_Get(strName) : nullptr;
}

void UIPreview::VX_RemoveObject(const std::string& strName) {
    if (m_Preview) m_Preview->VX_Remove(strName);
}

void UIPreview::VX_RemoveObject(Pellor::Object* obj) {
    if (m_Preview) m_Preview->VX_Remove(obj);
}

void UIPreview::VX_RemoveAny(const Pellor::Value& nameOrObject) {
    if (nameOrObject.isString())
        VX_RemoveObject(nameOrObject.AsString());
    else
        VX_RemoveObject(nameOrObject.AsObject());
}

// Unlike the removals, this takes a rig when there is none, so clearing a fresh view makes it show
// an empty preview.
void UIPreview::VX_Clear() {
    if (RenderPreview* rig = preview()) rig->VX_Clear();
}

// The stored camera pose, speed and message strings survive a reset; the rig, drag state and turn
// angle do not.
void UIPreview::VX_OnReset() {
    DropPreview();
    // The texture belongs to a rig that another view may take next, so this image must stop
    // showing it.
    setTexture(nullptr);
    m_IsDrag = false;
    m_RotateAngle = 0;
}

void UIPreview::VX_SetActive(bool active) { sceneObject()->SetActive(active); }

// Narrower than VX_AddAny: a null object, or one that is neither a scene object nor an entity,
// ends here without a rig being taken.
void UIPreview::VX_SetValue(const Pellor::Value& value) {
    Pellor::Object* obj = value.AsObject();
    if (auto* go = dynamic_cast<Pellor::SceneObject*>(obj)) return VX_AddObject(go);
    if (auto* e = dynamic_cast<IEntityHnadle*>(obj)) return VX_AddObject(e);
}

void UIPreview::OnPointerDown(Pellor::PointerEventData&) { m_IsDrag = true; }

// A release without an earlier press on this view is ignored. With an empty m_EPressClick the drag
// still ends, but no message goes out.
void UIPreview::OnPointerUp(Pellor::PointerEventData&) {
    if (!m_IsDrag) return;
    bool send = !m_EPressClick.empty();
    // Cleared before the message is sent, so a handler that reads isDrag sees the drag as over.
    m_IsDrag = false;
    if (!send) return;
    MessageSystem* bus = MessageSystem::VX_GetInstance();
    bus->VX_BeginSend();
    // Receivers get the parameters in push order: the click key, its parameter, then this view.
    bus->VX_PushParam(Pellor::Value(m_EPressClick));
    bus->VX_PushParam(Pellor::Value(m_EParam));
    bus->VX_PushParam(Pellor::Value(static_cast<Pellor::Object*>(this)));
    bus->VX_EndSend(DefineEvent::E_UI_OPERA);
}

void UIPreview::Update() {
    if (!m_UseDragRotate || !m_IsDrag) return;
    // The angle is accumulated here and written as an absolute y rotation, so the pivot's own
    // rotation is never read back. With speed 10, a horizontal delta of 0.5 lowers the angle by 5.
    m_RotateAngle -= DeviceInput::VX_HorizontalDelta(0) * m_SpeedRotate;
    if (m_Preview)
        if (Pellor::SceneObject* p = m_Preview->pivot()) p->transform()->setLocalEulerAngles({0, m_RotateAngle, 0});
}

// A view destroyed without its reset still gives its rig back, so that rigs and their
// textures are not lost with it.
void UIPreview::OnDestroy() {
    DropPreview();
    Pellor::RawImage::OnDestroy();
}

PELLOR_DEFINE_CLASS(UIPreview)
void UIPreview::Describe(Pellor::Class<UIPreview>& c) {
    using P = UIPreview;
    // Properties go through the setters, so a change of pose reaches the camera at once. Plain
    // fields are written directly, which is enough because they are read at the moment of use. The
    // casts choose between the VX_AddAny overloads, both bound as AddObject.
    c.Base<Pellor::RawImage>()
        .Implements<IUIUpdate, IOnReset>()
        .Module("Varnix")
        .Authored("m_UpdateKey", &P::m_UpdateKey)
        .Authored("m_PreviewPos", &P::m_PreviewPos)
        .Authored("m_PreviewEuler", &P::m_PreviewEuler)
        .Authored("m_FOV", &P::m_FOV)
        .Authored("m_FieldDistance", &P::m_FieldDistance)
        .Authored("m_UseDragRotate", &P::m_UseDragRotate)
        .Authored("m_SpeedRotate", &P::m_SpeedRotate)
        .Authored("m_EPressClick", &P::m_EPressClick)
        .Authored("m_EParam", &P::m_EParam)
        .Property<&P::updateKey, &P::setUpdateKey>("updateKey")
        .Property<&P::rectTransform>("rectTransform")
        .Property<&P::previewPos, &P::setPreviewPos>("previewPos")
        .Property<&P::previewEuler, &P::setPreviewEuler>("previewEuler")
        .Property<&P::FOV, &P::setFOV>("FOV")
        .Property<&P::fieldDistance, &P::setFieldDistance>("fieldDistance")
        .Field("useDragRotate", &P::m_UseDragRotate)
        .Field("speedRotate", &P::m_SpeedRotate)
        .Field("ePressClick", &P::m_EPressClick)
        .Field("eParam", &P::m_EParam)
        .Property<&P::anchoredPosition, &P::setAnchoredPosition>("anchoredPosition")
        .Property<&P::sizeDelta, &P::setSizeDelta>("sizeDelta")
        .Property<&P::isDrag>("isDrag")
        .Property<&P::rotateAngle>("rotateAngle")
        .Method<&P::VX_SetActive>("SetActive")
        .Method<&P::VX_SetValue>("SetValue")
        .Method<&P::VX_OnReset>("OnReset")
        .Method<&P::VX_UpdateProperty>("UpdateProperty")
        .Method<static_cast<void (P::*)(Pellor::Object*)>(&P::VX_AddAny)>("AddObject")
        .Method<static_cast<void (P::*)(Pellor::Object*, const std::string&)>(&P::VX_AddAny)>("AddObject")
        .Method<&P::VX_GetObject>("GetObject")
        .Method<&P::VX_RemoveAny>("RemoveObject")
        .Method<&P::VX_Clear>("Clear");
}

}  // namespace Varnix
