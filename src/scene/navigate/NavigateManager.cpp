/*
 * Turns two world positions into a route over a map's grid and hands it on as movement.
 * PathBetween converts both positions to cells, VX_FindingPath searches and converts the cells
 * back, and the result goes to MotionManager or to the character's own motion. Scratch lists are
 * borrowed from ListCache, so a return added between Acquire and Release would leave one out of
 * the cache.
 */
#include "scene/navigate/NavigateManager.h"

#include <cmath>

#include "core/collections/Caches.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "scene/avatar/AvatarController.h"
#include "scene/avatar/AvatarMotion.h"
#include "scene/map/SceneMap.h"
#include "scene/motion/MotionManager.h"
#include "scene/path/ASGridPathFinder.h"

namespace Varnix {

using Pellor::Vector2;
using Pellor::Vector3;

void NavigateManager::VX_FindingPath(SceneMap* map, std::vector<Vector3>& outList, int32_t Ax, int32_t Ay, int32_t Bx,
                                     int32_t By) {
    if (!map || map->IsDestroying()) return;
    auto& cells = *ListCache<Vector2>::Acquire();
    ASGridPathFinder::VX_FindingPath(map->asGrid(), Ax, Ay, Bx, By, cells, true);
    // A start and end in the same cell give a path of one cell, which counts as no path here, and
    // outList keeps what it held.
    if (cells.size() > 1)
        for (Vector2 c : cells)
            outList.push_back(map->VX_GetGridPosition(static_cast<int32_t>(c.x), static_cast<int32_t>(c.y)));
    ListCache<Vector2>::Release(&cells);
}

void NavigateManager::PathBetween(SceneMap* map, Vector3 from, Vector3 to, std::vector<Vector3>& out) {
    // Cleared before the map check, so a null or dying map leaves an empty list, not the caller's
    // old points.
    out.clear();
    if (!map || map->IsDestroying()) return;
    Vector2 a = map->VX_GetGridPoint(from), b = map->VX_GetGridPoint(to);
    VX_FindingPath(map, out, static_cast<int32_t>(a.x), static_cast<int32_t>(a.y), static_cast<int32_t>(b.x),
                   static_cast<int32_t>(b.y));
    if (out.size() < 2) {
        out.clear();
        return;
    }
    // The path starts exactly at the mover and ends exactly at the target.
    out.front() = from;
    // With a path of only two cells both points are replaced, leaving one straight segment from
    // `from` to `to`.
    out.back() = to;
}

int NavigateManager::VX_NavigateTo(Pellor::SceneObject* object, SceneMap* map, Vector3 tarPosition, float duration,
                                   DelegateVoid callback) {
    if (!object || object->IsDestroying()) return 0;
    auto& points = *ListCache<Vector3>::Acquire();
    PathBetween(map, object->transform()->position(), tarPosition, points);
    int handle = 0;
    // With no path the handle stays 0 and the callback is dropped without being called.
    if (points.size() > 1)
        handle = MotionManager::VX_GetInstance()->VX_AddPathPoint(Pellor::Value(object), points, duration, false, 0,
                                                                  true, Vector3{}, true, std::move(callback));
    ListCache<Vector3>::Release(&points);
    return handle;
}

bool NavigateManager::VX_NavigateAvatarTo(AvatarController* avatar, SceneMap* map, Vector3 tarPosition,
                                          float minDistance, DelegateVoid callback) {
    if (!avatar || avatar->IsDestroying() || !avatar->motion()) return false;
    Vector3 p = avatar->transform()->position();
    // False stands for two outcomes: already close enough, where the motion is cleared, and no
    // path found, where the motion under way is left alone. The callback is not called here in
    // either case.
    if (Vector3::Distance(p, tarPosition) <= minDistance) {
        avatar->motion()->VX_ClearPathPoint(true);
        return false;
    }
    auto& points = *ListCache<Vector3>::Acquire();
    PathBetween(map, p, tarPosition, points);
    bool given = points.size() > 1;
    if (given) {
        avatar->motion()->VX_ClearPathPoint(true);
        avatar->motion()->VX_AddPathPoints(points, std::move(callback));
    }
    ListCache<Vector3>::Release(&points);
    return given;
}

// Takes a handle from VX_NavigateTo; character paths have none, so they are not stopped through
// here.
void NavigateManager::VX_NavigateStop(int handle) { MotionManager::VX_GetInstance()->VX_Remove(handle); }

PELLOR_DEFINE_CLASS(NavigateManager)
void NavigateManager::Describe(Pellor::Class<NavigateManager>& c) {
    using N = NavigateManager;
    c.Module("Varnix")
        .Method<&N::VX_GetInstance>("GetInstance")
        .Method<&N::VX_FindingPath>("FindingPath")
        .Method<&N::VX_NavigateTo>("NavigateTo")
        .Method<&N::VX_NavigateAvatarTo>("NavigateAvatarTo")
        .Method<&N::VX_NavigateStop>("NavigateStop");
}

}  // namespace Varnix
