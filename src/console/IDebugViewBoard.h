// IDebugViewBoard: one board of the debug console. The console owns its boards for the
// process's life and draws the chosen one's two columns in the GUI pass: the detail column
// (the board's tabs) and the info column (the chosen tab's content).
#pragma once

#include "engine/math/Vector.h"

namespace Varnix {

class IDebugViewBoard {
public:
    virtual ~IDebugViewBoard() = default;
    // rect: the column's screen rectangle in pixels from the top left; boards use its width.
    virtual void VX_DrawInfo(const Pellor::Rect& rect) = 0;
    virtual void VX_DrawDetail(const Pellor::Rect& rect) = 0;
};

}  // namespace Varnix
