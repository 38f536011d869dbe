/*
 * Answers whether a UI behaviour is active by asking its base class, and registers that method by
 * name.
 */
#include "engine/toolkit/UIBehaviour.h"

#include "engine/object/SceneObject.h"

namespace Pellor {

bool UIBehaviour::IsActive() const { return isActiveAndEnabled(); }

PELLOR_DEFINE_CLASS(UIBehaviour)
void UIBehaviour::Describe(Class<UIBehaviour>& c) { c.Base<Behaviour>().Method<&UIBehaviour::IsActive>("IsActive"); }

}  // namespace Pellor
