// The grid and its path search: the cells a search gives on small grids with blocked cells,
// the pick and corner rules, thinning, and the grid's addressing and pooled cells.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/log/Debugger.h"
#include "engine/math/Vector.h"
#include "scene/path/ASGrid.h"
#include "scene/path/ASGridPathFinder.h"

using Pellor::Vector2;
using Varnix::ASGrid;
using Varnix::ASGridData;
using Varnix::ASGridPathFinder;

namespace {

// A grid drawn as text, top row first: '#' blocked, anything else free.
struct Drawn {
    explicit Drawn(std::vector<std::string> rows)
        : grid(static_cast<int>(rows[0].size()), static_cast<int>(rows.size())) {
        for (int r = 0; r < static_cast<int>(rows.size()); ++r)
            for (int x = 0; x < grid.width(); ++x)
                grid.VX_SetState(x, grid.height() - 1 - r, rows[static_cast<size_t>(r)][static_cast<size_t>(x)] == '#');
    }
    ASGrid grid;
};

std::vector<Vector2> Path(const ASGrid& g, int sx, int sy, int ex, int ey, bool normalized) {
    std::vector<Vector2> out{{99, 99}};  // the thinning form empties it first
    ASGridPathFinder::VX_FindingPath(g, sx, sy, ex, ey, out, normalized);
    return out;
}

std::string Text(const std::vector<Vector2>& cells) {
    std::string s;
    for (Vector2 c : cells)
        s += "(" + std::to_string(static_cast<int>(c.x)) + "," + std::to_string(static_cast<int>(c.y)) + ")";
    return s;
}

TEST(ASGridPathFinder, GivesTheExpectedCells) {
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        int sx, sy, ex, ey;
        bool normalized;
        std::string cells;
    };
    const std::vector<Case> cases = {
        {"start equal to end", {"....."}, 2, 0, 2, 0, false, "(2,0)"},
        {"start equal to end, thinned", {"....."}, 2, 0, 2, 0, true, "(2,0)"},
        {"an open 5 x 5 grid: the diagonal",
         {".....", ".....", ".....", ".....", "....."},
         0,
         0,
         4,
         4,
         false,
         "(0,0)(1,1)(2,2)(3,3)(4,4)"},
        {"the diagonal thinned", {".....", ".....", ".....", ".....", "....."}, 0, 0, 4, 4, true, "(0,0)(4,4)"},
        {"a straight row thinned", {"....."}, 0, 0, 4, 0, true, "(0,0)(4,0)"},
        {"a straight step whose block holds two blocked cells", {".##.", "...."}, 0, 0, 3, 0, false, ""},
        {"a blocked end cell", {"...", "..#"}, 0, 0, 2, 0, false, ""},
        {"a blocked start cell is left", {"...", "#.."}, 0, 0, 2, 0, false, "(0,0)(1,0)(2,0)"},
        {"under a wall, only the turning cells kept",
         {"......", "......", "..#...", "..#...", "..#...", "......"},
         0,
         2,
         5,
         2,
         true,
         "(0,2)(2,0)(4,2)(5,2)"},
        {"off the grid", {"..."}, 0, 0, 3, 1, false, ""},
    };
    Varnix::Debugger::IsActive = false;
    for (const Case& c : cases) {
        Drawn d(c.rows);
        EXPECT_EQ(Text(Path(d.grid, c.sx, c.sy, c.ex, c.ey, c.normalized)), c.cells) << c.what;
    }
}

TEST(ASGridPathFinder, TheCornerRuleLetsADiagonalPassOneBlockedCornerButNotTwo) {
    Drawn one({"#.", ".."});
    ASGridData a(0, 0, 0, 2, 2), b(1, 1, 0, 2, 2);
    EXPECT_TRUE(ASGridPathFinder::VX_CheckNeibourhoodValid(one.grid, a, b));
    // (0, 1) and (1, 0) are the shared corners; with both blocked the step is refused.
    Drawn corners({"#.", ".#"});
    corners.grid.VX_SetState(0, 1, 1);
    corners.grid.VX_SetState(1, 0, 1);
    corners.grid.VX_SetState(1, 1, 0);
    EXPECT_FALSE(ASGridPathFinder::VX_CheckNeibourhoodValid(corners.grid, a, b));
    EXPECT_EQ(Text(Path(corners.grid, 0, 0, 1, 1, false)), "");
}

TEST(ASGridPathFinder, ThePickRuleNeedsAStrictlyLowerEstimate) {
    // From (0, 0) to (4, 0) under a ceiling of blocked cells at row 2: every candidate with a
    // lower total but no lower estimate keeps the earlier pick, so the path hugs the row.
    Drawn d({"#####", ".....", "....."});
    EXPECT_EQ(Text(Path(d.grid, 0, 0, 4, 0, false)), "(0,0)(1,0)(2,0)(3,0)(4,0)");
    // Searching again over the same cells gives the same path: nothing depends on the last search.
    EXPECT_EQ(Text(Path(d.grid, 0, 0, 4, 0, false)), "(0,0)(1,0)(2,0)(3,0)(4,0)");
}

TEST(ASGrid, AddressesByIndexAndWrapsAlongRows) {
    Varnix::Debugger::IsActive = true;
    auto& log = Varnix::Debugger::VX_GetInstance()->logger();
    int errors = log.VX_GetTagCount("Error");
    ASGrid g(5, 2);
    g.VX_SetState(0, 1, 7);
    EXPECT_EQ(g.VX_GetState(5, 0), 7) << "x = width on row 0 is cell (0, 1)";
    EXPECT_EQ(g.VX_GetState(-1, 0), 255);
    EXPECT_EQ(log.VX_GetTagCount("Error"), errors + 1);
    EXPECT_NE(log.VX_GetTagMessage("Error").find("GetData Out of Index:-1  But Count:10   PosX:-1  PosY0"),
              std::string::npos);
    EXPECT_EQ(g.VX_GetState(2147483647, 2147483647), 255) << "far-off coordinates do not wrap into the grid";
    g.VX_SetState(9, 9, 1);  // changes nothing
    g.VX_FlushState(3);
    EXPECT_EQ(g.VX_GetState(4, 1), 3);
    EXPECT_EQ(g[-9]->State, 3) << "the indexer takes the absolute value";
    EXPECT_EQ(g[10], nullptr);
    EXPECT_EQ(ASGridData::VX_WrapCharToSate('7'), 7);
    EXPECT_EQ(ASGridData::VX_WrapCharToSate('0'), 0);
    EXPECT_EQ(ASGridData::VX_WrapCharToSate('x'), 0);
    Varnix::Debugger::IsActive = false;
}

TEST(ASGrid, ARefusedSizeGivesAnEmptyGridAndAnError) {
    auto& log = Varnix::Debugger::VX_GetInstance()->logger();
    for (auto [w, h] : {std::pair{-1, 4}, std::pair{4, -1}, std::pair{65536, 65536}, std::pair{2147483647, 2}}) {
        int errors = log.VX_GetTagCount("Error");
        ASGrid g(3, 3);
        g.VX_Reset(w, h);
        EXPECT_EQ(g.count(), 0) << w << " x " << h;
        EXPECT_EQ(g.width(), 0);
        EXPECT_EQ(log.VX_GetTagCount("Error"), errors + 1);
        EXPECT_EQ(Text(Path(g, 0, 0, 0, 0, false)), "");
    }
}

TEST(ASGrid, CellsComeFromTheSharedPoolWhichKeeps256) {
    {
        // Empty the pool first: a grid takes whatever is idle.
        ASGrid drain(ASGrid::PoolIdleCount(), 1);
    }
    ASGrid big(1, 1);
    while (ASGrid::PoolIdleCount() > 0) big.VX_Reset(ASGrid::PoolIdleCount() + 1, 1);
    ASGrid g(20, 20);
    ASGridData* stale = g[399];
    stale->gCost = 77;
    g.VX_Reset(1, 1);
    EXPECT_EQ(ASGrid::PoolIdleCount(), 255) << "256 kept of 400, one taken back out";
    ASGridData* c = g[0];
    EXPECT_EQ(c->X, 0);
    EXPECT_EQ(c->State, 0);
    EXPECT_EQ(g.count(), 1);
}

}  // namespace
