// IUIColorable: an element that can be greyed out, faded and tinted as part of a whole
// view (labels, images, textures, 3D models). UIColorTools reaches every one below an
// object at once.
#pragma once

#include "engine/math/Vector.h"
#include "engine/object/Class.h"

namespace Varnix {

class IUIColorable {
public:
    virtual ~IUIColorable() = default;
    virtual void VX_SetGrey(bool opera) = 0;
    virtual void VX_SetAlpha(float value) = 0;
    virtual void VX_SetColor(Pellor::Color value) = 0;
    PELLOR_INTERFACE(IUIColorable)
};

}  // namespace Varnix
