#include "game/GameRegistry.h"

#include "engine/core/Engine.h"
#include "game/GameScript.h"
#include "game/prefabs/ServicePrefabs.h"
#include "game/scenes/MenuScene.h"

namespace vexmoor {

void RegisterGame(engine::Engine& engine) {
    RegisterServicePrefabs(engine.prefabs());
    engine.scenes().Register("Menu", BuildMenuScene);
    RegisterScriptCommands();
}

}  // namespace vexmoor
