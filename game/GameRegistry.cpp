#include "game/GameRegistry.h"

#include "engine/core/Engine.h"
#include "game/GameScript.h"
#include "game/brenlo/analytics/AnalyticsManager.h"
#include "game/match/GameManagerInitializer.h"
#include "game/scenes/MenuScene.h"

namespace vexmoor {

void RegisterGame(engine::Engine& engine) {
    engine.scenes().Register("Menu", BuildMenuScene);
    RegisterScriptCommands();
    GameManagerInitializer::InitAnalytics = [] { brenlo::analytics::AnalyticsManager::Init(); };
}

}  // namespace vexmoor
