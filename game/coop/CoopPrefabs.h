#pragma once

namespace engine {
class PrefabRegistry;
}

namespace vexmoor {

// The co-op templates: the player's "Player_Tank_Test" and the enemies' online templates, each the
// single-player tank with a network view. Register after the tank prefabs.
void RegisterCoopPrefabs(engine::PrefabRegistry& prefabs);

}  // namespace vexmoor
