// DipRangeController: a damage area (type 5) that hits each member when it enters and then
// again every `interval` seconds while it stays inside; members that leave, are destroyed or
// are deactivated drop out. DipExplodeController: an explosion (type 7) that hits each
// member once per play, optionally after a delay during which its collider is off. Both can
// stick to an attach target. DipLineController (type 6) has no behaviour of its own.
// Pooled entities: the entity system owns them; their member records empty at pooling.
#pragma once

#include <vector>

#include "scene/dip/DipController.h"

namespace Varnix {

class DipRangeController : public DipController {
    PELLOR_CLASS(DipRangeController)
public:
    int32_t type() const override { return 5; }

    void VX_AttachTo(Pellor::SceneObject* atarget);
    void VX_UpdateAttach();
    void VX_OnReset() override;
    void OnDisable() override;

    float interval = 0;
    bool fixEulerOnPlay = false;

protected:
    struct Member {
        Pellor::Ref<Pellor::SceneObject> object;
        float time = 0;
    };

    void VX_OnPlay(Pellor::SceneObject* tar, Pellor::Vector3 tarPos, Pellor::Vector3 vecforward) override;
    void VX_OnRun(float dtime) override;
    void VX_OnColliderEnter(Pellor::SceneObject* hitObject, Pellor::Vector3 hitPoint) override;
    void VX_OnColliderExit(Pellor::SceneObject* hitObject, Pellor::Vector3 hitPoint) override;
    Member* Find(Pellor::SceneObject* obj);

    float m_ExistTime = 0;
    // In order of entry; a handful of members, so a list serves better than a map.
    std::vector<Member> m_MapTriggerCache;
    Pellor::Ref<Pellor::SceneObject> m_AttachTarget;
};

class DipExplodeController : public DipController {
    PELLOR_CLASS(DipExplodeController)
public:
    int32_t type() const override { return 7; }

    void AttachTo(Pellor::SceneObject* atarget);
    void UpdateAttach();
    void VX_OnReset() override;

    float delay = 0;
    std::string explodeEffect;

protected:
    void VX_OnPlay(Pellor::SceneObject* tar, Pellor::Vector3 tarPos, Pellor::Vector3 vecforward) override;
    void VX_OnRun(float dtime) override;
    void VX_OnColliderEnter(Pellor::SceneObject* hitObject, Pellor::Vector3 hitPoint) override;

    std::vector<Pellor::Ref<Pellor::SceneObject>> m_MapTriggerCache;
    float m_TickDelay = 0;
    Pellor::Ref<Pellor::SceneObject> m_AttachTarget;
    // The delay switched the collider off and nothing has switched it on since.
    bool m_DelayedOff = false;
};

class DipLineController : public DipController {
    PELLOR_CLASS(DipLineController)
public:
    int32_t type() const override { return 6; }
};

}  // namespace Varnix
