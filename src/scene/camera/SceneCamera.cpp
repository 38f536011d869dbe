/*
 * Places a scene camera frame by frame and works out which piece of ground it sees. VX_LateUpdate
 * drives it: it steps the shake and the mask, lets VX_UpdateCamera compute m_DesirePos, the view
 * corners and the border limits, then writes the transform from that position or from a running
 * timed move. Because the transform is rewritten on each such step, a placement lasts only if
 * m_DesirePos agrees with it. Starting a timed move switches following off, and choosing or
 * switching a target ends the move. Size changes run apart from this, in a coroutine.
 */
#include "scene/camera/SceneCamera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/frame/FrameHandle.h"
#include "core/math/MathX.h"
#include "engine/device/Device.h"
#include "engine/object/Scene.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Time.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"

namespace Varnix {

namespace {
constexpr float DEG2RAD = 0.017453292519943295f;
Pellor::Ref<SceneCamera> s_Main;

// NaN counts as finished and gives 1, so a broken time ratio ends the blend on its target;
// std::clamp alone would let the NaN through.
float Clamp01(float v) { return std::isnan(v) ? 1.0f : std::clamp(v, 0.0f, 1.0f); }

Pellor::Camera* FindMainCamera() { return Pellor::Camera::main(); }

template <typename T>
T* TakeOrAdd(Pellor::SceneObject* o) {
    // A component already being destroyed does not count as present, so a fresh one is added
    // instead.
    if (auto* c = o->GetComponent<T>(); c && !c->IsDestroying()) return c;
    return o->AddComponent<T>();
}
}  // namespace

SceneCamera* SceneCamera::main() {
    SceneCamera* c = s_Main.Get();
    return c && !c->IsDestroying() ? c : nullptr;
}
void SceneCamera::setMain(SceneCamera* c) { s_Main = c; }

// Takes over the main role on each successful call, while VX_CreateToSceneObject claims it only
// when no live main exists.
SceneCamera* SceneCamera::VX_CreateToMainCamera() {
    Pellor::Camera* cam = FindMainCamera();
    if (!cam) return nullptr;
    SceneCamera* c = TakeOrAdd<SceneCamera>(cam->sceneObject());
    setMain(c);
    return c;
}

SceneCamera* SceneCamera::VX_CreateToSceneObject(const std::string& objName) {
    Pellor::SceneObject* o = Pellor::SceneObject::Find(objName);
    if (!o || o->IsDestroying()) return nullptr;
    SceneCamera* c = TakeOrAdd<SceneCamera>(o);
    if (!main()) setMain(c);
    return c;
}

void SceneCamera::Awake() {
    m_ScreenMask.VX_OnAwake(camera());
    m_ScreenMask.VX_SetActive(false);
}

// Keeps the camera it finds and searches again once that one is gone. A failed search is repeated
// on the next call, as m_Camera is then null. The size and clip plane getters turn a missing
// camera into 0, and their setters ignore the call.
Pellor::Camera* SceneCamera::camera() {
    Pellor::Camera* c = m_Camera.Get();
    if (c && !c->IsDestroying()) return c;
    c = sceneObject()->GetComponentInChildren<Pellor::Camera>(true);
    m_Camera = c;
    return c;
}

float SceneCamera::cameraSize() {
    Pellor::Camera* c = camera();
    return c ? c->orthographicSize() : 0;
}
void SceneCamera::setCameraSize(float size) {
    if (Pellor::Camera* c = camera()) c->setOrthographicSize(size);
}
float SceneCamera::nearClipPlane() {
    Pellor::Camera* c = camera();
    return c ? c->nearClipPlane() : 0;
}
void SceneCamera::setNearClipPlane(float v) {
    if (Pellor::Camera* c = camera()) c->setNearClipPlane(v);
}
float SceneCamera::farClipPlane() {
    Pellor::Camera* c = camera();
    return c ? c->farClipPlane() : 0;
}
void SceneCamera::setFarClipPlane(float v) {
    if (Pellor::Camera* c = camera()) c->setFarClipPlane(v);
}

Pellor::Vector3 SceneCamera::position() const { return transform()->position(); }
void SceneCamera::setPosition(Pellor::Vector3 v) { transform()->setPosition(v); }
Pellor::Vector3 SceneCamera::euler() const { return transform()->eulerAngles(); }
void SceneCamera::setEuler(Pellor::Vector3 v) { transform()->setEulerAngles(v); }
Pellor::Vector3 SceneCamera::forward() const { return transform()->forward(); }
void SceneCamera::setForward(Pellor::Vector3 v) { transform()->setForward(v); }

// The orthographic size is half the view's height, hence the 2: size 5 with aspect 1.6 gives a
// view 16 wide and 10 high.
float SceneCamera::ViewWidth() {
    Pellor::Camera* c = camera();
    return c ? c->orthographicSize() * c->aspect() * 2 : 0;
}
float SceneCamera::ViewHight() { return cameraSize() * 2; }

// Passing 0 turns smoothing off, so m_DesirePos becomes the followed target's own place, within
// the border if that is checked. The transform jumps there now instead of at the next late update,
// with no shake added.
void SceneCamera::Snap() {
    VX_UpdateCamera(0);
    setPosition(m_DesirePos);
}

// Ends a timed move but leaves m_ActiveTarget alone: once VX_MoveTo has switched following off, a
// new target is not followed until VX_SetActiveTarget switches it on.
void SceneCamera::VX_SetTarget(Pellor::SceneObject* target, bool useSmooth) {
    m_Target = target;
    m_IsMoveTo = false;
    if (!useSmooth) Snap();
}

Pellor::SceneObject* SceneCamera::VX_GetTarget() const {
    Pellor::SceneObject* t = m_Target.Get();
    return t && !t->IsDestroying() ? t : nullptr;
}

void SceneCamera::VX_SetActiveTarget(bool vlaue, bool useSmooth) {
    m_ActiveTarget = vlaue;
    m_IsMoveTo = false;
    if (!useSmooth) Snap();
}

// Both are written, because VX_LateUpdate would otherwise move the camera back to the old
// m_DesirePos. While a target is being followed, the next update replaces this position anyway.
void SceneCamera::VX_SetPosition(Pellor::Vector3 pos) {
    setPosition(pos);
    m_DesirePos = pos;
}

void SceneCamera::VX_MoveTo(Pellor::Vector3 from, Pellor::Vector3 target, float duration) {
    m_ActiveTarget = false;
    if (!(duration > 0)) {  // NaN too: a move of no length is already over
        VX_SetPosition(target);
        m_IsMoveTo = false;
        return;
    }
    // Only the plan is stored here; the transform first moves in the next VX_LateUpdate.
    m_MoveToFrom = from;
    m_MoveToTarget = target;
    m_MoveToDuration = duration;
    m_MoveToTime = 0;
    m_IsMoveTo = true;
}

// The angle is kept twice: in the transform for the view, and in m_Slope, from which
// VX_UpdateCamera derives the ground depth. Turning the camera through setEuler changes the first
// but not the second.
void SceneCamera::VX_SetSlope(float value) {
    Pellor::Vector3 e = euler();
    e.x = value;
    setEuler(e);
    m_Slope = value;
}

// The border check reads width and height as the largest x and z, not as lengths: ground running
// from x = 10 to x = 50 needs x 10 and width 50.
void SceneCamera::VX_SetBoardRange(float x, float y, float width, float height) {
    m_BoardRange = {x, y, width, height};
}

// Turns a width in world units into screen pixels: with a view 16 units wide on a screen of 1920
// pixels, 2 units give 240.
float SceneCamera::VX_CalcPixelWidth(float value) {
    return value / ViewWidth() * static_cast<float>(Pellor::Device::ScreenWidth());
}

// Returns 0 when the size is set at once, which happens for a duration that is zero, negative or
// NaN and for an inactive object; otherwise returns what VX_AddCoroutine gives.
int SceneCamera::VX_SmoothSize(float size, float duration) {
    if (!(duration > 0) || !sceneObject()->activeInHierarchy()) {
        VX_SetSize(size);
        return 0;
    }
    return FrameHandle::VX_AddCoroutine(VX_ISmoothSize(Pellor::Ref<SceneCamera>(this), size, duration), false);
}

Pellor::Routine SceneCamera::VX_ISmoothSize(Pellor::Ref<SceneCamera> self, float size, float duration) {
    SceneCamera* c = self.Get();
    if (!c || !c->camera()) co_return;
    // The starting size is read when the routine first runs and stays fixed, which makes the blend
    // linear: from 5 to 10 over 2 seconds, 0.5 seconds in gives 5 * 0.75 + 10 * 0.25 = 6.25.
    float source = c->cameraSize(), elapsed = 0;
    while (elapsed < duration) {
        elapsed += Pellor::Time::deltaTime;
        float k = Clamp01(elapsed / duration);
        c->setCameraSize(source * (1 - k) + size * k);
        co_await Pellor::NextFrame{};
        // The camera went meanwhile: the routine simply ends.
        c = self.Get();
        if (!c || c->IsDestroying() || !c->camera()) co_return;
    }
    c->setCameraSize(size);
}

// Tests x and z only, against the corners left by the last VX_UpdateCamera, so the answer is as
// old as that call. A point exactly on an edge is outside. With the centre at 0, half width 8 and
// half depth 5, x must lie between -8 and 8 and z between -5 and 5.
bool SceneCamera::VX_CheckInViewRange(Pellor::Vector3 point) const {
    return point.x < m_CornerA.x && point.z > m_CornerA.z && point.x > m_CornerB.x && point.z < m_CornerD.z;
}

void SceneCamera::VX_SetCameraEnable(bool value) {
    if (Pellor::Camera* c = camera()) c->setEnabled(value);
}

void SceneCamera::VX_Shake(float fRange, float fRate, float fAttenuation) {
    m_ScreenShaker.VX_ShakeMotion(fRange, fRate, fAttenuation);
}

void SceneCamera::VX_SetMaskAplha(float source, float target, float duration) {
    m_ScreenMask.VX_SetAplah(source, target, duration);
}

void SceneCamera::VX_SetMaskColor(Pellor::Color source, Pellor::Color target, float duration) {
    m_ScreenMask.VX_SetColor(source, target, duration);
}

// Computes where the camera should go and what it sees, but does not move it; VX_LateUpdate and
// Snap write the transform afterwards. Without an active target m_DesirePos keeps its last value,
// apart from the border limits.
void SceneCamera::VX_UpdateCamera(float smoothVal) {
    Pellor::Vector3 q;
    Pellor::SceneObject* target = VX_GetTarget();
    if (target && m_ActiveTarget) {
        Pellor::Vector3 c = position();
        Pellor::Vector3 t = target->transform()->position() + targetOffset;
        // m_Vel carries the damping speed from one call to the next, so the motion stays
        // continuous. A smoothVal of 0 skips this and takes the target's place directly.
        if (smoothVal > 0) t = MathX::VX_SmoothDamp3(c, t, m_Vel, smoothVal);
        // A locked axis keeps the camera's present coordinate. Height has no lock and follows the
        // target.
        m_DesirePos = {lockAixsHorizontal ? c.x : t.x, t.y, lockAixsVertical ? c.z : t.z};
        q = m_DesirePos;
    } else {
        q = position();
    }
    // While following, this starts from the desired position, so the corners describe where the
    // camera is about to be rather than where it still stands.
    m_WorldPoint = VX_GetWorldPoint(q);
    m_HfRealCamWidth = ViewWidth() * 0.5f;
    // The depth of the ground seen grows as 1 / sin(slope). Looking level or upward the
    // camera sees no bounded ground: the depth stays the view's own height and the depth
    // edges are not clamped, rather than sending the camera off to infinity.
    float s = std::sin(m_Slope * DEG2RAD);
    // With a view height of 10, a slope of 30 degrees has a sine of 0.5 and gives a depth of 20;
    // at 90 degrees, straight down, the depth is the plain 10.
    bool slopeSeesGround = s > 0;
    m_RealCamHight = slopeSeesGround ? ViewHight() / s : ViewHight();
    m_HfRealCamHight = m_RealCamHight * 0.5f;

    const Pellor::Vector3 w = m_WorldPoint;
    const float hw = m_HfRealCamWidth, hh = m_HfRealCamHight;
    // A and B lie on the low z side, C and D on the high z side; A and D are on the high x side.
    // The border check and VX_CheckInViewRange rely on this layout.
    m_CornerA = {w.x + hw, w.y, w.z - hh};
    m_CornerB = {w.x - hw, w.y, w.z - hh};
    m_CornerC = {w.x - hw, w.y, w.z + hh};
    m_CornerD = {w.x + hw, w.y, w.z + hh};
    m_CornerUp = {(m_CornerA.x + m_CornerB.x) * 0.5f, w.y, m_CornerA.z};
    m_CornerDown = {(m_CornerC.x + m_CornerD.x) * 0.5f, w.y, m_CornerC.z};

    // Leaves only after the corners are set, so they stay current for cameras without a border.
    if (!isCheckBorder) return;
    const Pellor::Rect& r = m_BoardRange;
    if (!lockAixsHorizontal) {
        // With width 50, half width 8 and the view centred on x = 45, the edge lies at 53, past
        // 50, so x becomes 42. If the view sticks out on both sides, this first test wins.
        if (m_CornerA.x > r.width)
            m_DesirePos.x = r.width - hw;
        else if (m_CornerB.x < r.x)
            m_DesirePos.x = r.x + hw;
    }
    if (!lockAixsVertical && slopeSeesGround) {
        if (m_CornerD.z > r.height)
            m_DesirePos.z = r.height - hh;
        else if (m_CornerA.z < r.y)
            m_DesirePos.z = r.y + hh;
    }
}

void SceneCamera::VX_LateUpdate() {
    float dt = Pellor::Time::deltaTime;
    // The shake offset is kept out of m_DesirePos and added only when the transform is written, so
    // it does not build up in the stored position.
    m_ScreenShaker.VX_OnUpdate(dt, m_OffsetPosition);
    m_ScreenMask.VX_OnUpdate(dt);
    // Runs during a timed move as well, which keeps the corners and the world point up to date
    // while the move itself decides the position.
    VX_UpdateCamera(smooth);
    Pellor::Vector3 p;
    if (m_IsMoveTo) {
        m_MoveToTime += dt;
        if (m_MoveToTime >= m_MoveToDuration) {
            // The last frame lands exactly on the target, without the shake.
            setPosition(m_MoveToTarget);
            // Stored so that the next frame, which reads m_DesirePos again, holds the camera here
            // instead of returning it to where it was before the move.
            m_DesirePos = m_MoveToTarget;
            m_IsMoveTo = false;
            return;
        }
        // The path is linear in time: 0.5 seconds into a 2 second move the camera is a quarter of
        // the way. The border limits do not apply to these points.
        p = Pellor::Vector3::Lerp(m_MoveToFrom, m_MoveToTarget, Clamp01(m_MoveToTime / m_MoveToDuration));
    } else {
        p = m_DesirePos;
    }
    setPosition(p + m_OffsetPosition);
}

void SceneCamera::Describe(Pellor::Class<SceneCamera>& c) {
    using S = SceneCamera;
    // Casts choose between the two SetTarget overloads, which share one script name. The world
    // point is published as mWorldPoint, unlike its getter, so scripts depend on that spelling.
    c.Base<Pellor::Behaviour>()
        .Module("Varnix")
        .Field("smooth", &S::smooth)
        .Field("targetOffset", &S::targetOffset)
        .Field("isCheckBorder", &S::isCheckBorder)
        .Field("lockAixsHorizontal", &S::lockAixsHorizontal)
        .Field("lockAixsVertical", &S::lockAixsVertical)
        .Property<&S::main, &S::setMain>("main")
        .Property<&S::camera>("camera")
        .Property<&S::cameraSize, &S::setCameraSize>("cameraSize")
        .Property<&S::nearClipPlane, &S::setNearClipPlane>("nearClipPlane")
        .Property<&S::farClipPlane, &S::setFarClipPlane>("farClipPlane")
        .Property<&S::position, &S::setPosition>("position")
        .Property<&S::euler, &S::setEuler>("euler")
        .Property<&S::forward, &S::setForward>("forward")
        .Property<&S::ViewWidth>("ViewWidth")
        .Property<&S::ViewHight>("ViewHight")
        .Property<&S::slope>("slope")
        .Property<&S::boardRange>("boardRange")
        .Property<&S::desirePos>("desirePos")
        .Property<&S::worldPoint>("mWorldPoint")
        .Property<&S::cornerA>("cornerA")
        .Property<&S::cornerB>("cornerB")
        .Property<&S::cornerC>("cornerC")
        .Property<&S::cornerD>("cornerD")
        .Property<&S::cornerUp>("cornerUp")
        .Property<&S::cornerDown>("cornerDown")
        .Property<&S::hfRealCamWidth>("hfRealCamWidth")
        .Property<&S::hfRealCamHight>("hfRealCamHight")
        .Property<&S::realCamHight>("realCamHight")
        .Property<&S::worldToPixel>("worldToPixel")
        .Property<&S::isMoveTo>("isMoveTo")
        .Property<&S::isShake>("isShake")
        .Method<&S::VX_CreateToMainCamera>("CreateToMainCamera")
        .Method<&S::VX_CreateToSceneObject>("CreateToSceneObject")
        .Method<static_cast<void (S::*)(Pellor::SceneObject*)>(&S::VX_SetTarget)>("SetTarget")
        .Method<static_cast<void (S::*)(Pellor::SceneObject*, bool)>(&S::VX_SetTarget)>("SetTarget")
        .Method<&S::VX_GetTarget>("GetTarget")
        .Method<&S::VX_SetActiveTarget>("SetActiveTarget")
        .Method<&S::VX_SetPosition>("SetPosition")
        .Method<&S::VX_GetPosition>("GetPosition")
        .Method<&S::VX_MoveTo>("MoveTo")
        .Method<&S::VX_SetSlope>("SetSlope")
        .Method<&S::VX_SetBoardRange>("SetBoardRange")
        .Method<&S::VX_SetWorldToPixel>("SetWorldToPixel")
        .Method<&S::VX_CalcPixelHeight>("CalcPixelHeight")
        .Method<&S::VX_CalcPixelWidth>("CalcPixelWidth")
        .Method<&S::VX_GetSize>("GetSize")
        .Method<&S::VX_SetSize>("SetSize")
        .Method<&S::VX_SmoothSize>("SmoothSize")
        .Method<&S::VX_GetWorldPoint>("GetWorldPoint")
        .Method<&S::VX_CheckInViewRange>("CheckInViewRange")
        .Method<&S::VX_SetCameraEnable>("SetCameraEnable")
        .Method<&S::VX_Shake>("Shake")
        .Method<&S::VX_SetMaskAplha>("SetMaskAplha")
        .Method<&S::VX_SetMaskColor>("SetMaskColor")
        .Method<&S::VX_UpdateCamera>("UpdateCamera")
        .Method<&S::VX_LateUpdate>("LateUpdate");
}
PELLOR_DEFINE_CLASS(SceneCamera)

}  // namespace Varnix
