// DipThrowController: the straight-flying Dip (type 1). It flies along its forward at a
// constant speed, passes through the members it hits when piercing, rebounds off walls and
// blocks as often as "rebound_times" allows, and may fly back to its owner after its first
// stopping hit. DipCurveController swings from side to side while it flies (the same type
// code). Pooled entities: the entity system owns them.
#pragma once

#include "scene/dip/DipController.h"

namespace Varnix {

class DipThrowController : public DipController {
    PELLOR_CLASS(DipThrowController)
public:
    int32_t type() const override { return 1; }

    Pellor::Vector3 getLastPosition() const { return lastPosition; }
    int32_t useReboundTimes() const { return VX_GetIntParam("use_rebound_times"); }
    int32_t usePierceTimes() const { return VX_GetIntParam("use_pierce_times"); }
    bool isMovingBack() const { return m_isMovingBack; }

    float speed = 10;
    bool isPierce = false;
    int32_t reboundTimes = 0;
    bool isMoveBack = false;
    bool ignoreBlock = false;

    void VX_OnReset() override;

protected:
    void VX_OnStarted() override;
    void VX_OnPlay(Pellor::SceneObject* tar, Pellor::Vector3 tarPos, Pellor::Vector3 vecforward) override;
    void VX_OnRun(float dtime) override;
    void VX_OnColliderEnter(Pellor::SceneObject* hitObject, Pellor::Vector3 hitPoint) override;
    virtual void VX_UpdateMoveForward(float dtime);
    void VX_UpdateRebound(float dtime);
    void VX_UpdateMoveBack(float dtime);
    void PlayMoveBack();
    void PlayRebound(Pellor::Vector3 tarPos);

    Pellor::Vector3 lastPosition;
    bool m_isMovingBack = false;
    bool m_isRebounding = false;
    Pellor::Vector3 m_hitTargetPos;
    float m_MoveBackDuration = 0, m_MoveBackDurationTick = 0;
    Pellor::Vector3 m_MoveBackSorPositon;
};

class DipCurveController : public DipThrowController {
    PELLOR_CLASS(DipCurveController)
public:
    float offset = 10;
    float degRate = 15;
    float offsetRate = 0;

protected:
    void VX_OnPlay(Pellor::SceneObject* tar, Pellor::Vector3 tarPos, Pellor::Vector3 vecforward) override;
    void VX_UpdateMoveForward(float dtime) override;

    Pellor::Vector3 m_SinForward;
    float m_DegRateTick = 0;
    float m_OffsetRateTick = 0;
};

}  // namespace Varnix
