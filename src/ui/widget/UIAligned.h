// UIAligned: keeps a rectangle at the world offset it had from a target rectangle at start,
// so that a badge stays on its button while layout or tweens move the button. Authored only;
// views own it through their templates.
#pragma once

#include "engine/object/Component.h"

namespace Pellor {
class RectTransform;
}

namespace Varnix {

class UIAligned : public Pellor::Behaviour {
    PELLOR_CLASS(UIAligned)
public:
    UIAligned() = default;

    Pellor::Ref<Pellor::RectTransform> target;

    void Start() override;
    void Update() override;

private:
    Pellor::Vector3 m_Offset;
    Pellor::Ref<Pellor::RectTransform> m_RectTransform;
    bool m_HasOffset = false;
};

}  // namespace Varnix
