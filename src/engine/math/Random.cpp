#include "engine/math/Random.h"

#include <algorithm>
#include <mutex>
#include <random>

namespace Pellor {

namespace {
// xoshiro128**: 128 bits of state, fast, and good enough for game draws.
struct Generator {
    uint32_t s[4];

    static uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

    void Seed(uint64_t seed) {
        // SplitMix64 spreads any seed, 0 included, over a state that is never all zero.
        for (int i = 0; i < 4; i += 2) {
            seed += 0x9E3779B97F4A7C15ull;
            uint64_t z = seed;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            z ^= z >> 31;
            s[i] = static_cast<uint32_t>(z);
            s[i + 1] = static_cast<uint32_t>(z >> 32);
        }
    }

    uint32_t Next() {
        uint32_t result = Rotl(s[1] * 5, 7) * 9;
        uint32_t t = s[1] << 9;
        s[2] ^= s[0];
        s[3] ^= s[1];
        s[1] ^= s[2];
        s[0] ^= s[3];
        s[2] ^= t;
        s[3] = Rotl(s[3], 11);
        return result;
    }

    // Uniform in [0, n) for n > 0, without the bias of a plain modulo.
    uint32_t Below(uint32_t n) {
        uint64_t m = static_cast<uint64_t>(Next()) * n;
        uint32_t low = static_cast<uint32_t>(m);
        if (low < n) {
            uint32_t threshold = (0u - n) % n;
            while (low < threshold) {
                m = static_cast<uint64_t>(Next()) * n;
                low = static_cast<uint32_t>(m);
            }
        }
        return static_cast<uint32_t>(m >> 32);
    }

    // 24 random bits over 2^24 - 1: both 0 and 1 can come out.
    float Unit() { return static_cast<float>(Next() >> 8) / 16777215.0f; }
};

std::mutex s_Lock;

Generator& State() {
    static Generator g = [] {
        Generator r;
        std::random_device rd;
        r.Seed((static_cast<uint64_t>(rd()) << 32) ^ rd());
        return r;
    }();
    return g;
}
}  // namespace

void Random::InitState(int32_t seed) {
    std::lock_guard lock(s_Lock);
    State().Seed(static_cast<uint64_t>(static_cast<uint32_t>(seed)));
}

int32_t Random::Range(int32_t min, int32_t max) {
    if (max <= min) return min;
    uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(max) - static_cast<int64_t>(min));
    std::lock_guard lock(s_Lock);
    return static_cast<int32_t>(static_cast<int64_t>(min) + State().Below(span));
}

float Random::Range(float min, float max) {
    float u;
    {
        std::lock_guard lock(s_Lock);
        u = State().Unit();
    }
    float r = min + (max - min) * u;
    // Rounding must not carry the result past an end.
    float lo = std::min(min, max), hi = std::max(min, max);
    return r < lo ? lo : (r > hi ? hi : r);
}

float Random::value() {
    std::lock_guard lock(s_Lock);
    return State().Unit();
}

}  // namespace Pellor
