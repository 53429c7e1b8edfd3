#pragma once
#include <nlohmann/json.hpp>

namespace vexmoor {

// The snapshot's "coop" section: the connection, the room's members with their shared state, and this
// client's traffic so far.
nlohmann::json CoopSection();

}  // namespace vexmoor
