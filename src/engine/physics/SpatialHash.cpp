#include "engine/physics/SpatialHash.h"

#include <algorithm>
#include <cmath>

namespace Pellor {

namespace {
// Cell coordinates are held here, so that far-away or huge boxes stay countable.
constexpr float kCellLimit = 1e9f;
constexpr float kLeastCell = 1e-3f;
// How far the boxes' mean size may drift from the one the cells were chosen for.
constexpr float kSizeDrift = 1.25f;

float SizeOf(const SpatialHash::Box& b) { return std::max({b.hi[0] - b.lo[0], b.hi[1] - b.lo[1], b.hi[2] - b.lo[2]}); }

int64_t CellCount(const int32_t c[6]) {
    return (int64_t{c[3]} - c[0] + 1) * (int64_t{c[4]} - c[1] + 1) * (int64_t{c[5]} - c[2] + 1);
}
}  // namespace

// Cells are centred on multiples of the cell size, so that boxes about a plane through the
// origin (a ground at height 0) lie in one layer of cells, not across two.
int32_t SpatialHash::CellOf(float v) const {
    float f = std::floor(v * m_Inv + 0.5f);
    if (!(f >= -kCellLimit)) f = -kCellLimit;  // NaN too
    if (f > kCellLimit) f = kCellLimit;
    return static_cast<int32_t>(f);
}

bool SpatialHash::CellRange(const Box& b, int32_t out[6]) const {
    int64_t cells = 1;
    for (int i = 0; i < 3; ++i) {
        out[i] = CellOf(b.lo[i]);
        out[i + 3] = std::max(out[i], CellOf(b.hi[i]));
        cells *= int64_t{out[i + 3]} - out[i] + 1;
        if (cells > kMaxCells) return false;
    }
    return true;
}

uint32_t SpatialHash::NextMark() {
    if (++m_Mark == 0) {
        // Wrapped: no box may keep a mark that the new one could equal.
        for (Entry& e : m_Entries) e.mark = 0;
        m_Mark = 1;
    }
    return m_Mark;
}

void SpatialHash::Link(int32_t id, Entry& e) {
    if (!CellRange(e.box, e.cells)) {
        e.largeIndex = static_cast<int32_t>(m_Large.size());
        m_Large.push_back(id);
        return;
    }
    e.size = SizeOf(e.box);
    m_SizeSum += e.size;
    ++m_Sized;
    m_NodesInUse += static_cast<size_t>(CellCount(e.cells));
    for (int32_t x = e.cells[0]; x <= e.cells[3]; ++x)
        for (int32_t y = e.cells[1]; y <= e.cells[4]; ++y)
            for (int32_t z = e.cells[2]; z <= e.cells[5]; ++z) {
                int32_t n;
                if (m_FreeNode >= 0) {
                    n = m_FreeNode;
                    m_FreeNode = m_Nodes[static_cast<size_t>(n)].next;
                } else {
                    n = static_cast<int32_t>(m_Nodes.size());
                    m_Nodes.emplace_back();
                }
                uint32_t bucket = Bucket(x, y, z);
                Node& node = m_Nodes[static_cast<size_t>(n)];
                node.id = id;
                node.bucket = bucket;
                node.prev = -1;
                node.next = m_Heads[bucket];
                if (node.next >= 0) m_Nodes[static_cast<size_t>(node.next)].prev = n;
                m_Heads[bucket] = n;
                node.sibling = e.firstNode;
                e.firstNode = n;
            }
}

void SpatialHash::Unlink(Entry& e) {
    if (e.largeIndex >= 0) {
        int32_t moved = m_Large.back();
        m_Large[static_cast<size_t>(e.largeIndex)] = moved;
        m_Entries[static_cast<size_t>(moved)].largeIndex = e.largeIndex;
        m_Large.pop_back();
        e.largeIndex = -1;
        return;
    }
    m_SizeSum -= e.size;
    --m_Sized;
    m_NodesInUse -= static_cast<size_t>(CellCount(e.cells));
    for (int32_t n = e.firstNode; n >= 0;) {
        Node& node = m_Nodes[static_cast<size_t>(n)];
        if (node.prev >= 0)
            m_Nodes[static_cast<size_t>(node.prev)].next = node.next;
        else
            m_Heads[node.bucket] = node.next;
        if (node.next >= 0) m_Nodes[static_cast<size_t>(node.next)].prev = node.prev;
        int32_t sibling = node.sibling;
        node.next = m_FreeNode;
        m_FreeNode = n;
        n = sibling;
    }
    e.firstNode = -1;
}

void SpatialHash::Set(int32_t id, const Box& box) {
    if (id < 0) return;
    if (static_cast<size_t>(id) >= m_Entries.size()) m_Entries.resize(static_cast<size_t>(id) + 1);
    Entry& e = m_Entries[static_cast<size_t>(id)];
    if (e.present) {
        e.box = box;
        int32_t c[6];
        bool fits = CellRange(box, c);
        if (fits ? (e.largeIndex < 0 && std::equal(c, c + 6, e.cells)) : e.largeIndex >= 0) {
            // Still over the same cells (or still too large for them): nothing to relink.
            if (e.largeIndex < 0) {
                float size = SizeOf(box);
                m_SizeSum += size - e.size;
                e.size = size;
                if (Unfit()) Rebuild();
            }
            return;
        }
        Unlink(e);
        Link(id, e);
    } else {
        e.box = box;
        e.present = true;
        ++m_Count;
        if (m_Heads.empty()) {
            Rebuild();
            return;
        }
        Link(id, e);
    }
    if (Unfit()) Rebuild();
}

bool SpatialHash::Unfit() const {
    if (m_Count * 2 > m_Heads.size() || m_NodesInUse * 2 > m_Heads.size() || m_Large.size() >= m_LargeCheck)
        return true;
    if (m_Sized < 16) return false;
    float mean = static_cast<float>(m_SizeSum / static_cast<double>(m_Sized));
    return mean > kSizeDrift * m_MeanAtRebuild || mean * kSizeDrift < m_MeanAtRebuild;
}

void SpatialHash::Erase(int32_t id) {
    if (!Contains(id)) return;
    Entry& e = m_Entries[static_cast<size_t>(id)];
    Unlink(e);
    e.present = false;
    --m_Count;
}

void SpatialHash::Rename(int32_t from, int32_t to) {
    if (!Contains(from) || to < 0 || Contains(to)) return;
    if (static_cast<size_t>(to) >= m_Entries.size()) m_Entries.resize(static_cast<size_t>(to) + 1);
    Entry& e = m_Entries[static_cast<size_t>(from)];
    Entry& t = m_Entries[static_cast<size_t>(to)];
    t = e;
    t.mark = 0;
    e = Entry{};
    if (t.largeIndex >= 0) m_Large[static_cast<size_t>(t.largeIndex)] = to;
    for (int32_t n = t.firstNode; n >= 0; n = m_Nodes[static_cast<size_t>(n)].sibling)
        m_Nodes[static_cast<size_t>(n)].id = to;
}

// Sizes the buckets for the count and the cells for the boxes in, and files every box again.
void SpatialHash::Rebuild() {
    m_Sizes.clear();
    for (Entry& e : m_Entries) {
        if (!e.present) continue;
        float s = std::max({e.box.hi[0] - e.box.lo[0], e.box.hi[1] - e.box.lo[1], e.box.hi[2] - e.box.lo[2]});
        if (std::isfinite(s)) m_Sizes.push_back(s);
    }
    if (!m_Sizes.empty()) {
        // Twice the mean size, leaving out the few boxes far above the median (a floor among
        // characters), which would make every cell too large for the rest.
        auto mid = m_Sizes.begin() + static_cast<std::ptrdiff_t>(m_Sizes.size() / 2);
        std::nth_element(m_Sizes.begin(), mid, m_Sizes.end());
        float cap = 4 * *mid;
        double sum = 0;
        size_t n = 0;
        for (float v : m_Sizes)
            if (v <= cap) {
                sum += v;
                ++n;
            }
        m_Cell = std::max(kLeastCell, std::min(static_cast<float>(2 * sum / static_cast<double>(n)), kCellLimit));
        m_Inv = 1 / m_Cell;
    }
    // Twice as many buckets as memberships, so that chains stay short.
    size_t members = m_Count;
    for (Entry& e : m_Entries) {
        int32_t c[6];
        if (e.present && CellRange(e.box, c)) members += static_cast<size_t>(CellCount(c));
    }
    size_t buckets = std::max<size_t>(64, m_Heads.size());
    while (buckets < members * 2) buckets *= 2;
    m_Heads.assign(buckets, -1);
    m_Mask = static_cast<uint32_t>(buckets - 1);
    m_Nodes.clear();
    m_FreeNode = -1;
    m_Large.clear();
    m_NodesInUse = 0;
    m_Sized = 0;
    m_SizeSum = 0;
    for (size_t i = 0; i < m_Entries.size(); ++i) {
        Entry& e = m_Entries[i];
        e.firstNode = -1;
        e.largeIndex = -1;
        if (e.present) Link(static_cast<int32_t>(i), e);
    }
    // Boxes too large for the median's cells: the next check waits for twice as many.
    m_LargeCheck = std::max<size_t>(32, m_Large.size() * 2);
    m_MeanAtRebuild = m_Sized ? static_cast<float>(m_SizeSum / static_cast<double>(m_Sized)) : 0;
}

}  // namespace Pellor
