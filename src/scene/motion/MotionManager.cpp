/*
 * Runs every motion as a coroutine that, once per frame, adds a time step to its own clock, turns
 * the clock into a progress from 0 to 1 and writes the blended value to the transform. The add
 * operations resolve a script value to a transform, wrap it in a Ref and hand the routine to
 * FrameHandle, whose id serves later for removal. Clock and progress live in the coroutine, so
 * motions share no state: two that write the same property of one object overwrite each other, and
 * the later write in a frame stands.
 */
#include "scene/motion/MotionManager.h"

#include <cmath>

#include "core/math/MathX.h"
#include "core/time/GTime.h"
#include "core/util/GHelper.h"
#include "engine/object/SceneObject.h"

namespace Varnix {

using Pellor::Ref;
using Pellor::Routine;
using Pellor::Transform;
using Pellor::Vector2;
using Pellor::Vector3;

namespace {

// The transform a motion writes, while it is there to be written.
Transform* Live(const Ref<Transform>& t) {
    // The pointer is good for the current step only. Routines hold the Ref and call this again
    // after every wait, because the object may be destroyed while they are suspended.
    Transform* p = t.Get();
    return p && !p->IsDestroying() && p->sceneObject() && !p->sceneObject()->IsDestroying() ? p : nullptr;
}

// The logic step, or the frame's unscaled time: neither applies the time scale.
float StepTime(bool ingoreTimeScale) { return ingoreTimeScale ? GTime::RunDeltaTime() : GTime::UnscaleDeltaTime(); }

// A duration of 0 or less (or none at all) is over at once.
float Progress(float tickBuff, float duration) {
    // The negated test also catches NaN and keeps zero out of the division. With a duration of 2,
    // a clock of 0.5 gives 0.25 and a clock of 2.1 is clamped to 1, so an overlong last step still
    // lands on the end value.
    if (!(duration > 0)) return 1;
    return Pellor::Mathf::Clamp01(tickBuff / duration);
}

// Note the order: the end comes before the start. From 2 to 10 at progress 0.25 gives 2.5 + 1.5 =
// 4.
Vector3 Blend(float progress, Vector3 end, Vector3 from) { return progress * end + (1 - progress) * from; }

// The arc is half a sine wave added to y: nothing at the start, the full heightOffset at progress
// 0.5, back to about nothing at the end. With heightOffset 4, progress 0.25 lifts the object by
// about 2.83. In local space the lift follows the parent's y axis.
void ApplyPosition(Transform* t, Vector3 value, float progress, float heightOffset, bool spaceWorld, bool focusAngle) {
    Vector3 arc(0, heightOffset * std::sin(progress * Pellor::Mathf::PI), 0);
    Vector3 now = value + arc;
    if (spaceWorld) {
        // Read before the write, since the facing is taken from the step really made, arc
        // included. On the first step that is the way from where the object stood, which need not
        // be vfrom.
        Vector3 old = t->position();
        t->setPosition(now);
        if (focusAngle) t->setEulerAngles(MathX::VX_EulerAngle(old, now));
    } else {
        Vector3 old = t->localPosition();
        t->setLocalPosition(now);
        if (focusAngle) t->setLocalEulerAngles(MathX::VX_EulerAngle(old, now));
    }
}

// A 2D offset shifts x and y and leaves depth alone.
Vector3 AsOffset(Vector2 v) { return {v.x, v.y, 0}; }

}  // namespace

Transform* MotionManager::VX_ObjectToTransform(Pellor::Object* value) {
    if (!value || value->IsDestroying()) return nullptr;
    if (auto* t = dynamic_cast<Transform*>(value)) return t;
    if (auto* o = dynamic_cast<Pellor::SceneObject*>(value)) return o->transform();
    if (auto* b = dynamic_cast<Pellor::Behaviour*>(value)) return b->sceneObject() ? b->transform() : nullptr;
    return nullptr;
}

// ---- routines ----------------------------------------------------------------------------------

Routine MotionManager::VX_MotionPosition(Ref<Transform> target, Vector3 vfrom, Vector3 vto, float duration,
                                         bool ingoreTimeScale, float heightOffset, bool spaceWorld, Vector3 offset,
                                         bool focusAngle, DelegateVoid eventFinish) {
    float tickBuff = 0, progress = 0;
    // The offset moves the end only; vfrom is used as given.
    Vector3 end = vto + offset;
    for (;;) {
        Transform* t = Live(target);
        if (!t) co_return;
        // Time is added before the first write, so the object starts one step past vfrom. With
        // duration 1 and steps of 0.25 the writes come at 0.25, 0.5, 0.75 and 1, and the callback
        // at the fifth resume.
        tickBuff += StepTime(ingoreTimeScale);
        progress = Progress(tickBuff, duration);
        ApplyPosition(t, Blend(progress, end, vfrom), progress, heightOffset, spaceWorld, focusAngle);
        co_await Pellor::NextFrame{};
        // Tested before progress, so an object destroyed just after its last write still gets no
        // callback.
        if (!Live(target)) co_return;
        if (progress >= 1) break;
    }
    // Nothing touches the target after this call, so the callback may destroy it or start another
    // motion on it.
    GHelper::VX_SafeCallDelegate(eventFinish);
}

// The end is read anew each step while vfrom and duration stay fixed, so the object arrives on
// time however far the other one moves, going faster or slower as needed. Parameters are taken by
// value because the routine outlives the call that made it.
Routine MotionManager::VX_MotionTransPosition(Ref<Transform> target, Vector3 vfrom, Ref<Transform> toObj,
                                              float duration, bool ingoreTimeScale, float heightOffset, bool spaceWorld,
                                              Vector3 offset, bool focusAngle, DelegateVoid eventFinish) {
    float tickBuff = 0, progress = 0;
    for (;;) {
        Transform* t = Live(target);
        Transform* to = Live(toObj);
        if (!t || !to) co_return;
        tickBuff += StepTime(ingoreTimeScale);
        progress = Progress(tickBuff, duration);
        // Always the other object's world position, whatever space the motion writes in.
        ApplyPosition(t, Blend(progress, to->position() + offset, vfrom), progress, heightOffset, spaceWorld,
                      focusAngle);
        co_await Pellor::NextFrame{};
        if (!Live(target) || !Live(toObj)) co_return;
        if (progress >= 1) break;
    }
    GHelper::VX_SafeCallDelegate(eventFinish);
}

Routine MotionManager::VX_MotionPathPoint(Ref<Transform> target, std::vector<Vector3> pathPoints, float duration,
                                          bool ingoreTimeScale, float heightOffset, bool spaceWorld, Vector3 offset,
                                          bool focusAngle, DelegateVoid eventFinish) {
    Transform* t = Live(target);
    if (!t || pathPoints.empty()) co_return;
    if (pathPoints.size() == 1) {
        t->setPosition(pathPoints[0]);
        co_return;
    }
    float totalLenght = 0;
    for (size_t i = 1; i < pathPoints.size(); ++i) totalLenght += Vector3::Distance(pathPoints[i - 1], pathPoints[i]);
    // All points coincide: there is no leg to run, and the length must not be zero in the division
    // below.
    if (!(totalLenght > 0)) {
        t->setPosition(pathPoints.back());
        co_return;
    }
    for (size_t k = 1; k < pathPoints.size(); ++k) {
        Vector3 vfrom = pathPoints[k - 1], vto = pathPoints[k];
        // A repeated point makes a leg of no length, which would otherwise hold the object still
        // for a whole duration. Points A, A, B run only the leg from A to B.
        if (!(Vector3::Distance(vfrom, vto) / totalLenght > 0)) continue;
        // Clock and arc start anew on each leg, so `duration` is the time of one leg: three
        // distinct points with duration 2 take about 4 seconds and rise twice.
        float tickBuff = 0, progress = 0;
        Vector3 end = vto + offset;
        for (;;) {
            t = Live(target);
            if (!t) co_return;
            tickBuff += StepTime(ingoreTimeScale);
            progress = Progress(tickBuff, duration);
            ApplyPosition(t, Blend(progress, end, vfrom), progress, heightOffset, spaceWorld, focusAngle);
            co_await Pellor::NextFrame{};
            if (!Live(target)) co_return;
            // Leaves this leg only; the next one makes its first write in the same resume, without
            // a further wait.
            if (progress >= 1) break;
        }
    }
    GHelper::VX_SafeCallDelegate(eventFinish);
}

// Angles are blended as plain numbers, not along the shortest turn: 350 to 10 passes through 180
// at the halfway point. Give 370 as the end to cross zero, or 720 for two full turns.
Routine MotionManager::VX_MotionEuler(Ref<Transform> target, Vector3 vfrom, Vector3 vto, float duration,
                                      bool ingoreTimeScale, bool spaceWorld, DelegateVoid eventFinish) {
    float tickBuff = 0, progress = 0;
    for (;;) {
        Transform* t = Live(target);
        if (!t) co_return;
        tickBuff += StepTime(ingoreTimeScale);
        progress = Progress(tickBuff, duration);
        Vector3 value = Blend(progress, vto, vfrom);
        if (spaceWorld)
            t->setEulerAngles(value);
        else
            t->setLocalEulerAngles(value);
        co_await Pellor::NextFrame{};
        if (!Live(target)) co_return;
        if (progress >= 1) break;
    }
    GHelper::VX_SafeCallDelegate(eventFinish);
}

// The scale the object has at the start is not read; the first step replaces it with a value near
// vfrom.
Routine MotionManager::VX_MotionScale(Ref<Transform> target, Vector3 vfrom, Vector3 vto, float duration,
                                      bool ingoreTimeScale, DelegateVoid eventFinish) {
    float tickBuff = 0, progress = 0;
    for (;;) {
        Transform* t = Live(target);
        if (!t) co_return;
        tickBuff += StepTime(ingoreTimeScale);
        progress = Progress(tickBuff, duration);
        t->setLocalScale(Blend(progress, vto, vfrom));
        co_await Pellor::NextFrame{};
        if (!Live(target)) co_return;
        if (progress >= 1) break;
    }
    GHelper::VX_SafeCallDelegate(eventFinish);
}

// ---- the operations --------------------------------------------------------------------------------

int MotionManager::VX_AddPosition(const Pellor::Value& target, Vector3 vfrom, Vector3 vto, float duration,
                                  bool ingoreTimeScale, float heightOffset, bool spaceWorld, Vector2 offset,
                                  bool focusAngle, DelegateVoid eventFinish) {
    Transform* t = VX_ObjectToTransform(target);
    if (!t) return 0;
    return FrameHandle::VX_AddCoroutine(
        VX_MotionPosition(Ref<Transform>(t), vfrom, vto, duration, ingoreTimeScale, heightOffset, spaceWorld,
                          AsOffset(offset), focusAngle, std::move(eventFinish)),
        false);
}

int MotionManager::VX_AddTransPostion(const Pellor::Value& target, Vector3 vfrom, const Pellor::Value& toObject,
                                      float duration, bool ingoreTimeScale, float heightOffset, bool spaceWorld,
                                      Vector2 offset, bool focusAngle, DelegateVoid eventFinish) {
    // Only the target decides the 0 result; a missing toObject still starts a routine.
    Transform* t = VX_ObjectToTransform(target);
    if (!t) return 0;
    // An object to move toward that is not there ends the motion in its first step.
    return FrameHandle::VX_AddCoroutine(
        VX_MotionTransPosition(Ref<Transform>(t), vfrom, Ref<Transform>(VX_ObjectToTransform(toObject)), duration,
                               ingoreTimeScale, heightOffset, spaceWorld, AsOffset(offset), focusAngle,
                               std::move(eventFinish)),
        false);
}

int MotionManager::VX_AddSpeedTransPostion(const Pellor::Value& target, Vector3 vfrom, const Pellor::Value& toObject,
                                           float speed, bool ingoreTimeScale, float heightOffset, bool spaceWorld,
                                           Vector2 offset, bool focusAngle, DelegateVoid eventFinish) {
    // Runs before the target is looked up, so a bad speed, NaN included, throws even when there is
    // nothing to move.
    if (!(speed > 0)) throw Pellor::ScriptError("speed can not less than 0");
    Transform* t = VX_ObjectToTransform(target);
    if (!t) return 0;
    Transform* to = VX_ObjectToTransform(toObject);
    // Objects 10 apart at speed 4 give 2.5 seconds. The time is set once, from where the target
    // stands now and not from vfrom, so the real speed changes if either differs or toObject
    // moves. The 0 is never used: without `to` the routine ends before it reads the duration.
    float duration = to ? Vector3::Distance(to->position(), t->position()) / speed : 0;
    return VX_AddTransPostion(target, vfrom, toObject, duration, ingoreTimeScale, heightOffset, spaceWorld, offset,
                              focusAngle, std::move(eventFinish));
}

int MotionManager::VX_AddPathPoint(const Pellor::Value& target, const std::vector<Vector3>& pathPoints, float duration,
                                   bool ingoreTimeScale, float heightOffset, bool spaceWorld, Vector3 offset,
                                   bool focusAngle, DelegateVoid eventFinish) {
    Transform* t = VX_ObjectToTransform(target);
    if (!t) return 0;
    return FrameHandle::VX_AddCoroutine(
        VX_MotionPathPoint(Ref<Transform>(t), pathPoints, duration, ingoreTimeScale, heightOffset, spaceWorld, offset,
                           focusAngle, std::move(eventFinish)),
        false);
}

int MotionManager::VX_AddEuler(const Pellor::Value& target, Vector3 vfrom, Vector3 vto, float duration,
                               bool ingoreTimeScale, bool spaceWorld, DelegateVoid eventFinish) {
    Transform* t = VX_ObjectToTransform(target);
    if (!t) return 0;
    return FrameHandle::VX_AddCoroutine(
        VX_MotionEuler(Ref<Transform>(t), vfrom, vto, duration, ingoreTimeScale, spaceWorld, std::move(eventFinish)),
        false);
}

int MotionManager::VX_AddScale(const Pellor::Value& target, Vector3 vfrom, Vector3 vto, float duration,
                               bool ingoreTimeScale, DelegateVoid eventFinish) {
    Transform* t = VX_ObjectToTransform(target);
    if (!t) return 0;
    return FrameHandle::VX_AddCoroutine(
        VX_MotionScale(Ref<Transform>(t), vfrom, vto, duration, ingoreTimeScale, std::move(eventFinish)), false);
}

// Passes the same `false` as the add operations give VX_AddCoroutine; change them together.
void MotionManager::VX_Remove(int id) { FrameHandle::VX_RemoveCouroutine(id, false); }

// Scripts find the operations by these strings, so their spelling must stay even if a C++ method
// is renamed. The routines and VX_ObjectToTransform are not listed and serve C++ callers only.
void MotionManager::Describe(Pellor::Class<MotionManager>& c) {
    using M = MotionManager;
    c.Module("Varnix")
        .Method<&M::VX_GetInstance>("GetInstance")
        .Method<&M::VX_AddPosition>("AddPosition")
        .Method<&M::VX_AddTransPostion>("AddTransPostion")
        .Method<&M::VX_AddSpeedTransPostion>("AddSpeedTransPostion")
        .Method<&M::VX_AddPathPoint>("AddPathPoint")
        .Method<&M::VX_AddEuler>("AddEuler")
        .Method<&M::VX_AddScale>("AddScale")
        .Method<&M::VX_Remove>("Remove");
}
PELLOR_DEFINE_CLASS(MotionManager)

}  // namespace Varnix
