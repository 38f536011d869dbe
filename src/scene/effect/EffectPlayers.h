// The simple effect elements that start and stop other things as their pass plays: keyframe
// animations, object activation, particle systems, the camera shake and sounds. Each is a
// timed effect element (EffectBase) on an authored effect object and overrides only the
// hooks it needs; its lists are filled by the effect's author, never by the element.
// The scene object owns them.
#pragma once

#include <string>
#include <vector>

#include "scene/effect/EffectBase.h"

namespace Pellor {
class Animation;
class ParticleSystem;
}  // namespace Pellor

namespace Varnix {

// Plays its animations when a pass starts, stops them on Stop.
class EAnimationPlayer : public EffectBase {
    PELLOR_CLASS(EAnimationPlayer)
public:
    const std::vector<Pellor::Ref<Pellor::Animation>>& animations() const { return m_Animations; }

protected:
    void VX_OnPlay() override;
    void VX_OnStop() override;
    std::vector<Pellor::Ref<Pellor::Animation>> m_Animations;
};

// Hides its objects when a pass starts and shows them once the delay has passed.
class EObjectActive : public EffectBase {
    PELLOR_CLASS(EObjectActive)
public:
    const std::vector<Pellor::Ref<Pellor::SceneObject>>& objects() const { return m_Objects; }

protected:
    void VX_OnPlay() override;
    void VX_OnRun(float progress) override;
    std::vector<Pellor::Ref<Pellor::SceneObject>> m_Objects;
};

// Stops its particle systems (with their children) when a pass starts or on Stop, and
// plays them once the delay has passed.
class EParticlePlayer : public EffectBase {
    PELLOR_CLASS(EParticlePlayer)
public:
    const std::vector<Pellor::Ref<Pellor::ParticleSystem>>& particles() const { return m_Particles; }

protected:
    void VX_OnPlay() override;
    void VX_OnStart() override;
    void VX_OnStop() override;
    std::vector<Pellor::Ref<Pellor::ParticleSystem>> m_Particles;
};

// Shakes the current scene camera when a pass starts.
class EScreenShake : public EffectBase {
    PELLOR_CLASS(EScreenShake)
public:
    float range = 0.2f;
    float rate = 0.02f;
    float attenuation = 0.02f;

protected:
    void VX_OnPlay() override;
};

// Plays its ';'-separated sound names when a pass starts.
class ESoundPlayer : public EffectBase {
    PELLOR_CLASS(ESoundPlayer)
public:
    std::string soundName;

protected:
    void VX_OnPlay() override;
};

}  // namespace Varnix
