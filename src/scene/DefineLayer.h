// DefineLayer: the layers the scene code sets and tests. Trigger volumes and walkable or
// unwalkable map elements sit on IgoreRaycast, which rays skip by default; blocking map
// elements and the projectiles' probes use HitRaycast.
#pragma once

#include <cstdint>

namespace Varnix {

struct DefineLayer {
    static constexpr int32_t IgoreRaycast = 2;
    static constexpr int32_t HitRaycast = 8;
};

}  // namespace Varnix
