// UIPreview: a raw image that shows what a render-preview rig's camera sees. It takes a rig
// from the preview manager when it first needs one, shows the rig's texture with the UI
// preview material, poses the camera, adds and removes the shown objects, turns the rig's
// pivot while the user drags over it and reports a press as a UI operation message. Views
// own it through their templates; it owns its rig until its reset or its destruction, both
// of which give the rig back to the manager.
#pragma once

#include <memory>
#include <string>

#include "core/frame/Lifecycle.h"
#include "engine/toolkit/EventSystem.h"
#include "engine/toolkit/Image.h"
#include "ui/base/IUIUpdate.h"
#include "ui/preview/RenderPreview.h"

namespace Pellor {
class SceneObject;
class Transform;
}  // namespace Pellor

namespace Varnix {

class IEntityHnadle;

class UIPreview : public Pellor::RawImage,
                  public Pellor::IPointerDownHandler,
                  public Pellor::IPointerUpHandler,
                  public virtual IUIUpdate,
                  public IOnReset {
    PELLOR_CLASS(UIPreview)
public:
    UIPreview() = default;

    void OnPointerDown(Pellor::PointerEventData& eventData) override;
    void OnPointerUp(Pellor::PointerEventData& eventData) override;

    const std::string& updateKey() const override { return m_UpdateKey; }
    void setUpdateKey(std::string key) override { m_UpdateKey = std::move(key); }
    Pellor::RectTransform* rectTransform() override { return Pellor::Graphic::rectTransform(); }
    void VX_SetActive(bool active) override;
    // A scene object or an entity is added; anything else is ignored.
    void VX_SetValue(const Pellor::Value& value) override;
    void VX_OnReset() override;

    Pellor::Vector3 previewPos() const { return m_PreviewPos; }
    void setPreviewPos(Pellor::Vector3 v);
    Pellor::Vector3 previewEuler() const { return m_PreviewEuler; }
    void setPreviewEuler(Pellor::Vector3 v);
    float FOV() const { return m_FOV; }
    void setFOV(float v);
    float fieldDistance() const { return m_FieldDistance; }
    void setFieldDistance(float v);
    Pellor::Vector3 anchoredPosition() const;
    void setAnchoredPosition(Pellor::Vector3 v);
    Pellor::Vector3 sizeDelta() const;
    void setSizeDelta(Pellor::Vector3 v);
    bool isDrag() const { return m_IsDrag; }
    float rotateAngle() const { return m_RotateAngle; }
    // The rig in use, none without one (unlike `preview`, this takes none).
    RenderPreview* rig() const { return m_Preview.get(); }

    void VX_UpdateProperty();
    void VX_AddObject(Pellor::SceneObject* obj) { VX_AddObject(obj, {}); }
    void VX_AddObject(Pellor::SceneObject* obj, const std::string& alias);
    void VX_AddObject(Pellor::Transform* obj) { VX_AddObject(obj, {}); }
    void VX_AddObject(Pellor::Transform* obj, const std::string& alias);
    void VX_AddObject(IEntityHnadle* obj) { VX_AddObject(obj, {}); }
    void VX_AddObject(IEntityHnadle* obj, const std::string& alias);
    // What scripts call: any of the three kinds, told apart here.
    void VX_AddAny(Pellor::Object* obj) { VX_AddAny(obj, {}); }
    void VX_AddAny(Pellor::Object* obj, const std::string& alias);
    Pellor::Object* VX_GetObject(const std::string& strName) const;
    void VX_RemoveObject(const std::string& strName);
    void VX_RemoveObject(Pellor::Object* obj);
    // What scripts call: a name or an object.
    void VX_RemoveAny(const Pellor::Value& nameOrObject);
    void VX_Clear();

    bool m_UseDragRotate = false;
    float m_SpeedRotate = 10;
    std::string m_EPressClick;
    std::string m_EParam;

    void Update() override;
    void OnDestroy() override;

private:
    // Takes a rig when there is none.
    RenderPreview* preview();
    // Gives the rig back to the manager.
    void DropPreview();
    void AddTo(Pellor::Object* obj, const std::string& alias);

    std::string m_UpdateKey;
    Pellor::Vector3 m_PreviewPos{0, 1.5f, 3};
    Pellor::Vector3 m_PreviewEuler{10, 180, 0};
    float m_FOV = 60;
    float m_FieldDistance = 10;
    bool m_IsDrag = false;
    float m_RotateAngle = 0;
    std::unique_ptr<RenderPreview> m_Preview;
};

}  // namespace Varnix
