// SceneCamera: the behaviour that drives the game's scene camera. It follows a target with
// smoothing, keeps the ground area it sees inside a board rectangle, glides to a point over
// a time, changes its orthographic size smoothly, and owns a screen mask (a colour fade over
// the whole view) and a vertical shake. It sits on the object that holds the camera (the
// camera is found among that object's children on first use). The scene owns it; `main` is
// the one scripts and effects use. Main thread only.
#pragma once

#include <memory>

#include "engine/math/Vector.h"
#include "engine/object/Component.h"
#include "engine/routine/Routine.h"
#include "scene/camera/ScreenMask.h"
#include "scene/camera/ScreenShake.h"

namespace Pellor {
class Camera;
class SceneObject;
}  // namespace Pellor

namespace Varnix {

class SceneCamera : public Pellor::Behaviour {
    PELLOR_CLASS(SceneCamera)
public:
    SceneCamera() = default;

    // The scene camera of the main camera's object, added when it has none; it becomes
    // `main`. Null when the scene has no main camera.
    static SceneCamera* VX_CreateToMainCamera();
    // The scene camera of the named object, added when it has none; it becomes `main` only
    // when there is none yet. Null when no object has the name.
    static SceneCamera* VX_CreateToSceneObject(const std::string& objName);
    static SceneCamera* main();
    static void setMain(SceneCamera* c);

    float smooth = 0.5f;
    Pellor::Vector3 targetOffset;
    bool isCheckBorder = true;
    bool lockAixsHorizontal = false;
    bool lockAixsVertical = false;

    Pellor::Camera* camera();
    float cameraSize();
    void setCameraSize(float size);
    float nearClipPlane();
    void setNearClipPlane(float v);
    float farClipPlane();
    void setFarClipPlane(float v);
    Pellor::Vector3 position() const;
    void setPosition(Pellor::Vector3 v);
    Pellor::Vector3 euler() const;
    void setEuler(Pellor::Vector3 v);
    Pellor::Vector3 forward() const;
    void setForward(Pellor::Vector3 v);
    float ViewWidth();
    float ViewHight();
    float slope() const { return m_Slope; }
    Pellor::Rect boardRange() const { return m_BoardRange; }
    Pellor::Vector3 desirePos() const { return m_DesirePos; }
    Pellor::Vector3 worldPoint() const { return m_WorldPoint; }
    Pellor::Vector3 cornerA() const { return m_CornerA; }
    Pellor::Vector3 cornerB() const { return m_CornerB; }
    Pellor::Vector3 cornerC() const { return m_CornerC; }
    Pellor::Vector3 cornerD() const { return m_CornerD; }
    Pellor::Vector3 cornerUp() const { return m_CornerUp; }
    Pellor::Vector3 cornerDown() const { return m_CornerDown; }
    float hfRealCamWidth() const { return m_HfRealCamWidth; }
    float hfRealCamHight() const { return m_HfRealCamHight; }
    float realCamHight() const { return m_RealCamHight; }
    float worldToPixel() const { return m_WorldToPixel; }
    bool isMoveTo() const { return m_IsMoveTo; }
    bool isShake() const { return m_ScreenShaker.isShake(); }
    Pellor::Vector3 offsetPosition() const { return m_OffsetPosition; }
    ScreenMask& screenMask() { return m_ScreenMask; }

    void VX_SetTarget(Pellor::SceneObject* target) { VX_SetTarget(target, false); }
    void VX_SetTarget(Pellor::SceneObject* target, bool useSmooth);
    Pellor::SceneObject* VX_GetTarget() const;
    void VX_SetActiveTarget(bool vlaue, bool useSmooth);
    void VX_SetPosition(Pellor::Vector3 pos);
    Pellor::Vector3 VX_GetPosition() const { return position(); }
    void VX_MoveTo(Pellor::Vector3 from, Pellor::Vector3 target, float duration);
    void VX_SetSlope(float value);
    void VX_SetBoardRange(float x, float y, float width, float height);
    void VX_SetWorldToPixel(float value) { m_WorldToPixel = value; }
    float VX_CalcPixelHeight(float value) const { return m_WorldToPixel * value; }
    float VX_CalcPixelWidth(float value);
    float VX_GetSize() { return cameraSize(); }
    void VX_SetSize(float size) { setCameraSize(size); }
    int VX_SmoothSize(float size, float duration);
    static Pellor::Vector3 VX_GetWorldPoint(Pellor::Vector3 point) { return {point.x, 0, point.z}; }
    bool VX_CheckInViewRange(Pellor::Vector3 point) const;
    void VX_SetCameraEnable(bool value);
    void VX_Shake(float fRange, float fRate, float fAttenuation);
    void VX_SetMaskAplha(float source, float target, float duration);
    void VX_SetMaskColor(Pellor::Color source, Pellor::Color target, float duration);
    void VX_UpdateCamera(float smoothVal);
    // The late-frame step: shake, mask, follow and clamp, move-to, position.
    void VX_LateUpdate();

    void Awake() override;
    void LateUpdate() override { VX_LateUpdate(); }

private:
    static Pellor::Routine VX_ISmoothSize(Pellor::Ref<SceneCamera> self, float size, float duration);
    void Snap();

    Pellor::Ref<Pellor::Camera> m_Camera;
    Pellor::Vector3 m_Vel;
    Pellor::Vector3 m_MoveToFrom, m_MoveToTarget;
    float m_MoveToDuration = 0, m_MoveToTime = 0;
    bool m_IsMoveTo = false;
    Pellor::Ref<Pellor::SceneObject> m_Target;
    bool m_ActiveTarget = true;
    float m_WorldToPixel = 0;
    Pellor::Vector3 m_OffsetPosition;
    ScreenShake m_ScreenShaker;
    ScreenMask m_ScreenMask;
    Pellor::Vector3 m_WorldPoint;
    float m_Slope = 0;
    Pellor::Vector3 m_CornerA, m_CornerB, m_CornerC, m_CornerD, m_CornerUp, m_CornerDown;
    Pellor::Vector3 m_DesirePos;
    float m_HfRealCamWidth = 0, m_HfRealCamHight = 0, m_RealCamHight = 0;
    Pellor::Rect m_BoardRange{0, 0, 0, 0};
};

}  // namespace Varnix
