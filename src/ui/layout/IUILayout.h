// IUILayout: the framework's layout components (grids, the row fitter, the size fitter) as
// the layout builder and their neighbours see them: a rectangle, a rebuild done at once,
// and whether the component is gone. LayoutCorner and SizeFitterType are the corner rows
// start from and what a fit may change. The components own themselves; nothing holds an
// IUILayout across a frame but the builder, which checks it first.
#pragma once

#include <cstdint>

#include "engine/object/Class.h"

namespace Pellor {
class RectTransform;
}

namespace Varnix {

enum class LayoutCorner : int32_t { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
enum class SizeFitterType : int32_t { None = 0, Horizontal = 1, Vertical = 2, Aspect = 3 };

const Pellor::EnumInfo& DescribeEnum(LayoutCorner*);
const Pellor::EnumInfo& DescribeEnum(SizeFitterType*);

class IUILayout {
public:
    virtual ~IUILayout() = default;
    virtual Pellor::RectTransform* rectTransform() = 0;
    virtual void VX_RebuildLoyout() = 0;
    virtual bool IsDestroyed() const = 0;
    PELLOR_INTERFACE(IUILayout)
};

}  // namespace Varnix
