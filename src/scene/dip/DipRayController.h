// DipRayController: the instant ray (type 3). At play it casts a ray that reflects off the
// surfaces on the reflecting layer and, when piercing, passes through everything; then a
// routine works off the hits one after another, four fixed steps apart, drawing the ray on
// its chain lines as it grows. The Dip lives on until its life ends or a script stops it.
//
// The routine holds its own lists and a checked handle to the Dip: it skips hits whose
// object has gone meanwhile and ends when the Dip is destroyed, pooled or played again.
// A pooled entity: the entity system owns it; the chain lines are parts of its template.
#pragma once

#include <vector>

#include "engine/physics/Physics.h"
#include "engine/routine/Routine.h"
#include "scene/dip/DipController.h"

namespace Varnix {

class ULineRenderer;

class DipRayController : public DipController {
    PELLOR_CLASS(DipRayController)
public:
    // A ray reflects at most this often, whatever "rebound_times" says.
    static constexpr int32_t MAX_REFLEX_TIMES = 32;
    static constexpr float RAY_DISTANCE = 1000;

    int32_t type() const override { return 3; }

    void VX_SetChain(Pellor::Vector3 from, Pellor::Vector3 to);
    void VX_SetChain(const std::vector<Pellor::Vector3>& positions);
    void VX_ClearChain();
    void VX_GetRayHitReflex(Pellor::Vector3 point, Pellor::Vector3 forward, float distance, int32_t reflexTimes,
                            std::vector<Pellor::RaycastHit>& listTemp);
    void VX_GetRayAllHitReflex(Pellor::Vector3 point, Pellor::Vector3 forward, float distance, int32_t reflexTimes,
                               std::vector<Pellor::RaycastHit>& listTemp);
    // Nearest first; equal distances keep their order.
    static void VX_SortRayHits(std::vector<Pellor::RaycastHit>& array);
    // Waits for four fixed steps.
    static Pellor::Routine VX_WaitFixedInterval();

    const std::vector<Pellor::Ref<ULineRenderer>>& chains() const { return m_Chains; }
    int32_t useReboundTimes() const { return VX_GetIntParam("use_rebound_times"); }
    int32_t usePierceTimes() const { return VX_GetIntParam("use_pierce_times"); }
    int rayRoutine() const { return m_RayRoutine; }

    bool isPierce = false;
    int32_t reboundTimes = 0;

protected:
    void VX_OnStarted() override;
    void VX_OnPlay(Pellor::SceneObject* tar, Pellor::Vector3 tarPos, Pellor::Vector3 vecforward) override;
    void VX_OnColliderEnter(Pellor::SceneObject* hitObject, Pellor::Vector3 hitPoint) override;

    static Pellor::Routine VX_IOnRayCastHit(Pellor::Ref<DipRayController> self, uint32_t serial,
                                            Pellor::Vector3 sorPoint, Pellor::Vector3 vecforward);

    std::vector<Pellor::Ref<ULineRenderer>> m_Chains;
    int m_RayRoutine = 0;
};

}  // namespace Varnix
