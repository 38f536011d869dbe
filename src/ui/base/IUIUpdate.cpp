/*
 * Registers the two key-addressed UI interfaces with the class system, so that scripts can reach
 * their members under names without the VX_ prefix.
 */
#include "ui/base/IUIUpdate.h"

#include "engine/toolkit/RectTransform.h"

namespace Varnix {

PELLOR_DEFINE_CLASS(IUIUpdate)
void IUIUpdate::Describe(Pellor::Class<IUIUpdate>& c) {
    c.Module("Varnix")
        .Property<&IUIUpdate::updateKey, &IUIUpdate::setUpdateKey>("updateKey")
        .Property<&IUIUpdate::rectTransform>("rectTransform")
        .Method<&IUIUpdate::VX_SetActive>("SetActive")
        .Method<&IUIUpdate::VX_SetValue>("SetValue");
}

PELLOR_DEFINE_CLASS(IUIUpdateGroup)
void IUIUpdateGroup::Describe(Pellor::Class<IUIUpdateGroup>& c) {
    // Declares the group as an IUIUpdate too, matching the C++ inheritance, and binds only the
    // keyed calls it adds.
    c.Module("Varnix")
        .Implements<IUIUpdate>()
        .Method<&IUIUpdateGroup::VX_GetUI>("GetUI")
        .Method<&IUIUpdateGroup::VX_SetKActive>("SetKActive")
        .Method<&IUIUpdateGroup::VX_SetKValue>("SetKValue");
}

}  // namespace Varnix
