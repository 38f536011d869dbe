// MotionManager: manager #14. Moves, turns and scales scene objects over time: from one
// point to another (optionally along a vertical arc, facing the way it goes), toward another
// object that may itself move, along a list of points, between two sets of Euler angles,
// and between two scales. Each motion is a tracked routine of the registry, named by the
// handle FrameHandle::VX_AddCoroutine gives; the manager keeps no list of them, callers
// keep the handles. A motion whose object (or the object it moves toward) is destroyed
// ends without its callback. Motions ignore the engine's time scale. Main thread only.
#pragma once

#include <vector>

#include "core/frame/FrameHandle.h"
#include "core/frame/HandleSingleton.h"
#include "engine/math/Vector.h"
#include "engine/object/Transform.h"
#include "engine/object/Value.h"
#include "engine/routine/Routine.h"

namespace Varnix {

class MotionManager : public HandleSingleton<MotionManager> {
    PELLOR_CLASS(MotionManager)
public:
    using Vector2 = Pellor::Vector2;
    using Vector3 = Pellor::Vector3;

    // The transform a general engine object stands for: a scene object's, a behaviour's
    // object's, a transform itself; null for anything else, null or destroyed.
    static Pellor::Transform* VX_ObjectToTransform(Pellor::Object* value);
    static Pellor::Transform* VX_ObjectToTransform(const Pellor::Value& value) {
        return VX_ObjectToTransform(value.AsObject());
    }

    // Each returns the motion's handle, or 0 when the target stands for no transform.
    int VX_AddPosition(const Pellor::Value& target, Vector3 vfrom, Vector3 vto, float duration, bool ingoreTimeScale,
                       float heightOffset, bool spaceWorld, Vector2 offset, bool focusAngle, DelegateVoid eventFinish);
    int VX_AddTransPostion(const Pellor::Value& target, Vector3 vfrom, const Pellor::Value& toObject, float duration,
                           bool ingoreTimeScale, float heightOffset, bool spaceWorld, Vector2 offset, bool focusAngle,
                           DelegateVoid eventFinish);
    // The duration is the present distance between the two objects over the speed; a speed
    // that is not above 0 is refused with a script error.
    int VX_AddSpeedTransPostion(const Pellor::Value& target, Vector3 vfrom, const Pellor::Value& toObject, float speed,
                                bool ingoreTimeScale, float heightOffset, bool spaceWorld, Vector2 offset,
                                bool focusAngle, DelegateVoid eventFinish);
    // The points are copied: the caller may reuse its list at once.
    int VX_AddPathPoint(const Pellor::Value& target, const std::vector<Vector3>& pathPoints, float duration,
                        bool ingoreTimeScale, float heightOffset, bool spaceWorld, Vector3 offset, bool focusAngle,
                        DelegateVoid eventFinish);
    int VX_AddEuler(const Pellor::Value& target, Vector3 vfrom, Vector3 vto, float duration, bool ingoreTimeScale,
                    bool spaceWorld, DelegateVoid eventFinish);
    int VX_AddScale(const Pellor::Value& target, Vector3 vfrom, Vector3 vto, float duration, bool ingoreTimeScale,
                    DelegateVoid eventFinish);
    // Stops the motion where its last step left the object, without its callback.
    void VX_Remove(int id);

    // The routines themselves, for callers that run them their own way.
    static Pellor::Routine VX_MotionPosition(Pellor::Ref<Pellor::Transform> target, Vector3 vfrom, Vector3 vto,
                                             float duration, bool ingoreTimeScale, float heightOffset, bool spaceWorld,
                                             Vector3 offset, bool focusAngle, DelegateVoid eventFinish);
    static Pellor::Routine VX_MotionTransPosition(Pellor::Ref<Pellor::Transform> target, Vector3 vfrom,
                                                  Pellor::Ref<Pellor::Transform> toObj, float duration,
                                                  bool ingoreTimeScale, float heightOffset, bool spaceWorld,
                                                  Vector3 offset, bool focusAngle, DelegateVoid eventFinish);
    static Pellor::Routine VX_MotionPathPoint(Pellor::Ref<Pellor::Transform> target, std::vector<Vector3> pathPoints,
                                              float duration, bool ingoreTimeScale, float heightOffset, bool spaceWorld,
                                              Vector3 offset, bool focusAngle, DelegateVoid eventFinish);
    static Pellor::Routine VX_MotionEuler(Pellor::Ref<Pellor::Transform> target, Vector3 vfrom, Vector3 vto,
                                          float duration, bool ingoreTimeScale, bool spaceWorld,
                                          DelegateVoid eventFinish);
    static Pellor::Routine VX_MotionScale(Pellor::Ref<Pellor::Transform> target, Vector3 vfrom, Vector3 vto,
                                          float duration, bool ingoreTimeScale, DelegateVoid eventFinish);

private:
    friend class HandleSingleton<MotionManager>;
    MotionManager() = default;
};

}  // namespace Varnix
