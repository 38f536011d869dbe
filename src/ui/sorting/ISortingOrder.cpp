/*
 * Registers the two sorting interfaces with the engine's class system, where the order can be
 * written and the enabled and validity flags can only be read.
 */
#include "ui/sorting/ISortingOrder.h"

namespace Varnix {

PELLOR_DEFINE_CLASS(ISortingOrder)
void ISortingOrder::Describe(Pellor::Class<ISortingOrder>& c) {
    c.Module("Varnix")
        .Property<&ISortingOrder::sortingOrder, &ISortingOrder::setSortingOrder>("sortingOrder")
        .Property<&ISortingOrder::isActiveAndEnabled>("isActiveAndEnabled");
}

PELLOR_DEFINE_CLASS(ISortingRoot)
void ISortingRoot::Describe(Pellor::Class<ISortingRoot>& c) {
    c.Module("Varnix").Implements<ISortingOrder>().Property<&ISortingRoot::isSortingValidate>("isSortingValidate");
}

}  // namespace Varnix
