#include "ui/effect/UIEffect.h"

#include "core/collections/Caches.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "scene/fx/FXController.h"
#include "scene/fx/FXManager.h"

namespace Varnix {

namespace {
// Runs `f` on each component of type T on the object and its active descendants, from a
// borrowed list: the calls may add or remove components meanwhile.
template <typename T, typename F>
void EachBelow(Pellor::SceneObject* root, F&& f) {
    auto* found = ListCache<Pellor::Ref<T>>::Acquire();
    auto* raw = ListCache<T*>::Acquire();
    root->GetComponentsInChildren<T>(false, *raw);
    for (T* t : *raw) found->emplace_back(t);
    ListCache<T*>::Release(raw);
    for (const Pellor::Ref<T>& r : *found)
        if (T* t = r.Get(); t && !t->IsDestroying()) f(*t);
    ListCache<Pellor::Ref<T>>::Release(found);
}
}  // namespace

void UIEffect::VX_SetValue(const Pellor::Value& value) {
    if (value.kind() == Pellor::Value::Kind::Bool) {
        if (value.AsBool())
            Play();
        else
            Stop();
        return;
    }
    if (value.isString() && !value.AsString().empty()) Play(value.AsString());
}

void UIEffect::Play() {
    Pellor::Ref<UIEffect> self(this);
    // Each by itself: its children are in the list anyway.
    EachBelow<Pellor::ParticleSystem>(sceneObject(), [](Pellor::ParticleSystem& p) { p.Play(false); });
    if (self) VX_SetDirty();
}

void UIEffect::Stop() {
    EachBelow<Pellor::ParticleSystem>(sceneObject(), [](Pellor::ParticleSystem& p) { p.Stop(false); });
}

void UIEffect::Play(const std::string& fxname) {
    Pellor::Ref<UIEffect> self(this);
    FXController* fx = FXManager::VX_GetInstance()->VX_Create(fxname);
    if (!fx || !self) return;
    Pellor::Ref<FXController> keep(fx);
    fx->VX_SetParent(transform());
    fx->setLocalScale({1, 1, 1});
    fx->setLocalPosition({0, 0, 0});
    fx->VX_Play();
    if (self) VX_SetDirty();
}

void UIEffect::Clear() {
    EachBelow<FXController>(sceneObject(), [](FXController& fx) { fx.Release(); });
}

void UIEffect::OnApplySortingOrder() {
    int order = m_CacheRootOrder + m_Order;
    EachBelow<Pellor::Renderer>(sceneObject(), [order](Pellor::Renderer& r) { r.setSortingOrder(order); });
}

PELLOR_DEFINE_CLASS(UIEffect)
void UIEffect::Describe(Pellor::Class<UIEffect>& c) {
    using E = UIEffect;
    c.Base<UISortingObject>()
        .Implements<IOnReset>()
        .Module("Varnix")
        .Method<&E::VX_SetValue>("SetValue")
        .Method<static_cast<void (E::*)()>(&E::Play)>("Play")
        .Method<static_cast<void (E::*)(const std::string&)>(&E::Play)>("Play")
        .Method<&E::Stop>("Stop")
        .Method<&E::Clear>("Clear")
        .Method<&E::VX_OnReset>("OnReset");
}

}  // namespace Varnix
