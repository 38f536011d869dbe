// ASGridData: one cell of a path-finding grid (ASGrid): its column and row, its state
// (0 passable, anything else blocked), the indexes of its neighbours and the bookkeeping a
// search leaves on it. Cells are pooled: an ASGrid takes them from its shared pool and
// gives them back when it is resized or dropped. Main thread only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace Varnix {

class ASGridData {
public:
    ASGridData() = default;
    ASGridData(int32_t x, int32_t y, uint8_t state, int32_t width, int32_t height) {
        VX_Reset(x, y, state, width, height);
    }

    int32_t X = 0;
    int32_t Y = 0;
    int32_t gCost = 0;
    int32_t hCost = 0;
    uint8_t State = 0;

    int32_t fCost() const { return gCost + hCost; }
    ASGridData* parent() const { return m_Parent; }
    void setParent(ASGridData* p) { m_Parent = p; }

    // Width and height are not used; they are kept for the callers' sake.
    void VX_Reset(int32_t x, int32_t y, uint8_t state, int32_t width, int32_t height);
    void VX_Reset();

    // Fills the neighbour indexes for a grid of that size, in the order the search visits
    // them: dx -1..1 outer, dy -1..1 inner, (0, 0) left out, cells off the grid left out.
    void VX_GenNeibourhood(int32_t width, int32_t height);
    bool hasNeibourhood() const { return m_NeibourCount >= 0; }
    // The neighbour indexes; empty until VX_GenNeibourhood has run.
    const int32_t* neibourBegin() const { return m_Neibourhood.data(); }
    const int32_t* neibourEnd() const { return m_Neibourhood.data() + (m_NeibourCount < 0 ? 0 : m_NeibourCount); }

    // '1'..'9' are the states 1..9; every other character is passable.
    static uint8_t VX_WrapCharToSate(char value);

private:
    friend class ASGridPathFinder;
    // At most eight neighbours, so they live in the cell itself: making them allocates
    // nothing. -1: not made yet.
    std::array<int32_t, 8> m_Neibourhood{};
    int32_t m_NeibourCount = -1;
    ASGridData* m_Parent = nullptr;
    // The search that last put the cell in its open list, and the one that last closed it.
    // Stamps from a process-wide counter replace a scan of the open list and a hash set.
    uint64_t m_OpenSearch = 0;
    uint64_t m_ClosedSearch = 0;
};

}  // namespace Varnix
