// ASGridPathFinder: the path search over an ASGrid between two cells: eight neighbours,
// 10 for a straight step and 14 for a diagonal one, its own pick rule (a cell replaces the
// pick only when its total cost is no higher AND its estimate strictly lower) and a corner
// rule that asks for at least three free cells in the 2 x 2 block of every step. Neither
// rule gives the shortest path in every case; games are tuned to the paths they give.
// Each thread keeps its own open list, emptied per search, so a search allocates nothing
// once warm. The cells' bookkeeping is shared: two searches over one grid must not run at
// once. Static; owned by no one.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Vector.h"

namespace Varnix {

class ASGrid;
class ASGridData;

class ASGridPathFinder {
public:
    // Fills outGrids with the cells from start to end, both included; leaves it as it was
    // when a cell is off the grid or there is no path.
    static void VX_FindingPath(const ASGrid& asGrid, int32_t startX, int32_t startY, int32_t endX, int32_t endY,
                               std::vector<ASGridData*>& outGrids);
    // Empties outGrids, then fills it with the path's (x, y); normalized keeps only the
    // start, the cells where the direction turns, and the end.
    static void VX_FindingPath(const ASGrid& asGrid, int32_t startX, int32_t startY, int32_t endX, int32_t endY,
                               std::vector<Pellor::Vector2>& outGrids, bool normalized);

    // Direction code of the step (Ax - Bx, Ay - By): 1..8 round the compass, 0 for no step.
    static int VX_GetPointForward(int32_t Ax, int32_t Ay, int32_t Bx, int32_t By);
    static int VX_GetDistanceNodes(const ASGridData& a, const ASGridData& b);
    // The corner rule: at least three of the four cells of the step's 2 x 2 block are free.
    static bool VX_CheckNeibourhoodValid(const ASGrid& asGrid, const ASGridData& a, const ASGridData& b);

private:
    static bool VX_CanPass(uint8_t state) { return state == 0; }
    static void VX_GeneratePath(ASGridData* startNode, ASGridData* endNode, std::vector<ASGridData*>& outGrids);
};

}  // namespace Varnix
