/*
 * Registers the template for the match service object: a new object under the given parent, named
 * by the prefab's own key and carrying a GameManagerInitializer.
 */
#include "game/prefabs/ServicePrefabs.h"

#include "engine/core/Prefabs.h"
#include "engine/core/Scene.h"
#include "game/match/GameManagerInitializer.h"

namespace vexmoor {

void RegisterServicePrefabs(engine::PrefabRegistry& prefabs) {
    prefabs.Register(kGameManagerPrefab,
                     [](engine::Scene& scene, engine::Transform* parent) -> engine::GameObject& {
                         auto& service = scene.CreateGameObject(kGameManagerPrefab, parent);
                         service.AddComponent<GameManagerInitializer>();
                         return service;
                     });
}

}  // namespace vexmoor
