/*
 * Sets up a pooled cell and works out which cells surround it. A reset only marks the neighbour
 * list as not made; the search fills it on the first visit.
 */
#include "scene/path/ASGridData.h"

namespace Varnix {

void ASGridData::VX_Reset(int32_t x, int32_t y, uint8_t state, int32_t, int32_t) {
    X = x;
    Y = y;
    State = state;
    m_NeibourCount = -1;
}

void ASGridData::VX_Reset() { VX_Reset(0, 0, 0, 0, 0); }

void ASGridData::VX_GenNeibourhood(int32_t width, int32_t height) {
    m_NeibourCount = 0;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
            if (dx == 0 && dy == 0) continue;
            int64_t nx = int64_t{X} + dx, ny = int64_t{Y} + dy;
            if (nx < 0 || nx >= width || ny < 0 || ny >= height) continue;
            // In a 3 x 3 grid, cell (0, 0) gets 3, 1, 4 in that order.
            m_Neibourhood[static_cast<size_t>(m_NeibourCount++)] = static_cast<int32_t>(nx + int64_t{width} * ny);
        }
}

uint8_t ASGridData::VX_WrapCharToSate(char value) {
    return value >= '1' && value <= '9' ? static_cast<uint8_t>(value - '0') : 0;
}

}  // namespace Varnix
