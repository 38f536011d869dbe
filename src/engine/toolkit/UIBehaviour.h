// UIBehaviour: the base of the UI toolkit's behaviours that are not graphics (groups,
// controls, layout helpers and the framework's elements). It adds nothing to a behaviour
// but its place in the hierarchy of classes, and whether it is awake and enabled.
#pragma once

#include "engine/object/Component.h"

namespace Pellor {

class RectTransform;

class UIBehaviour : public Behaviour {
    PELLOR_CLASS(UIBehaviour)
public:
    // Enabled, and its object active in the hierarchy.
    bool IsActive() const;
};

}  // namespace Pellor
