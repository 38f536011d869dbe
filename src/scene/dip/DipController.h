// DipController: the base of projectiles, rays, explosions and damage areas (Dips): pooled
// entities that scripts create by asset name, aim and play, and that report what they hit.
// It owns the life cycle (start at every hand-out, play, one run step per fixed step, stop,
// release), a table of text parameters that travels to follow-on Dips, the filter applied to
// trigger contacts, the hit report (message E_DIP_COLLISION or a follow-on Dip), the hit
// effect, the launch sound and the rebound probe. The kinds override its hooks.
//
// Scripts run inside every hit report and may stop, replay or release the Dip from there,
// so every caller of a hook that can report looks again afterwards (`VX_IsSamePlay`).
// The entity system owns the Dip's place in its lists; the parameter map and the mask list
// are borrowed from their pools and go back at the reset. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/frame/Lifecycle.h"
#include "engine/math/Vector.h"
#include "engine/object/Value.h"
#include "resources/EntityObject.h"
#include "scene/DefineLayer.h"

namespace Pellor {
class Collider;
class SceneObject;
}  // namespace Pellor

namespace Varnix {

class DipController : public EntityObject, public IOnStart, public IOnSyncUpdate, public IOnReset {
    PELLOR_CLASS(DipController)
public:
    using ParamMap = std::unordered_map<std::string, std::string>;
    using ObjectList = std::vector<Pellor::Ref<Pellor::SceneObject>>;

    // The physics layers Dips set and test: Dips themselves sit on the first, which rays
    // never see; surfaces that reflect rays and rebounds sit on the second.
    static constexpr int32_t LAYER_IGORE_RAYCAST = DefineLayer::IgoreRaycast;
    static constexpr int32_t LAYER_HIT_RAYCAST = DefineLayer::HitRaycast;
    // A follow-on Dip spawned by a Dip this many generations down spawns no further one:
    // a template that names itself as its follow-on would otherwise never end.
    static constexpr int32_t MAX_FOLLOW_DEPTH = 8;

    virtual int32_t type() const { return 0; }

    void VX_Play(Pellor::SceneObject* tar, Pellor::Vector3 tarPos, Pellor::Vector3 vecforward);
    void VX_Stop();

    void VX_SetParam(const std::string& key, const std::string& value);
    void VX_SetParam(const std::string& key, int32_t value);
    void VX_SetParam(const std::string& key, bool value);
    // The scripts' form: a boolean, a number (as a 32-bit integer) or a text, by its type.
    void VX_SetParamValue(const std::string& key, Pellor::Value value);
    std::string VX_GetParam(const std::string& key) const;
    int32_t VX_GetIntParam(const std::string& key) const;
    bool VX_GetBoolParam(const std::string& key) const;
    void VX_ClearParam();
    void VX_AddMaskTriggerObject(Pellor::SceneObject* tar);
    bool VX_CheckMaskTriggerObject(Pellor::SceneObject* tar) const;

    void VX_OnStart() override;
    void VX_OnSyncUpdate() override;
    void VX_OnReset() override;
    // The contact filter; leaving is reported unfiltered.
    void OnTriggerEnter(Pellor::Collider* other) override;
    void OnTriggerExit(Pellor::Collider* other) override;
    // A Dip destroyed without a reset still gives its map and list back.
    void OnDestroy() override;

    // For the kinds.
    void VX_PlayTriggerEffect(Pellor::Vector3 pos);
    bool VX_PlayTriggerDip();
    Pellor::Vector3 VX_GetNormalFormBlock(Pellor::Vector3 hitTarPos, Pellor::Vector3 sorPoint,
                                          Pellor::Vector3 vForward);
    static bool VX_CheckIsMemberTag(std::string_view val);
    void VX_UpdateLife(float dtime);

    const std::string& getUptr() const { return uptr; }
    void setUptr(std::string v) { uptr = std::move(v); }
    Pellor::SceneObject* getOwer() const;
    void setOwer(Pellor::SceneObject* v);
    bool IsPlaying() const { return m_IsPlaying; }
    Pellor::Vector3 moveForward() const { return m_Forward; }
    // The map, borrowed from its pool on first read; a null write gives it back.
    ParamMap* parameters();
    void setParameters(ParamMap* map);
    // The scripts' copy of the mask list; writing an empty list gives the list back.
    ObjectList maskTriggerObejcts();
    void setMaskTriggerObejcts(ObjectList list);
    Pellor::Collider* collider();
    bool activeTrigger();
    void setActiveTrigger(bool value);

    // True while the Dip is the one that was playing when `serial` was read: not destroyed,
    // not pooled or handed out again, not played again.
    bool VX_IsSamePlay(uint32_t serial) const;
    uint32_t playSerial() const { return m_PlaySerial; }
    int32_t followDepth() const { return m_FollowDepth; }

    std::string uptr;
    std::string triggerMask = "Ground;Wall;Block;Player;Monster";
    std::string triggerEffect;
    std::string triggerDip;
    std::string playSound;
    float maxLifeTime = 10;

protected:
    virtual void VX_OnStarted() {}
    virtual void VX_OnPlay(Pellor::SceneObject* tar, Pellor::Vector3 tarPos, Pellor::Vector3 vecforward);
    virtual void VX_OnRun(float dtime) {}
    // The base hit: the follow-on Dip or the hit message, then the hit effect.
    virtual void VX_OnColliderEnter(Pellor::SceneObject* hitObject, Pellor::Vector3 hitPoint);
    virtual void VX_OnColliderExit(Pellor::SceneObject* hitObject, Pellor::Vector3 hitPoint) {}
    virtual void VX_OnStop() {}

    void ReleaseCollections();
    // Faces the direction: world angles (0, heading, 0).
    void VX_FaceForward(Pellor::Vector3 forward);

    float m_LifeTick = 0;
    bool m_IsPlaying = false;
    ParamMap* m_Parameters = nullptr;
    ObjectList* m_MaskTriggerObjects = nullptr;
    Pellor::Ref<Pellor::Collider> m_Collider;
    Pellor::Ref<Pellor::SceneObject> m_Ower;
    Pellor::Vector3 m_T_Forward, m_T_HitPos, m_T_SorObjPos, m_T_TarObjPos;
    Pellor::Ref<Pellor::SceneObject> m_Target;
    Pellor::Vector3 m_TarPos;
    Pellor::Vector3 m_Forward;
    // Bumped at every hand-out, play and reset, so that work begun for one play (a ray's
    // routine, an area's walk) sees when a script has ended or replaced it.
    uint32_t m_PlaySerial = 0;
    int32_t m_FollowDepth = 0;
    bool m_WarnedNoCollider = false;
};

}  // namespace Varnix
