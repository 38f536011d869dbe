// EffectControl: one operation applied to a whole list of timed effect elements, in list
// order, skipping the missing ones; a missing or empty list does nothing. Visual effects,
// scene traps and projectiles drive their elements through it. No state.
#pragma once

#include <string_view>
#include <vector>

#include "engine/object/Object.h"
#include "scene/effect/EffectBase.h"

namespace Pellor {
class SceneObject;
}

namespace Varnix {

using EffectList = std::vector<Pellor::Ref<EffectBase>>;

class EffectControl {
public:
    // The first element of that name (ordinal); none for an empty name.
    static EffectBase* VX_FindEffect(const EffectList* effects, std::string_view effectName);
    static void VX_Init(const EffectList* effects);
    static void VX_Play(const EffectList* effects);
    static void VX_Reverse(const EffectList* effects);
    static void VX_Run(const EffectList* effects, float deltaTime, float unscaleDeltaTime);
    static void VX_Reset(const EffectList* effects);
    static void VX_Stop(const EffectList* effects);
    static void VX_Pause(const EffectList* effects);
    static void VX_Continue(const EffectList* effects);
    // Drops the recorded points of every trail on the object and its active children.
    static void VX_ResetTailRender(Pellor::SceneObject* go);
};

}  // namespace Varnix
