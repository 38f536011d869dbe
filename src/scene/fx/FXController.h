// FXController: the pooled entity on the root of a visual effect (particle systems, trails,
// timed effect elements). It plays, pauses, continues and stops everything under it,
// follows a target, counts its life in the fixed step and, by default, releases itself to
// the entity pool when the life is over. The entity system owns its place in the active
// list or the pool; its users only release it.
#pragma once

#include <cstdint>
#include <vector>

#include "core/frame/Lifecycle.h"
#include "engine/math/Vector.h"
#include "resources/EntityObject.h"
#include "scene/effect/EffectControl.h"

namespace Varnix {

class FXController : public EntityObject, public IOnAwake, public IOnSyncUpdate, public IOnReset {
    PELLOR_CLASS(FXController)
public:
    static constexpr int32_t STATE_STOP = 0, STATE_PLAY = 1, STATE_PAUSE = 2;

    void VX_Play();
    void VX_Play(Pellor::Vector3 pos, Pellor::Vector3 euler);
    void VX_Play(Pellor::Vector3 pos, Pellor::Vector3 euler, float size);
    void VX_Stop();
    void VX_Pause();
    void VX_Continue();
    EffectBase* VX_FindEffect(const std::string& effectName) const;
    // Follows the object (moving to it at once), or stops following when it is missing.
    void VX_FollowTo(Pellor::SceneObject* target) { VX_FollowTo(target, Pellor::Vector3{}, false); }
    void VX_FollowTo(Pellor::SceneObject* target, Pellor::Vector3 offset) { VX_FollowTo(target, offset, false); }
    void VX_FollowTo(Pellor::SceneObject* target, Pellor::Vector3 offset, bool followEuler);
    // What is left of the life becomes `value`, at most the whole life.
    void VX_SetLeftTime(float value);

    const EffectList& effects() const { return m_Effects; }
    float size() const { return m_Size; }
    // Relative to the authored scale, which is size 1; a negative size is ignored.
    void setSize(float value);
    float leftLife() const { return life - m_LifeTickBuf; }
    bool isPlaying() const { return m_State != STATE_STOP; }
    bool isPause() const { return m_State == STATE_PAUSE; }
    int32_t state() const { return m_State; }

    void VX_OnAwake() override;
    void VX_OnSyncUpdate() override;
    void VX_OnReset() override;
    void OnEnable() override;

    float life = 3;
    bool playOnActive = true;
    bool autoRelease = true;
    Pellor::Vector3 fixedEuler;
    int32_t sortingOrder = 0;

protected:
    static constexpr int PARTICLE_PLAY = 1, PARTICLE_STOP = 2, PARTICLE_PAUSE = 3, PARTICLE_CONTINUE = 4;
    void VX_SetParticlesState(int state);

private:
    EffectList m_Effects;
    int32_t m_State = STATE_STOP;
    float m_Size = 1;
    // The scale at size 1, kept so that size 0 can be left again.
    Pellor::Vector3 m_BaseScale{1, 1, 1};
    bool m_HasBaseScale = false;
    Pellor::Ref<Pellor::Transform> m_FollowTarget;
    Pellor::Vector3 m_FollowOffset;
    bool m_FollowEuler = false;
    float m_LifeTickBuf = 0;
    bool m_InPlay = false;  // the activation inside VX_Play must not play again
};

}  // namespace Varnix
