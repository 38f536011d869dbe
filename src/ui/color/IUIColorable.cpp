/*
 * Registers the interface's three colour calls with the class description, under names without the
 * VX_ prefix.
 */
#include "ui/color/IUIColorable.h"

namespace Varnix {

PELLOR_DEFINE_CLASS(IUIColorable)
void IUIColorable::Describe(Pellor::Class<IUIColorable>& c) {
    c.Module("Varnix")
        .Method<&IUIColorable::VX_SetGrey>("SetGrey")
        .Method<&IUIColorable::VX_SetAlpha>("SetAlpha")
        .Method<&IUIColorable::VX_SetColor>("SetColor");
}

}  // namespace Varnix
