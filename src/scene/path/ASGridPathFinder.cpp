/*
 * Searches a grid for a route between two cells and can thin it to its turning points. The search
 * keeps costs, parents and stamps on the cells themselves, then VX_GeneratePath follows the
 * parents back from the end. The Vector2 overload runs that search and copies out coordinates.
 */
#include "scene/path/ASGridPathFinder.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>

#include "core/collections/Caches.h"
#include "scene/path/ASGrid.h"

namespace Varnix {

namespace {
// Every search takes a number of its own from this counter; a cell is in the open list or
// the closed set of a search exactly when it carries that search's number, so membership is
// one comparison and emptying them between searches costs nothing.
std::atomic<uint64_t> s_SearchCounter{0};

std::vector<ASGridData*>& OpenList() {
    thread_local std::vector<ASGridData*> m_LOpen;
    return m_LOpen;
}
}  // namespace

int ASGridPathFinder::VX_GetPointForward(int32_t Ax, int32_t Ay, int32_t Bx, int32_t By) {
    // The difference is start minus end, so a step from (2, 2) to (3, 2) has dx -1, dy 0 and code
    // 4. A step longer than one cell also gives 0.
    int64_t dx = int64_t{Ax} - Bx, dy = int64_t{Ay} - By;
    if (dx == -1) return dy == -1 ? 5 : dy == 0 ? 4 : dy == 1 ? 3 : 0;
    if (dx == 0) return dy == -1 ? 6 : dy == 1 ? 2 : 0;
    if (dx == 1) return dy == -1 ? 7 : dy == 0 ? 8 : dy == 1 ? 1 : 0;
    return 0;
}

int ASGridPathFinder::VX_GetDistanceNodes(const ASGridData& a, const ASGridData& b) {
    int dx = std::abs(a.X - b.X), dy = std::abs(a.Y - b.Y);
    int lo = std::min(dx, dy), hi = std::max(dx, dy);
    // Diagonal steps cover the shorter side and straight ones the rest: 5 across and 2 up costs 14
    // * 2 + 10 * 3 = 58.
    return 14 * lo + 10 * (hi - lo);
}

bool ASGridPathFinder::VX_CheckNeibourhoodValid(const ASGrid& asGrid, const ASGridData& a, const ASGridData& b) {
    // The block starts at the lower x and y, so a straight step from (2, 2) to (3, 2) also looks
    // at (2, 3) and (3, 3), never at row 1; with both of those blocked the step is refused.
    int32_t c = std::min(a.X, b.X), d = std::min(a.Y, b.Y);
    int free = 0;
    for (int j = 0; j <= 1; ++j)
        for (int k = 0; k <= 1; ++k) {
            // At the last column or row the clamp counts the same cells twice, so a straight step
            // along that edge between two free cells scores four and passes.
            int32_t x = std::min(c + k, asGrid.width() - 1), y = std::min(d + j, asGrid.height() - 1);
            ASGridData* cell = asGrid[x + y * asGrid.width()];
            if (cell && VX_CanPass(cell->State)) ++free;
        }
    return free > 2;
}

void ASGridPathFinder::VX_GeneratePath(ASGridData* startNode, ASGridData* endNode, std::vector<ASGridData*>& outGrids) {
    outGrids.clear();
    if (!endNode) return;
    for (ASGridData* cur = endNode; cur && cur != startNode; cur = cur->parent()) outGrids.push_back(cur);
    // The walk stops before the start, which is added here; when start and end are one cell the
    // path is that single cell.
    outGrids.push_back(startNode);
    std::reverse(outGrids.begin(), outGrids.end());
}

void ASGridPathFinder::VX_FindingPath(const ASGrid& asGrid, int32_t startX, int32_t startY, int32_t endX, int32_t endY,
                                      std::vector<ASGridData*>& outGrids) {
    std::vector<ASGridData*>& open = OpenList();
    open.clear();
    // Numbers begin at 1, so the 0 on a fresh or removed cell matches no search.
    const uint64_t search = s_SearchCounter.fetch_add(1, std::memory_order_relaxed) + 1;

    ASGridData* start = asGrid.VX_GetData(startX, startY);
    ASGridData* end = asGrid.VX_GetData(endX, endY);
    if (!start || !end) return;
    // hCost needs no value here: the start is alone in the list when it is picked.
    start->gCost = 0;
    start->setParent(nullptr);
    open.push_back(start);
    start->m_OpenSearch = search;

    while (!open.empty()) {
        size_t pickAt = 0;
        ASGridData* pick = open[0];
        for (size_t i = 0; i < open.size(); ++i) {
            ASGridData* n = open[i];
            // With the pick at total 60, estimate 40, a cell at 50 and 45 does not replace it, but
            // one at 60 and 30 does.
            if (n->fCost() <= pick->fCost() && n->hCost < pick->hCost) {
                pick = n;
                pickAt = i;
            }
        }
        // Removed in place, keeping the others' order: the pick rule depends on it.
        open.erase(open.begin() + static_cast<std::ptrdiff_t>(pickAt));
        pick->m_OpenSearch = 0;
        pick->m_ClosedSearch = search;

        if (pick == end) {
            VX_GeneratePath(start, end, outGrids);
            return;
        }
        if (!pick->hasNeibourhood()) pick->VX_GenNeibourhood(asGrid.width(), asGrid.height());
        for (const int32_t* it = pick->neibourBegin(); it != pick->neibourEnd(); ++it) {
            ASGridData* n = asGrid[*it];
            // A blocked end is never entered, so such a search runs through every reachable cell
            // and finds nothing. The start's own state is not tested here.
            if (!n || !VX_CanPass(n->State) || n->m_ClosedSearch == search) continue;
            if (!VX_CheckNeibourhoodValid(asGrid, *pick, *n)) continue;
            int32_t newG = pick->gCost + VX_GetDistanceNodes(*pick, *n);
            bool inOpen = n->m_OpenSearch == search;
            // A cell not yet open may carry a gCost from an earlier search, so its cost counts
            // only once it is open.
            if (newG < n->gCost || !inOpen) {
                n->gCost = newG;
                n->hCost = VX_GetDistanceNodes(*n, *end);
                n->setParent(pick);
                if (!inOpen) {
                    open.push_back(n);
                    n->m_OpenSearch = search;
                }
            }
        }
    }
}

void ASGridPathFinder::VX_FindingPath(const ASGrid& asGrid, int32_t startX, int32_t startY, int32_t endX, int32_t endY,
                                      std::vector<Pellor::Vector2>& outGrids, bool normalized) {
    outGrids.clear();
    std::vector<ASGridData*>& path = *ListCache<ASGridData*>::Acquire();
    VX_FindingPath(asGrid, startX, startY, endX, endY, path);
    if (normalized && path.size() >= 2) {
        // Drops every cell at which the path goes on in the direction of the step before it.
        size_t kept = 1;
        // Steps between neighbouring cells have codes 1 to 8, so 0 matches none and the start
        // always stays.
        int previous = 0;
        for (size_t i = 1; i < path.size(); ++i) {
            int code = VX_GetPointForward(path[i - 1]->X, path[i - 1]->Y, path[i]->X, path[i]->Y);
            // For (0,0), (1,0), (2,0), (3,1) the codes are 4, 4, 5: the second 4 overwrites (1,0)
            // with (2,0), leaving (0,0), (2,0), (3,1).
            if (code == previous) --kept;  // path[i - 1] was the last one kept
            path[kept++] = path[i];
            previous = code;
        }
        path.resize(kept);
    }
    for (ASGridData* d : path) outGrids.push_back({static_cast<float>(d->X), static_cast<float>(d->Y)});
    ListCache<ASGridData*>::Release(&path);
}

}  // namespace Varnix
