#include "game/GameRegistry.h"

#include "engine/core/Engine.h"
#include "game/GameScript.h"
#include "game/scenes/MenuScene.h"

namespace vexmoor {

void RegisterGame(engine::Engine& engine) {
    engine.scenes().Register("Menu", BuildMenuScene);
    RegisterScriptCommands();
}

}  // namespace vexmoor
