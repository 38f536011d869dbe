// SpatialHash: boxes by small integer ids in a hashed uniform grid, for the physics world's
// overlap searches. A tree costs each of n searches about log n; a grid whose cells are about
// the size of a typical box costs each search a few cells, whatever n is, so that a world's
// step grows with its collider count and no faster. The cell size follows the boxes (twice
// their mean size, looked at again as the count grows or the sizes drift); a box that would cover too many cells
// is kept on a short list that every search reads. Memberships come from a pool that grows to
// the most ever in use, so a steady world allocates nothing. Owned by the physics world; main
// thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Pellor {

class SpatialHash {
public:
    struct Box {
        float lo[3], hi[3];
    };

    // Places the box of `id` (>= 0), adding it when it is not in yet.
    void Set(int32_t id, const Box& box);
    void Erase(int32_t id);
    // `from` is renamed `to`, whose own box must be out (a swap-and-pop of the owner's list).
    void Rename(int32_t from, int32_t to);
    bool Contains(int32_t id) const {
        return id >= 0 && static_cast<size_t>(id) < m_Entries.size() && m_Entries[static_cast<size_t>(id)].present;
    }
    size_t size() const { return m_Count; }
    float cellSize() const { return m_Cell; }

    // Calls `f(id)` once for each box that touches `q` (faces in contact count). `f` must not
    // change the hash.
    template <typename F>
    void Query(const Box& q, F&& f);

private:
    struct Entry {
        Box box;
        int32_t cells[6] = {};  // lowest and highest cell on each axis
        int32_t firstNode = -1;
        int32_t largeIndex = -1;  // in m_Large, or -1
        float size = 0;           // the largest side, counted in m_SizeSum while in cells
        uint32_t mark = 0;
        bool present = false;
    };
    // One box's membership of one bucket: a bucket's chain, and the chain of the box's own.
    struct Node {
        int32_t id;
        int32_t prev, next;
        int32_t sibling;
        uint32_t bucket;
    };
    static constexpr int64_t kMaxCells = 64;

    bool CellRange(const Box& b, int32_t out[6]) const;
    int32_t CellOf(float v) const;
    uint32_t Bucket(int32_t x, int32_t y, int32_t z) const {
        uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^
                     static_cast<uint32_t>(z) * 83492791u;
        return (h ^ (h >> 15)) & m_Mask;
    }
    void Link(int32_t id, Entry& e);
    void Unlink(Entry& e);
    // Whether the buckets are too few or the cells no longer fit the boxes.
    bool Unfit() const;
    void Rebuild();
    uint32_t NextMark();

    std::vector<Entry> m_Entries;  // by id
    std::vector<Node> m_Nodes;
    int32_t m_FreeNode = -1;
    std::vector<int32_t> m_Heads;  // by bucket
    std::vector<int32_t> m_Large;  // ids of boxes spanning too many cells
    std::vector<float> m_Sizes;    // scratch of Rebuild
    uint32_t m_Mask = 0;
    float m_Cell = 1, m_Inv = 1;
    size_t m_Count = 0;
    size_t m_NodesInUse = 0;
    // The boxes in cells: their count and sizes, and their mean size when the cells were chosen.
    size_t m_Sized = 0;
    double m_SizeSum = 0;
    float m_MeanAtRebuild = 0;
    size_t m_LargeCheck = 32;  // a large list this long asks whether the cells are too small
    uint32_t m_Mark = 0;
};

template <typename F>
void SpatialHash::Query(const Box& q, F&& f) {
    if (m_Count == 0) return;
    uint32_t mark = NextMark();
    auto touches = [&q](const Box& b) {
        return b.lo[0] <= q.hi[0] && b.hi[0] >= q.lo[0] && b.lo[1] <= q.hi[1] && b.hi[1] >= q.lo[1] &&
               b.lo[2] <= q.hi[2] && b.hi[2] >= q.lo[2];
    };
    auto visit = [&](int32_t id) {
        Entry& e = m_Entries[static_cast<size_t>(id)];
        if (e.mark == mark) return;
        e.mark = mark;
        if (touches(e.box)) f(id);
    };
    int32_t c[6];
    if (!CellRange(q, c)) {
        // A search wider than the grid reads every box.
        for (size_t i = 0; i < m_Entries.size(); ++i)
            if (m_Entries[i].present) visit(static_cast<int32_t>(i));
        return;
    }
    for (int32_t x = c[0]; x <= c[3]; ++x)
        for (int32_t y = c[1]; y <= c[4]; ++y)
            for (int32_t z = c[2]; z <= c[5]; ++z)
                for (int32_t n = m_Heads[Bucket(x, y, z)]; n >= 0; n = m_Nodes[static_cast<size_t>(n)].next)
                    visit(m_Nodes[static_cast<size_t>(n)].id);
    for (int32_t id : m_Large) visit(id);
}

}  // namespace Pellor
