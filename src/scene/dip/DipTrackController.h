// DipTrackController: the homing Dip (type 4). It flies to a target object in a fixed
// time along a sideways and upward bulge chosen at random for each flight, following the
// target as it moves, and hits it on arrival (its trigger volume stays off). Targets are
// plain scene objects. A pooled entity: the entity system owns it.
#pragma once

#include "scene/dip/DipController.h"

namespace Varnix {

class DipTrackController : public DipController {
    PELLOR_CLASS(DipTrackController)
public:
    int32_t type() const override { return 4; }

    float speed = 10;
    Pellor::Vector2 offset{2, 4};
    bool focusAngle = true;

protected:
    void VX_OnStarted() override;
    void VX_OnPlay(Pellor::SceneObject* tar, Pellor::Vector3 tarPos, Pellor::Vector3 vecforward) override;
    void VX_OnRun(float dtime) override;
    void VX_OnColliderEnter(Pellor::SceneObject* hitObject, Pellor::Vector3 hitPoint) override;

    float m_Duration = 0, m_TimeTick = 0;
    Pellor::Vector3 m_SourcePos;
    Pellor::Vector3 m_LastPos;
    Pellor::Vector2 m_trackOffset;
    Pellor::Vector3 m_CurTargetPos;
};

}  // namespace Varnix
