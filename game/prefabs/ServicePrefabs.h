#pragma once

namespace engine {
class PrefabRegistry;
}

namespace vexmoor {

inline constexpr const char* kGameManagerPrefab = "GameManager";

// The templates of the long-lived objects the start-up scene makes.
void RegisterServicePrefabs(engine::PrefabRegistry& prefabs);

}  // namespace vexmoor
