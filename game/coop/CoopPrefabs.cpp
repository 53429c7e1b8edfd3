/*
 * Each online template wraps the builder of a tank already in the registry and adds the network
 * part to whatever it builds. A base that cannot be found is logged and skipped, and the remaining
 * templates are still registered.
 */
#include "game/coop/CoopPrefabs.h"

#include "engine/core/Log.h"
#include "engine/core/Prefabs.h"
#include "game/coop/CoopMatch.h"
#include "game/coop/NetworkView.h"
#include "game/enemies/EnemyKinds.h"
#include "game/prefabs/TankPrefabs.h"

namespace vexmoor {

namespace {

void RegisterNetworked(engine::PrefabRegistry& prefabs, const std::string& name, const std::string& base) {
    const engine::PrefabRegistry::Builder* builder = prefabs.Find(base);
    if (!builder) {
        engine::Log::Error("[CoopPrefabs] no template \"{}\" for \"{}\"", base, name);
        return;
    }
    // The closure keeps its own copy of the builder, so it does not depend on the pointer from
    // Find while Register changes the registry.
    prefabs.Register(
        name, [build = *builder](engine::Scene& scene, engine::Transform* parent) -> engine::GameObject& {
            engine::GameObject& tank = build(scene, parent);
            tank.AddComponent<NetworkView>();
            return tank;
        });
}

}  // namespace

void RegisterCoopPrefabs(engine::PrefabRegistry& prefabs) {
    RegisterNetworked(prefabs, CoopMatch::kPlayerTankPrefab, kPlayerTankPrefab);
    for (const EnemyKind& kind : kEnemyKinds)
        RegisterNetworked(prefabs, std::string(kind.onlineTankName), std::string(kind.prefab));
}

}  // namespace vexmoor
