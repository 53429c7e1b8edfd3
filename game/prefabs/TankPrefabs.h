#pragma once

namespace engine {
class PrefabRegistry;
}

namespace vexmoor {

// Prefab names.
inline constexpr const char* kPlayerTankPrefab = "Player_Tank";
inline constexpr const char* kPlayerShellPrefab = "Player_Shell";
inline constexpr const char* kEnemyShellPrefab = "Enemy_Shell";

// Physics layers of the battle (names are project settings).
inline constexpr int kPlayerTankLayer = 13, kEnemyTankLayer = 14;

// The player's tank and the two kinds of shell.
void RegisterTankPrefabs(engine::PrefabRegistry& prefabs);
// Layer names and which layers never touch: a tank's own side's shells pass through it.
void SetUpBattleLayers();

}  // namespace vexmoor
