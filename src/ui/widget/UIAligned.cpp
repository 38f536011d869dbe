/*
 * Start records the world offset from target to this rectangle, and Update restores it when x or y
 * has drifted. Without a target or a rectangle, m_HasOffset stays false and Update does nothing.
 */
#include "ui/widget/UIAligned.h"

#include "engine/object/SceneObject.h"
#include "engine/toolkit/RectTransform.h"

namespace Varnix {

void UIAligned::Start() {
    m_RectTransform = Pellor::Ref<Pellor::RectTransform>(dynamic_cast<Pellor::RectTransform*>(transform()));
    Pellor::RectTransform* own = m_RectTransform.Get();
    Pellor::RectTransform* t = target.Get();
    if (!own || !t) return;
    m_Offset = own->position() - t->position();
    m_HasOffset = true;
}

void UIAligned::Update() {
    Pellor::RectTransform* own = m_RectTransform.Get();
    Pellor::RectTransform* t = target.Get();
    if (!m_HasOffset || !own || !t) return;
    Pellor::Vector3 tp = t->position();
    Pellor::Vector3 now = own->position() - tp;
    // A change in z alone moves nothing, but a move restores z too.
    if (now.x != m_Offset.x || now.y != m_Offset.y) own->setPosition(tp + m_Offset);
}

void UIAligned::Describe(Pellor::Class<UIAligned>& c) {
    c.Base<Pellor::Behaviour>().Module("Varnix").Authored("target", &UIAligned::target);
}
PELLOR_DEFINE_CLASS(UIAligned)

}  // namespace Varnix
