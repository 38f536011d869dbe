/*
 * Keeps the cells of a map grid in one row-major list and lends them out by index or by column and
 * row. VX_Reset gives the old cells back to the shared pool, then takes and numbers new ones.
 * Coordinate access goes through VX_GetData, so a miss there logs an error, while operator[]
 * answers null silently.
 */
#include "scene/path/ASGrid.h"

#include <fmt/format.h>

#include <cstdlib>

#include "core/collections/ObjectPool.h"
#include "core/log/Debugger.h"

namespace Varnix {

ObjectPool<ASGridData>& ASGrid::Pool() {
    // Never destroyed: grids held by scene objects may give their cells back after static
    // destruction has begun.
    static auto* s_GridDataPool = new ObjectPool<ASGridData>();
    return *s_GridDataPool;
}

int ASGrid::PoolIdleCount() { return Pool().countInactive(); }

ASGridData* ASGrid::VX_AcquireASGridData() { return Pool().Get(); }

void ASGrid::VX_ReleaseASGridData(ASGridData* data) {
    if (data) Pool().Release(data);
}

ASGrid::~ASGrid() { ReleaseAll(); }

void ASGrid::ReleaseAll() {
    for (ASGridData* d : m_ListGridDatas) {
        // Resetting marks the neighbour list as not made, so indexes worked out for this grid's
        // width cannot reach the pool's next taker.
        d->VX_Reset();
        VX_ReleaseASGridData(d);
    }
    m_ListGridDatas.clear();
}

ASGridData* ASGrid::operator[](int32_t index) const {
    // The sign is dropped, so -3 reads cell 3; in 64 bits even the lowest int32 has an absolute
    // value.
    int64_t i = std::llabs(int64_t{index});
    return i < m_Count ? m_ListGridDatas[static_cast<size_t>(i)] : nullptr;
}

ASGridData* ASGrid::VX_GetData(int32_t x, int32_t y) const {
    // In 64 bits: a far-off coordinate must not wrap round into the grid.
    int64_t index = int64_t{x} + int64_t{y} * m_Width;
    if (index >= 0 && index < m_Count) return m_ListGridDatas[static_cast<size_t>(index)];
    Debugger::VX_Error(
        fmt::format("GetData Out of Index:{0}  But Count:{1}   PosX:{2}  PosY{3}", index, m_Count, x, y));
    return nullptr;
}

uint8_t ASGrid::VX_GetState(int32_t x, int32_t y) const {
    ASGridData* d = VX_GetData(x, y);
    // 255 is not 0, so a place off the grid reads as blocked.
    return d ? d->State : 255;
}

void ASGrid::VX_SetState(int32_t x, int32_t y, uint8_t state) {
    if (ASGridData* d = VX_GetData(x, y)) d->State = state;
}

void ASGrid::VX_FlushState(uint8_t state) {
    for (ASGridData* d : m_ListGridDatas) d->State = state;
}

void ASGrid::VX_Reset(int32_t w, int32_t h) {
    ReleaseAll();
    int64_t count = int64_t{w} * h;
    // The signs need their own test, since two negative sizes have a positive product. 1024 x 1024
    // is exactly the limit and passes.
    if (w < 0 || h < 0 || count > MAX_COUNT) {
        Debugger::VX_Error(fmt::format("ASGrid size {0} x {1} refused: at most {2} cells", w, h, MAX_COUNT));
        m_Width = m_Height = m_Count = 0;
        return;
    }
    m_Width = w;
    m_Height = h;
    m_Count = static_cast<int32_t>(count);
    m_ListGridDatas.reserve(static_cast<size_t>(m_Count));
    for (int32_t i = 0; i < m_Count; ++i) {
        ASGridData* d = VX_AcquireASGridData();
        // With w = 4, index 6 becomes column 2, row 1. A zero width gives a count of 0, so the
        // division is never reached.
        d->VX_Reset(i % w, i / w, 0, w, h);
        m_ListGridDatas.push_back(d);
    }
}

}  // namespace Varnix
