// ISortingOrder: a UI piece with a sorting order of its own. ISortingRoot: a piece that
// pieces below it sort relative to (the views); one that says it does not take part in
// sorting (a view hosted in a slot) is passed over.
#pragma once

#include "engine/object/Class.h"

namespace Varnix {

class ISortingOrder {
public:
    virtual ~ISortingOrder() = default;
    virtual int sortingOrder() const = 0;
    virtual void setSortingOrder(int value) = 0;
    virtual bool isActiveAndEnabled() const = 0;
    PELLOR_INTERFACE(ISortingOrder)
};

class ISortingRoot : public virtual ISortingOrder {
public:
    virtual bool isSortingValidate() const = 0;
    PELLOR_INTERFACE(ISortingRoot)
};

}  // namespace Varnix
