// The physics world's grid against a plain list: boxes set, moved, erased and renamed at
// random, some of them far too large for the cells and some shrinking or growing so that the
// cells are chosen again, must give every search exactly the boxes that touch it, once each.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "engine/physics/SpatialHash.h"

using Pellor::SpatialHash;

namespace {

bool Touch(const SpatialHash::Box& a, const SpatialHash::Box& b) {
    for (int i = 0; i < 3; ++i)
        if (a.lo[i] > b.hi[i] || a.hi[i] < b.lo[i]) return false;
    return true;
}

struct Mirror {
    SpatialHash hash;
    std::vector<SpatialHash::Box> boxes;  // by id, as the physics world's slots
    std::vector<bool> in;

    void Set(int32_t id, SpatialHash::Box b) {
        if (static_cast<size_t>(id) >= boxes.size()) {
            boxes.resize(static_cast<size_t>(id) + 1);
            in.resize(boxes.size());
        }
        boxes[static_cast<size_t>(id)] = b;
        in[static_cast<size_t>(id)] = true;
        hash.Set(id, b);
    }
    // Takes `id` out as the world does: the last slot moves into it.
    void Remove(int32_t id) {
        int32_t last = static_cast<int32_t>(boxes.size()) - 1;
        hash.Erase(id);
        if (id != last) {
            boxes[static_cast<size_t>(id)] = boxes.back();
            in[static_cast<size_t>(id)] = in.back();
            if (in.back()) hash.Rename(last, id);
        }
        boxes.pop_back();
        in.pop_back();
    }
    void Check(const SpatialHash::Box& q) {
        std::vector<int32_t> got, want;
        hash.Query(q, [&](int32_t id) { got.push_back(id); });
        for (size_t i = 0; i < boxes.size(); ++i)
            if (in[i] && Touch(boxes[i], q)) want.push_back(static_cast<int32_t>(i));
        std::sort(got.begin(), got.end());
        ASSERT_EQ(got, want);  // sorted without removing repeats: each once
    }
};

SpatialHash::Box Around(float x, float y, float z, float half) {
    return {{x - half, y - half, z - half}, {x + half, y + half, z + half}};
}

TEST(SpatialHashTest, SearchesFindExactlyTheTouchingBoxesThroughMovesRemovalsAndNewCells) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-60, 60), unit(0, 1);
    Mirror m;
    float half = 0.5f;
    for (int round = 0; round < 4000; ++round) {
        // The typical size changes twice, so that the cells are chosen again.
        if (round == 1500) half = 3;
        if (round == 3000) half = 0.05f;
        float r = unit(rng);
        int32_t count = static_cast<int32_t>(m.boxes.size());
        if (r < 0.45f || count < 10) {
            // Now and then a box far larger than the others: on the list every search reads.
            float h = unit(rng) < 0.03f ? 500 : half * (0.5f + unit(rng));
            int32_t id = count > 0 && unit(rng) < 0.6f ? static_cast<int32_t>(rng() % count) : count;
            m.Set(id, Around(pos(rng), pos(rng) * 0.1f, pos(rng), h));
        } else if (r < 0.55f) {
            m.Remove(static_cast<int32_t>(rng() % count));
        } else if (r < 0.6f) {
            m.hash.Erase(static_cast<int32_t>(rng() % count));  // out of the world, slot kept
            for (size_t i = 0; i < m.boxes.size(); ++i) m.in[i] = m.hash.Contains(static_cast<int32_t>(i));
        } else {
            m.Check(Around(pos(rng), pos(rng) * 0.1f, pos(rng), half * 3 * unit(rng)));
        }
        if (HasFatalFailure()) return;
    }
    EXPECT_LT(m.hash.cellSize(), 1.0f);  // chosen again for the small boxes
    // A search wider than the grid, faces in contact, and a box reduced to a point.
    m.Check(Around(0, 0, 0, 1e7f));
    m.Set(0, {{1, 1, 1}, {2, 2, 2}});
    m.Check({{2, 0, 0}, {3, 1, 1}});
    m.Set(1, Around(10, 0, 10, 0));
    m.Check(Around(10, 0, 10, 0));
}

TEST(SpatialHashTest, FarAwayAndHugeBoxesStayFindable) {
    Mirror m;
    for (int i = 0; i < 40; ++i) m.Set(i, Around(static_cast<float>(i), 0, 0, 0.5f));
    m.Set(40, Around(3e38f, 0, 0, 1));
    m.Set(41, {{-3e38f, -3e38f, -3e38f}, {3e38f, 3e38f, 3e38f}});
    m.Set(42, Around(-1e12f, 1e12f, 0, 1e6f));
    m.Check(Around(3e38f, 0, 0, 1));
    m.Check(Around(-1e12f, 1e12f, 0, 1));
    m.Check(Around(5, 0, 0, 0.1f));
    m.Check(Around(0, 0, 0, 3e38f));
}

}  // namespace
