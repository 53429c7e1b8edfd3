#pragma once
#include <cstdint>

namespace engine {

// The game's seeded random generator (PCG32). Integer ranges exclude the maximum, float ranges include it.
// The same seed and the same sequence of calls give the same numbers on every platform.
class Random {
public:
    static void InitState(std::uint64_t seed);
    static int Range(int minInclusive, int maxExclusive);  // returns min when max <= min
    static float Range(float minInclusive, float maxInclusive);
    static float value();  // [0, 1]
    static std::uint32_t NextUInt();

private:
    static inline std::uint64_t state_ = 0x853c49e6748fea9bULL;
    static inline std::uint64_t increment_ = 0xda3e39cb94b95bdbULL;
};

}  // namespace engine
