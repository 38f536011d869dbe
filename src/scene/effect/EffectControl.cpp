/*
 * Forwards one call to each live element of a list through a shared walk, and adds a search by
 * name and a clearing of trails. The timing and state stay in the elements, so the caller must
 * keep calling VX_Run for a played list to advance.
 */
#include "scene/effect/EffectControl.h"

#include "core/collections/Caches.h"
#include "engine/object/SceneObject.h"
#include "engine/render/LineRenderer.h"

namespace Varnix {

namespace {
// Element hooks run scripts and authored calls, which may edit the list or destroy
// elements: the walk goes by index, reads the size each time and re-checks each handle.
template <typename F>
void Each(const EffectList* effects, F&& f) {
    if (!effects) return;
    // An element appended by a hook is reached in the same walk, because the size is read again.
    for (size_t i = 0; i < effects->size(); ++i)
        if (EffectBase* e = (*effects)[i].Get()) f(*e);
}
}  // namespace

EffectBase* EffectControl::VX_FindEffect(const EffectList* effects, std::string_view effectName) {
    // Elements may be unnamed, and an empty search name must not match them.
    if (!effects || effectName.empty()) return nullptr;
    // No hook runs during the search, so a plain range loop is enough here.
    for (const auto& r : *effects)
        if (EffectBase* e = r.Get(); e && e->effectName == effectName) return e;
    return nullptr;
}

void EffectControl::VX_Init(const EffectList* effects) {
    Each(effects, [](EffectBase& e) { e.Init(); });
}
void EffectControl::VX_Play(const EffectList* effects) {
    Each(effects, [](EffectBase& e) { e.Play(); });
}
void EffectControl::VX_Reverse(const EffectList* effects) {
    Each(effects, [](EffectBase& e) { e.Reverse(); });
}
void EffectControl::VX_Run(const EffectList* effects, float deltaTime, float unscaleDeltaTime) {
    // Both deltas are passed on, since each element chooses by its own ingoreTimeScale.
    Each(effects, [=](EffectBase& e) { e.Run(deltaTime, unscaleDeltaTime); });
}
void EffectControl::VX_Reset(const EffectList* effects) {
    Each(effects, [](EffectBase& e) { e.Reset(); });
}
void EffectControl::VX_Stop(const EffectList* effects) {
    Each(effects, [](EffectBase& e) { e.Stop(); });
}
void EffectControl::VX_Pause(const EffectList* effects) {
    Each(effects, [](EffectBase& e) { e.Pause(); });
}
// Play and Reverse do not lift a pause, so a paused element that is replayed stays still until
// this call.
void EffectControl::VX_Continue(const EffectList* effects) {
    Each(effects, [](EffectBase& e) { e.Continue(); });
}

void EffectControl::VX_ResetTailRender(Pellor::SceneObject* go) {
    if (!go) return;
    // The list is borrowed from a shared cache and must go back through Release below; the raw
    // pointers in it are used only in between.
    auto* trails = ListCache<Pellor::TrailRenderer*>::Acquire();
    go->GetComponentsInChildren<Pellor::TrailRenderer>(false, *trails);
    for (Pellor::TrailRenderer* t : *trails) t->Clear();
    ListCache<Pellor::TrailRenderer*>::Release(trails);
}

}  // namespace Varnix
