// AvatarMotion: the movement part of a character. It walks the character along path
// points at a set speed on the ground plane, turns its model smoothly towards a target
// yaw, runs timed jumps and rushes and follows another object at a distance, once per
// fixed step with the logic step. The navigation hands it grid paths through
// VX_ClearPathPoint and VX_AddPathPoints. Owned by its AvatarController.
//
// Its callbacks (path finished, moving state, next point) may start a new walk, stop the
// character or release it; the steps look again at their state after each call.
#pragma once

#include <cmath>
#include <vector>

#include "core/math/LerpBase.h"
#include "core/util/Delegates.h"
#include "engine/math/Vector.h"
#include "engine/object/Class.h"
#include "engine/object/Object.h"

namespace Pellor {
class SceneObject;
}

namespace Varnix {

class AvatarController;

class AvatarMotion : public Pellor::Object {
    PELLOR_CLASS(AvatarMotion)
public:
    using Vector3 = Pellor::Vector3;

    void VX_OnAwake(AvatarController* contoller);
    void VX_CopyTo(AvatarMotion* motion) const;
    void VX_AddPathPoint(Vector3 point, DelegateVoid eventPathFinish);
    void VX_AddPathPoints(const std::vector<Vector3>& points, DelegateVoid eventPathFinish);
    void VX_MoveTo(Vector3 point, DelegateVoid eventDestinationFinish) {
        VX_AddPathPoint(point, std::move(eventDestinationFinish));
    }
    void VX_ClearPathPoint(bool stopMove);
    void VX_Move(Vector3 forward);
    void VX_JumpTo(Vector3 point, float height, float duration);
    void VX_RushTo(Vector3 point, float duration, bool needTurn);
    void VX_TurnTo(Vector3 point);
    void VX_TurnTo(float angle);
    void TurnForward(Vector3 forward);
    void VX_SetEuler(float angle);
    void VX_SetPosition(Vector3 pos);
    void VX_SetStay();
    void VX_FollowTo(Pellor::SceneObject* target, bool stay);
    void VX_SetModelLoalPosition(Vector3 pos);
    Vector3 VX_GetNearPosition(AvatarController* target) const;
    Vector3 VX_GetMeetPositon(AvatarController* target) const;
    void VX_OnUpdate();
    void VX_OnReset();
    void Release();

    float distanceBounds() const { return m_DistanceBounds; }
    void setDistanceBounds(float v) { m_DistanceBounds = std::fabs(v); }
    float clampAngleBounds() const { return m_ClampAngleBounds; }
    void setClampAngleBounds(float v) { m_ClampAngleBounds = std::fabs(v); }
    Vector3 forward() const { return m_Forward; }
    Vector3 directionPoint() const { return m_DirectionPoint; }
    Vector3 moveForward() const { return m_MoveForward; }
    float turnAngle() const { return m_TurnAngle; }
    Vector3 euler() const { return {0, m_TurnAngle, 0}; }
    float totalDistance() const;
    const std::vector<Vector3>& listPathPoints() const { return m_ListPathPoints; }
    // The callbacks are write-only: reading one gives nothing.
    DelegateVoid noMoveFinish() const { return {}; }
    DelegateBoolMethod noStateChange() const { return {}; }
    DelegateVectorMethod noMoveChange() const { return {}; }
    void setEventMoveFinish(DelegateVoid cb) { m_EventPathFinish = std::move(cb); }
    void setEventStateChange(DelegateBoolMethod cb) { m_EventStateChange = std::move(cb); }
    void setEventMoveChange(DelegateVectorMethod cb) { m_EventMoveChange = std::move(cb); }
    bool getIsMoving() const { return isMoving; }
    bool getIsTurning() const { return isTurning; }
    bool getIsJumping() const { return isJumping; }
    bool getIsRushing() const { return isRushing; }

    float speedTurn = 0.08f;
    float speedMove = 1.5f;
    bool isActive = false;
    bool isMoving = false, isTurning = false, isJumping = false, isRushing = false;
    bool lockMove = false, lockTurn = false, lockJump = false, lockRush = false;
    bool lockMoveTurn = false;
    float followBounds = 0;

    // A path is walked through at most this many points in one step: the walk to the next
    // point runs again in the same step when one is reached, as a loop, not a recursion.
    static constexpr int kMaxPointsPerStep = 4096;

private:
    Vector3 position() const;
    AvatarController* Owner() const;
    void VX_UpdateMove();
    void VX_UpdateJump();
    void VX_UpdateRush();
    void VX_UpdateTurn();
    void VX_UpdateFollowMotion();
    void VX_MoveAvatarPostion(Vector3 vf);
    void VX_InvokePathPointFinish();
    void VX_InvokeMoveStateChange(bool value);
    void VX_InvokePathPointChange(Vector3 point);
    void SetModelYaw(float deg);

    Pellor::Ref<AvatarController> m_Avatar;
    Pellor::Ref<Pellor::SceneObject> m_FollowTarget;
    float m_DistanceBounds = 0.01f;
    float m_ClampAngleBounds = 0.1f;
    float m_VelocityTurnAngle = 0;
    float m_FollowOffset = 0.3f;
    float m_TurnAngle = 0;
    bool mLastMoveSate = true;
    Vector3 m_DirectionPoint;
    Vector3 m_MoveForward{0, 0, 1};
    Vector3 m_Forward{0, 0, 1};
    std::vector<Vector3> m_ListPathPoints;
    DelegateVoid m_EventPathFinish;
    DelegateBoolMethod m_EventStateChange;
    DelegateVectorMethod m_EventMoveChange;
    LerpVector m_JumpLerp;
    float m_JumpHeight = 0;
    LerpNumber m_RushLerp;
    Vector3 m_RushForward;
};

}  // namespace Varnix
