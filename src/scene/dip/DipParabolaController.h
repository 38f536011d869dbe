// DipParabolaController: the arcing Dip (type 2). It flies from where it is played to a
// landing point at the target's distance along its flat forward, over an arc of the given
// height, and lands there (a follow-on Dip or the hit effect, no hit message); a wall or a
// member met on the way ends the flight early. A pooled entity: the entity system owns it.
#pragma once

#include "scene/dip/DipController.h"

namespace Varnix {

class DipParabolaController : public DipController {
    PELLOR_CLASS(DipParabolaController)
public:
    int32_t type() const override { return 2; }

    Pellor::Vector3 getLastPosition() const { return lastPosition; }
    void VX_UpdateMoveForward(float dtime);

    float speed = 10;
    bool inGround = false;
    float tarOffset = 0;
    float heightFactor = 0;

protected:
    void VX_OnPlay(Pellor::SceneObject* tar, Pellor::Vector3 tarPos, Pellor::Vector3 vecforward) override;
    void VX_OnRun(float dtime) override { VX_UpdateMoveForward(dtime); }
    void VX_OnColliderEnter(Pellor::SceneObject* hitObject, Pellor::Vector3 hitPoint) override;
    // The follow-on Dip and the hit effect at the point, then the stop.
    void VX_Land(Pellor::Vector3 point);

    float m_Distance = 0;
    float m_Duration = 0;
    Pellor::Vector3 m_TarPosition;
    Pellor::Vector3 m_SorPosition;
    Pellor::Vector3 lastPosition;
    float m_DurationTick = 0;
};

}  // namespace Varnix
