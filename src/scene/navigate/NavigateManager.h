// NavigateManager: manager #13. Turns a grid path on a scene map into a movement: the path
// between the cells of a start and a target position, in world positions (only the turning
// cells kept), given to the motion manager as a timed path motion of any scene object, or to
// a character's own motion part. No state; main thread only.
#pragma once

#include <vector>

#include "core/frame/HandleSingleton.h"
#include "core/util/Delegates.h"
#include "engine/math/Vector.h"

namespace Pellor {
class SceneObject;
}

namespace Varnix {

class SceneMap;
class AvatarController;

class NavigateManager : public HandleSingleton<NavigateManager> {
    PELLOR_CLASS(NavigateManager)
public:
    // Appends the world positions of the path from cell (Ax, Ay) to cell (Bx, By); nothing
    // when the path has fewer than two cells.
    void VX_FindingPath(SceneMap* map, std::vector<Pellor::Vector3>& outList, int32_t Ax, int32_t Ay, int32_t Bx,
                        int32_t By);
    // A path motion of the object to the position, `duration` a segment; its handle, or 0.
    int VX_NavigateTo(Pellor::SceneObject* object, SceneMap* map, Pellor::Vector3 tarPosition, float duration,
                      DelegateVoid callback);
    // A path for the character's motion part; true when one was given. Within `minDistance`
    // the character stops instead.
    bool VX_NavigateAvatarTo(AvatarController* avatar, SceneMap* map, Pellor::Vector3 tarPosition, float minDistance,
                             DelegateVoid callback);
    void VX_NavigateStop(int handle);

private:
    friend class HandleSingleton<NavigateManager>;
    NavigateManager() = default;
    // The path from `from` to `to` in world positions, its ends at exactly those points;
    // empty when there is none of two cells or more.
    void PathBetween(SceneMap* map, Pellor::Vector3 from, Pellor::Vector3 to, std::vector<Pellor::Vector3>& out);
};

}  // namespace Varnix
