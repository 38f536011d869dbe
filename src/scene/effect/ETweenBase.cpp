#include "scene/effect/ETweenBase.h"

#include "core/collections/Caches.h"
#include "core/time/GTime.h"
#include "engine/object/SceneObject.h"

namespace Varnix {

void ETweenBase::Start() {
    if (isSelfCtrl) VX_OnInit();
}

void ETweenBase::Update() {
    if (isSelfCtrl && !isFixedRun) Run(GTime::DeltaTime(), GTime::UnscaleDeltaTime());
}

// Read in the fixed step, the scaled delta is the step's length.
void ETweenBase::FixedUpdate() {
    if (isSelfCtrl && isFixedRun) Run(GTime::DeltaTime(), GTime::UnscaleDeltaTime());
}

void ETweenBase::OnEnable() {
    if (isSelfCtrl && playOnActive) Play();
}

void ETweenBase::VX_OnPlay() {
    if (!playSynctSibling || !sceneObject()) return;
    // A sibling's play runs its hooks, which may add or remove components: walk handles.
    auto* siblings = ListCache<Pellor::Ref<ETweenBase>>::Acquire();
    for (Pellor::Component* c : sceneObject()->components())
        if (auto* t = dynamic_cast<ETweenBase*>(c); t && t != this && !t->playSynctSibling) siblings->emplace_back(t);
    for (const auto& r : *siblings)
        if (ETweenBase* t = r.Get()) t->Play();
    ListCache<Pellor::Ref<ETweenBase>>::Release(siblings);
}

void ETweenBase::Describe(Pellor::Class<ETweenBase>& c) {
    c.Base<EffectBase>()
        .Module("Varnix")
        .Field("isSelfCtrl", &ETweenBase::isSelfCtrl)
        .Field("isFixedRun", &ETweenBase::isFixedRun)
        .Field("playOnActive", &ETweenBase::playOnActive)
        .Field("playSynctSibling", &ETweenBase::playSynctSibling);
}
PELLOR_DEFINE_CLASS(ETweenBase)

}  // namespace Varnix
