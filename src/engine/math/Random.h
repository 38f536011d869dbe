// Random: the one random generator of the process, shared by the engine and the framework.
// Seeded from the system at start; InitState makes the sequence repeatable (tests, replays).
// Whole-number ranges are half-open, [min, max); float ranges include both ends.
// A lock guards the state, so a draw from another thread is safe, if not repeatable.
#pragma once

#include <cstdint>

namespace Pellor {

class Random {
public:
    static void InitState(int32_t seed);
    // A whole number in [min, max); min itself when max <= min. Every value is equally likely.
    static int32_t Range(int32_t min, int32_t max);
    // A float between min and max, both included (in either order).
    static float Range(float min, float max);
    // A float in [0, 1], both ends included.
    static float value();
};

}  // namespace Pellor
