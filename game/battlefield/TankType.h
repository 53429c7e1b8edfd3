#pragma once

namespace vexmoor {

// The four kinds of enemy tank, by the digit that stands for them in a roster's spawn order.
enum class TankType { SmallTank = 0, FastTank = 1, BigTank = 2, ArmoredTank = 3 };

}  // namespace vexmoor
