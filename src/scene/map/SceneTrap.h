// SceneTrap: a scene element that plays effect elements (a door that swings, spikes that
// rise): it collects them once, when first made, plays or stops them at every hand-out and
// runs them every simulation step by the logic step while it plays. The effect elements live
// in the effect library; the trap reaches them through `s_Effects`, which the program fills
// at start-up, so that the map does not depend on the effects. Until then a trap keeps its
// play state and moves nothing. Pooled like every element.
#pragma once

#include <vector>

#include "core/frame/Lifecycle.h"
#include "scene/map/SceneElement.h"

namespace Pellor {
class SceneObject;
}

namespace Varnix {

using SceneTrapEffectList = std::vector<Pellor::Ref<Pellor::Behaviour>>;

// What a trap asks of the effect library; an empty entry does nothing.
struct SceneTrapEffects {
    // The effect elements of the object and of its active children, in scene order.
    void (*collect)(Pellor::SceneObject* root, SceneTrapEffectList& out) = nullptr;
    void (*play)(const SceneTrapEffectList& effects) = nullptr;
    void (*stop)(const SceneTrapEffectList& effects) = nullptr;
    void (*run)(const SceneTrapEffectList& effects, float deltaTime, float unscaledDeltaTime) = nullptr;
};

class SceneTrap : public SceneElement, public IOnStart, public IOnAwake, public IOnSyncUpdate {
    PELLOR_CLASS(SceneTrap)
public:
    using EffectList = SceneTrapEffectList;
    static inline SceneTrapEffects s_Effects;

    SceneTrap() = default;

    bool isPlayOnStart = true;
    bool isPlay() const { return m_IsPlay; }
    const EffectList& effects() const { return m_Effects; }

    void VX_Play();
    void VX_Stop();
    void VX_OnAwake() override;
    void VX_OnStart() override;
    void VX_OnSyncUpdate() override;

private:
    bool m_IsPlay = false;
    EffectList m_Effects;
};

}  // namespace Varnix
