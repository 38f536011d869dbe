/*
 * Sets or fades grey, alpha and colour on the components below a scene object. Both kinds of call
 * rely on Collect, which lists the components that have the wanted face, either IUIColorable or
 * the toolkit's Graphic. The immediate setters go through ForEach and are done when they return;
 * the Cross calls hand a Fade routine to FrameHandle and return the int it gives. Lists are
 * borrowed from ListCache and have to go back to it, and a component is checked again before each
 * use because it may be destroyed while it is listed.
 */
#include "ui/color/UIColorTools.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/collections/Caches.h"
#include "core/frame/FrameHandle.h"
#include "core/time/GTime.h"
#include "engine/object/SceneObject.h"
#include "engine/routine/Routine.h"
#include "engine/toolkit/Graphic.h"
#include "ui/color/IUIColorable.h"

namespace Varnix {

using Pellor::Color;
using Pellor::Component;
using Pellor::SceneObject;

namespace {

// What a fade reaches: the component, checked on every step, and the face it is used by.
template <typename Face>
using Reached = std::vector<std::pair<Pellor::Ref<Component>, Face*>>;

// Appends to `out` and leaves it untouched when the target is null or being destroyed, so callers
// need no test of their own. The pointer to the face is kept beside the checked reference to save
// a cast on each step of a fade.
template <typename Face>
void Collect(SceneObject* target, Reached<Face>& out) {
    if (!target || target->IsDestroying()) return;
    auto& found = *ListCache<Component*>::Acquire();
    target->GetComponentsInChildren(Face::StaticClass(), true, found);
    for (Component* c : found)
        if (Face* f = dynamic_cast<Face*>(c)) out.emplace_back(Pellor::Ref<Component>(c), f);
    ListCache<Component*>::Release(&found);
}

// Gathers the whole list before the first call, so `apply` may change the hierarchy without
// upsetting the walk. The reference is tested per element because one call may destroy a component
// further down the list.
template <typename Face, typename F>
void ForEach(SceneObject* target, F&& apply) {
    auto& list = *ListCache<std::pair<Pellor::Ref<Component>, Face*>>::Acquire();
    Collect<Face>(target, list);
    for (auto& [ref, face] : list)
        if (ref.Get() && !ref->IsDestroying()) apply(*face);
    ListCache<std::pair<Pellor::Ref<Component>, Face*>>::Release(&list);
}

float Clamp01(float v) { return v > 1 ? 1 : (v > 0 ? v : 0); }  // NaN gives 0

// The renderer takes a whole colour, so the current one is read back and only its alpha replaced;
// red, green and blue stay as they are.
void SetRendererAlpha(Pellor::Graphic& g, float a) {
    Color c = g.canvasRendererColor();
    c.a = a;
    g.SetCanvasRendererColor(c);
}

Color Mix(Color from, Color to, float k) {
    return {to.r * k + from.r * (1 - k), to.g * k + from.g * (1 - k), to.b * k + from.b * (1 - k),
            to.a * k + from.a * (1 - k)};
}
float Mix(float from, float to, float k) { return to * k + from * (1 - k); }

// Hands the borrowed list back however the routine ends: at its end or stopped by handle.
template <typename Face>
struct Borrowed {
    Reached<Face>* list = ListCache<std::pair<Pellor::Ref<Component>, Face*>>::Acquire();
    Borrowed() = default;
    // A copy would release the same list twice, so copying is ruled out.
    Borrowed(const Borrowed&) = delete;
    Borrowed& operator=(const Borrowed&) = delete;
    ~Borrowed() { ListCache<std::pair<Pellor::Ref<Component>, Face*>>::Release(list); }
};

template <typename Face, typename V, typename Apply>
Pellor::Routine Fade(Pellor::Ref<SceneObject> target, bool ingoreTimeScale, float duration, V vto, V vfrom,
                     Apply apply) {
    Borrowed<Face> reached;
    Collect<Face>(target.Get(), *reached.list);
    if (reached.list->empty()) co_return;
    float progress = 0, elapsed = 0;
    while (true) {
        float dt = ingoreTimeScale ? GTime::DeltaTime() : GTime::UnscaleDeltaTime();
        elapsed = elapsed + dt;
        // A duration of 0 or less (or none at all) is over at once.
        progress = duration > 0 ? Clamp01(elapsed / duration) : 1.0f;
        // The last step uses `vto` itself, so the end value carries no rounding from the blend.
        V value = progress >= 1 ? vto : Mix(vfrom, vto, progress);
        for (auto& [ref, face] : *reached.list)
            if (ref.Get() && !ref->IsDestroying()) apply(*face, value);
        // The wait comes before the end test, so the routine ends one frame after the final value
        // was applied, even for a duration of 0.
        co_await Pellor::NextFrame{};
        if (progress >= 1) co_return;
    }
}

}  // namespace

void UIColorTools::VX_SetGrey(SceneObject* target, bool opera) {
    ForEach<IUIColorable>(target, [&](IUIColorable& c) { c.VX_SetGrey(opera); });
}
void UIColorTools::VX_SetAlpha(SceneObject* target, float value) {
    value = Clamp01(value);
    ForEach<IUIColorable>(target, [&](IUIColorable& c) { c.VX_SetAlpha(value); });
}
void UIColorTools::VX_SetColor(SceneObject* target, Color value) {
    ForEach<IUIColorable>(target, [&](IUIColorable& c) { c.VX_SetColor(value); });
}
// Works on the renderer colour of each Graphic, whereas VX_SetAlpha leaves it to each colourable
// element how to apply the value.
void UIColorTools::VX_SetRenderAlpha(SceneObject* target, float value) {
    value = Clamp01(value);
    ForEach<Pellor::Graphic>(target, [&](Pellor::Graphic& g) { SetRendererAlpha(g, value); });
}
void UIColorTools::VX_SetRenderColor(SceneObject* target, Color value) {
    ForEach<Pellor::Graphic>(target, [&](Pellor::Graphic& g) { g.SetCanvasRendererColor(value); });
}

// The lambda captures nothing, so the routine can keep it beyond this call. Two fades over the
// same elements would both write in every frame, so stop the earlier one by its handle before
// starting another.
int UIColorTools::VX_CrossColor(SceneObject* target, Color vfrom, Color vto, float duration, bool ingoreTimeScale) {
    return FrameHandle::VX_AddCoroutine(
        Fade<IUIColorable>(Pellor::Ref<SceneObject>(target), ingoreTimeScale, duration, vto, vfrom,
                           [](IUIColorable& c, Color v) { c.VX_SetColor(v); }),
        false);
}
int UIColorTools::VX_CrossAlpha(SceneObject* target, float vfrom, float vto, float duration, bool ingoreTimeScale) {
    return FrameHandle::VX_AddCoroutine(
        Fade<IUIColorable>(Pellor::Ref<SceneObject>(target), ingoreTimeScale, duration, vto, vfrom,
                           [](IUIColorable& c, float v) { c.VX_SetAlpha(v); }),
        false);
}
int UIColorTools::VX_CrossRenderColor(SceneObject* target, Color vfrom, Color vto, float duration,
                                      bool ingoreTimeScale) {
    return FrameHandle::VX_AddCoroutine(
        Fade<Pellor::Graphic>(Pellor::Ref<SceneObject>(target), ingoreTimeScale, duration, vto, vfrom,
                              [](Pellor::Graphic& g, Color v) { g.SetCanvasRendererColor(v); }),
        false);
}
// Each step reads the renderer colour afresh, so a tint set while the fade runs keeps its red,
// green and blue.
int UIColorTools::VX_CrossRenderAlpha(SceneObject* target, float vfrom, float vto, float duration,
                                      bool ingoreTimeScale) {
    return FrameHandle::VX_AddCoroutine(
        Fade<Pellor::Graphic>(Pellor::Ref<SceneObject>(target), ingoreTimeScale, duration, vto, vfrom,
                              [](Pellor::Graphic& g, float v) { SetRendererAlpha(g, v); }),
        false);
}

PELLOR_DEFINE_CLASS(UIColorTools)
void UIColorTools::Describe(Pellor::Class<UIColorTools>& c) {
    c.Module("Varnix")
        .Method<&UIColorTools::VX_SetGrey>("SetGrey")
        .Method<&UIColorTools::VX_SetAlpha>("SetAlpha")
        .Method<&UIColorTools::VX_SetColor>("SetColor")
        .Method<&UIColorTools::VX_SetRenderAlpha>("SetRenderAlpha")
        .Method<&UIColorTools::VX_SetRenderColor>("SetRenderColor")
        .Method<&UIColorTools::VX_CrossColor>("CrossColor")
        .Method<&UIColorTools::VX_CrossAlpha>("CrossAlpha")
        .Method<&UIColorTools::VX_CrossRenderColor>("CrossRenderColor")
        .Method<&UIColorTools::VX_CrossRenderAlpha>("CrossRenderAlpha");
}

}  // namespace Varnix
