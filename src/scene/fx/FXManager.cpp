/*
 * Creates effects by asset name through the entity system, hangs them under one root object, plays
 * them, and passes pause, continue and stop on to the live ones. The create overloads build on one
 * another and both play paths go through them, so a name that means no effect or fails to load
 * ends as a null that each caller checks. The manager's own state is the pause flag and a checked
 * handle to the root. Live effects are looked up in the entity system each time and held by
 * checked handles, because playing or stopping one can run code that destroys others.
 */
#include "scene/fx/FXManager.h"

#include <fmt/format.h>

#include "core/collections/Caches.h"
#include "core/log/Debugger.h"
#include "engine/object/Scene.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "resources/CEntitySystem.h"
#include "scene/effect/EChainLine.h"
#include "scene/fx/FXController.h"

namespace Varnix {

bool FXManager::VX_IsNoEffect(std::string_view name) {
    return name.empty() || name == "efx_null" || name == "null" || name == "0";
}

// Only a change is acted on: setting true twice pauses once, so an effect continued on its own in
// between stays running. The flag is written before the walk, so an effect played through the
// manager by a hook during the walk already sees the new value.
void FXManager::setIsPause(bool value) {
    if (value == m_IsPause) return;
    m_IsPause = value;
    if (value)
        VX_AllPause();
    else
        VX_AllContinue();
}

Pellor::Transform* FXManager::VX_GetRoot() {
    // A root on its way to destruction is passed over as well, so no new effect is hung under it;
    // a fresh one is made at the default position and remembered instead.
    if (Pellor::Transform* root = m_FXRoot.Get(); root && !root->IsDestroying()) return root;
    Pellor::SceneObject* obj = Pellor::Scene::Get().CreateObject(FX_ROOT);
    obj->transform()->setPosition(Pellor::Vector3{});
    m_FXRoot = obj->transform();
    return obj->transform();
}

FXController* FXManager::VX_Create(const std::string& name) {
    if (VX_IsNoEffect(name)) return nullptr;
    IEntityHnadle* entity = CEntitySystem::VX_GetInstance()->VX_Create(name);
    auto* fx = dynamic_cast<FXController*>(entity);
    // The cast gives null both for an entity of another kind and for a creation that returned
    // null, so both end in the warning. A name that means no effect has left above without one.
    if (!fx) {
        // An entity of another kind goes straight back to its pool rather than stay out.
        if (auto* r = dynamic_cast<IReleasable*>(entity)) r->Release();
        Debugger::VX_Warn(fmt::format("Can not create fx:{0}", name));
        return nullptr;
    }
    // Parented before this call activates it, so hooks run by the activation already find the
    // effect under the root.
    fx->VX_SetParent(VX_GetRoot(), false);
    fx->VX_SetActive(true);
    return fx;
}

FXController* FXManager::VX_Create(const std::string& name, float size) {
    FXController* fx = VX_Create(name);
    if (fx) fx->setSize(size);
    return fx;
}

FXController* FXManager::VX_Create(const std::string& name, float size, Pellor::Vector3 pos, Pellor::Vector3 euler) {
    FXController* fx = VX_Create(name, size);
    if (fx) {
        fx->setPosition(pos);
        fx->setEuler(euler);
    }
    return fx;
}

void FXManager::VX_PreCreate(const std::string& name) {
    if (VX_IsNoEffect(name)) return;
    // Runs the whole creation, activation included, and gives the effect back. Because a pooled
    // entity is taken before one is loaded, a second call for the same name reuses the first
    // instance and does not stock two.
    if (FXController* fx = VX_Create(name)) fx->Release();
}

void FXManager::VX_Play(const std::string& name, float size, Pellor::Vector3 pos, Pellor::Vector3 euler,
                        int32_t order) {
    // Only the empty name is caught here; the other names for no effect are dropped by VX_Create,
    // also without a warning.
    if (name.empty()) return;
    FXController* made = VX_Create(name, size, pos, euler);
    if (!made) return;
    // Playing runs the elements' hooks: hold the effect by a checked handle across them.
    Pellor::Ref<FXController> fx(made);
    made->sortingOrder = order;
    made->VX_Play();
    // While the manager is paused the effect is still started and then held, so that it stands as
    // a paused effect for the next VX_AllContinue.
    if (m_IsPause && fx.Get()) fx.Get()->VX_Pause();
}

void FXManager::VX_PlayChain(const std::string& name, const std::string& chainName, Pellor::Vector3 form,
                             Pellor::Vector3 to, float size) {
    FXController* made = VX_Create(name, size);
    if (!made) return;
    Pellor::Ref<FXController> fx(made);
    // Placed first, so that the chain's markers (children of the effect as often as not)
    // stay where the chain puts them when the play moves the effect to the same point.
    made->setPosition(form);
    // A name that matches no element, or one that is not a chain, gives null here: the effect then
    // still plays, only without a stretched chain. SetChain is foreign code, hence the handle
    // check that follows it.
    if (auto* chain = dynamic_cast<EChainLine*>(made->VX_FindEffect(chainName))) chain->SetChain(form, to);
    if (!fx.Get()) return;
    fx.Get()->VX_Play(form, Pellor::Vector3{});
    if (m_IsPause && fx.Get()) fx.Get()->VX_Pause();
}

// Every live effect, collected first: what is done to one may release or make others.
template <typename F>
void FXManager::EachLive(F&& f) const {
    // The list is borrowed from a cache and handed back at the end. Each handle is resolved just
    // before its turn, so an effect destroyed by an earlier call is skipped, and one made during
    // the walk is not visited.
    auto* live = ListCache<Pellor::Ref<FXController>>::Acquire();
    CEntitySystem::VX_GetInstance()->VX_Select([live](IEntityHnadle* e) {
        if (auto* fx = dynamic_cast<FXController*>(e)) live->emplace_back(fx);
        return false;  // never stops the walk
    });
    for (const auto& r : *live)
        if (FXController* fx = r.Get()) f(*fx);
    ListCache<Pellor::Ref<FXController>>::Release(live);
}

// This and the two calls below leave the pause flag alone. Called directly, VX_AllPause holds the
// effects live now, while one played afterwards runs; use setIsPause to hold later ones too.
void FXManager::VX_AllPause() {
    EachLive([](FXController& fx) { fx.VX_Pause(); });
}
void FXManager::VX_AllContinue() {
    EachLive([](FXController& fx) { fx.VX_Continue(); });
}
void FXManager::VX_AllStop() {
    EachLive([](FXController& fx) { fx.VX_Stop(); });
}

std::string FXManager::ToString() const {
    auto* live = ListCache<Pellor::Ref<FXController>>::Acquire();
    CEntitySystem::VX_GetInstance()->VX_Select([live](IEntityHnadle* e) {
        if (auto* fx = dynamic_cast<FXController*>(e)) live->emplace_back(fx);
        return false;
    });
    std::string* sb = StrBuilderCache::Acquire(512);
    *sb += fmt::format("FX  Count:{0} \n", live->size());
    *sb += "\n";
    // One line for each effect: with a life of 3 of which 1 has been used it shows life 3 and left
    // 2.
    for (const auto& r : *live)
        if (FXController* fx = r.Get())
            *sb +=
                fmt::format("\t {0} | life: {1} | left: {2} \n", fx->sceneObject()->name(), fx->life, fx->leftLife());
    ListCache<Pellor::Ref<FXController>>::Release(live);
    return StrBuilderCache::GetStringAndRelease(sb);
}

void FXManager::Describe(Pellor::Class<FXManager>& c) {
    using V = Pellor::Vector3;
    using S = const std::string&;
    using Self = FXManager;
    // The casts pick one overload each, since the address of an overloaded method is ambiguous
    // without a target type. The overloads share one script name and are told apart by their
    // arguments.
    c.Module("Varnix")
        .Method<&Self::VX_GetInstance>("GetInstance")
        .Property<&Self::IsPause, &Self::setIsPause>("IsPause")
        .Method<&Self::VX_PreCreate>("PreCreate")
        .Method<static_cast<FXController* (Self::*)(S)>(&Self::VX_Create)>("Create")
        .Method<static_cast<FXController* (Self::*)(S, float)>(&Self::VX_Create)>("Create")
        .Method<static_cast<FXController* (Self::*)(S, float, V, V)>(&Self::VX_Create)>("Create")
        .Method<static_cast<void (Self::*)(S, V)>(&Self::VX_Play)>("Play")
        .Method<static_cast<void (Self::*)(S, float, V)>(&Self::VX_Play)>("Play")
        .Method<static_cast<void (Self::*)(S, float, V, V)>(&Self::VX_Play)>("Play")
        .Method<static_cast<void (Self::*)(S, float, V, V, int32_t)>(&Self::VX_Play)>("Play")
        .Method<&Self::VX_PlayChain>("PlayChain")
        .Method<&Self::VX_AllPause>("AllPause")
        .Method<&Self::VX_AllContinue>("AllContinue")
        .Method<&Self::VX_AllStop>("AllStop")
        .Method<&Self::ToString>("ToString");
}
PELLOR_DEFINE_CLASS(FXManager)

}  // namespace Varnix
