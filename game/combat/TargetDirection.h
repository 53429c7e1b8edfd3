#pragma once
#include <cstdint>

namespace vexmoor {

// The four ways a tank can face, and none.
enum class TargetDirection : std::int32_t { Left = 0, Right = 1, Up = 2, Down = 3, Null = 4 };

}  // namespace vexmoor
