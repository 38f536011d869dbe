// UIColorTools: greys, fades and tints everything below a scene object at once: the
// colourable elements (labels, images, models) or the toolkit's graphics themselves (their
// renderers' alpha and colour), now or as a timed cross-fade. A cross-fade is a tracked
// framework routine: its handle stops it, and its end is announced as routine message 2000
// [1, handle]. Inactive children are reached too; what is added after a fade's start is not.
#pragma once

#include "engine/math/Vector.h"
#include "engine/object/Class.h"

namespace Pellor {
class SceneObject;
}

namespace Varnix {

class UIColorTools {
    PELLOR_INTERFACE(UIColorTools)
public:
    static void VX_SetGrey(Pellor::SceneObject* target, bool opera);
    static void VX_SetAlpha(Pellor::SceneObject* target, float value);  // clamped to 0..1
    static void VX_SetColor(Pellor::SceneObject* target, Pellor::Color value);
    static void VX_SetRenderAlpha(Pellor::SceneObject* target, float value);  // clamped to 0..1
    static void VX_SetRenderColor(Pellor::SceneObject* target, Pellor::Color value);

    // `ingoreTimeScale` true steps by the scaled frame time, false by the unscaled one.
    static int VX_CrossColor(Pellor::SceneObject* target, Pellor::Color vfrom, Pellor::Color vto, float duration,
                             bool ingoreTimeScale);
    static int VX_CrossAlpha(Pellor::SceneObject* target, float vfrom, float vto, float duration, bool ingoreTimeScale);
    static int VX_CrossRenderColor(Pellor::SceneObject* target, Pellor::Color vfrom, Pellor::Color vto, float duration,
                                   bool ingoreTimeScale);
    static int VX_CrossRenderAlpha(Pellor::SceneObject* target, float vfrom, float vto, float duration,
                                   bool ingoreTimeScale);
};

}  // namespace Varnix
