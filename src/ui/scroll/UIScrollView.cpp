#include "ui/scroll/UIScrollView.h"

#include <algorithm>
#include <cmath>

#include "core/frame/FrameHandle.h"
#include "core/time/GTime.h"
#include "engine/object/SceneObject.h"
#include "engine/routine/Routine.h"

namespace Varnix {

namespace {

// Eases the content from `from` to `to` over `duration` seconds of the framework clock. The
// content may go away meanwhile (a view given back to its pool): the routine ends then.
Pellor::Routine VX_ISmoothToPos(Pellor::Ref<Pellor::RectTransform> content, Pellor::Vector2 from, Pellor::Vector2 to,
                                float duration) {
    float elapsed = 0, progress = 0;
    while (true) {
        Pellor::RectTransform* c = content.Get();
        if (!c || progress >= 1) co_return;
        elapsed += GTime::DeltaTime();
        progress = std::clamp(elapsed / duration, 0.0f, 1.0f);
        c->setAnchoredPosition(from + (to - from) * progress);
        co_await Pellor::NextFrame{};
    }
}

// Limits one coordinate to [lo, hi]; NaN goes to lo.
float Limit(float v, float lo, float hi) {
    if (std::isnan(v)) return lo;
    return std::clamp(v, lo, hi);
}

}  // namespace

Pellor::RectTransform* UIScrollView::rectTransform() { return dynamic_cast<Pellor::RectTransform*>(transform()); }

void UIScrollView::VX_SetActive(bool active) { sceneObject()->SetActive(active); }

void UIScrollView::VX_SetValue(const Pellor::Value&) {}

Pellor::Vector2 UIScrollView::VX_FixVailPos(Pellor::Vector2 pos) {
    Pellor::RectTransform* c = content();
    Pellor::RectTransform* view = viewport();
    if (!c || !view) return pos;
    Pellor::Vector2 now = c->anchoredPosition();
    Pellor::Rect cr = c->rect(), vr = view->rect();
    // The content hangs from the view's top left: it scrolls up (y from 0 to the height it has
    // beyond the view) and to the left (x from the width it has beyond the view to 0).
    if (vertical())
        pos.y = Limit(pos.y, 0, std::max(0.0f, cr.height - vr.height));
    else
        pos.y = now.y;
    if (horizontal())
        pos.x = Limit(pos.x, std::min(0.0f, vr.width - cr.width), 0);
    else
        pos.x = now.x;
    return pos;
}

void UIScrollView::VX_SetToPos(Pellor::Vector2 pos) {
    Pellor::RectTransform* c = content();
    if (!c) return;
    c->setAnchoredPosition(VX_FixVailPos(pos));
}

int32_t UIScrollView::VX_SmoothToPos(Pellor::Vector2 pos, float duration) {
    Pellor::RectTransform* c = content();
    if (!c) return 0;
    if (!(duration > 0)) {
        VX_SetToPos(pos);
        return 0;
    }
    return FrameHandle::VX_AddCoroutine(
        VX_ISmoothToPos(Pellor::Ref<Pellor::RectTransform>(c), c->anchoredPosition(), VX_FixVailPos(pos), duration),
        false);
}

void UIScrollView::Describe(Pellor::Class<UIScrollView>& c) {
    using S = UIScrollView;
    c.Base<Pellor::ScrollView>()
        .Implements<IUIUpdate>()
        .Module("Varnix")
        .Authored("m_UpdateKey", &S::m_UpdateKey)
        .Property<&S::updateKey, &S::setUpdateKey>("updateKey")
        .Property<&S::rectTransform>("rectTransform")
        .Method<&S::VX_SetActive>("SetActive")
        .Method<&S::VX_SetValue>("SetValue")
        .Method<&S::VX_SetToPos>("SetToPos")
        .Method<&S::VX_SmoothToPos>("SmoothToPos");
}
PELLOR_DEFINE_CLASS(UIScrollView)

}  // namespace Varnix
