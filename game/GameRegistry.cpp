#include "game/GameRegistry.h"

#include "engine/core/Engine.h"
#include "game/GameScript.h"
#include "game/brenlo/analytics/AnalyticsManager.h"
#include "game/campaign/ChapterManager.h"
#include "game/coop/CoopPrefabs.h"
#include "game/match/GameManagerInitializer.h"
#include "game/prefabs/ServicePrefabs.h"
#include "game/prefabs/TankPrefabs.h"
#include "game/scenes/LobbyScene.h"
#include "game/scenes/MenuScene.h"
#include "game/scenes/TankScene.h"

namespace vexmoor {

void RegisterGame(engine::Engine& engine) {
    RegisterServicePrefabs(engine.prefabs());
    engine.scenes().Register("Menu", BuildMenuScene);
    engine.scenes().Register(kTankSceneName, BuildTankScene);
    RegisterTankPrefabs(engine.prefabs());
    RegisterCoopPrefabs(engine.prefabs());
    // "GameLobby" is loaded by name and comes after the tutorial's "DummyLevel" in the build order.
    engine.scenes().Register(kLobbySceneName, BuildLobbyScene);
    RegisterLobbyPrefabs(engine.prefabs());
    RegisterScriptCommands();
    ChapterManager::InstallMatchHooks();
    GameManagerInitializer::InitAnalytics = [] { brenlo::analytics::AnalyticsManager::Init(); };
}

}  // namespace vexmoor
