// ASGrid: the cell grid of a scene map for path finding, cells in row-major order (cell
// (x, y) at index x + y * width), each with a state byte. The map owns its grid; the grid
// owns its cells while it holds them and gives them back to a pool shared by every grid
// when it is resized or dropped. Lookups test the index only, so an x past the width on
// row y addresses a cell of the next row, as callers of the grid expect. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "scene/path/ASGridData.h"

namespace Varnix {

template <typename T>
class ObjectPool;

class ASGrid {
public:
    // The most cells a grid holds: a larger or negative size is refused and leaves the grid
    // empty, so a script's size can never ask for an unbounded allocation.
    static constexpr int64_t MAX_COUNT = int64_t{1} << 20;

    ASGrid() = default;
    ASGrid(int32_t w, int32_t h) { VX_Reset(w, h); }
    ~ASGrid();
    ASGrid(const ASGrid&) = delete;
    ASGrid& operator=(const ASGrid&) = delete;

    int32_t width() const { return m_Width; }
    int32_t height() const { return m_Height; }
    int32_t count() const { return m_Count; }

    // The cell at |index|; null at count or beyond.
    ASGridData* operator[](int32_t index) const;
    // Null, with an error line, when x + y * width is outside the cells.
    ASGridData* VX_GetData(int32_t x, int32_t y) const;
    // 255 where VX_GetData finds no cell.
    uint8_t VX_GetState(int32_t x, int32_t y) const;
    void VX_SetState(int32_t x, int32_t y, uint8_t state);
    void VX_FlushState(uint8_t state);
    void VX_Reset(int32_t w, int32_t h);

    // The shared pool's idle cells (for tests and the console).
    static int PoolIdleCount();

private:
    bool VX_IsInMap(int32_t x, int32_t y) const { return x >= 0 && x < m_Width && y >= 0 && y < m_Height; }
    void ReleaseAll();
    static ObjectPool<ASGridData>& Pool();
    static ASGridData* VX_AcquireASGridData();
    static void VX_ReleaseASGridData(ASGridData* data);

    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_Count = 0;
    std::vector<ASGridData*> m_ListGridDatas;
};

}  // namespace Varnix
