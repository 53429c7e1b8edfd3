#include "game/GameRegistry.h"

#include "engine/core/Engine.h"
#include "game/GameScript.h"
#include "game/brenlo/analytics/AnalyticsManager.h"
#include "game/campaign/ChapterManager.h"
#include "game/coop/CoopPrefabs.h"
#include "game/editor/LevelEditorScene.h"
#include "game/match/GameInitializer.h"
#include "game/match/GameManagerInitializer.h"
#include "game/prefabs/ServicePrefabs.h"
#include "game/prefabs/TankPrefabs.h"
#include "game/scenes/LobbyScene.h"
#include "game/scenes/MenuScene.h"
#include "game/scenes/TankScene.h"
#include "game/screens/MenuScript.h"
#include "game/screens/WindowSettings.h"
#include "game/tutorial/DummyLevelScene.h"

namespace vexmoor {

void RegisterGame(engine::Engine& engine) {
    RegisterServicePrefabs(engine.prefabs());
    engine.scenes().Register("Menu", BuildMenuScene);
    engine.scenes().Register(kTankSceneName, BuildTankScene);
    engine.scenes().Register(kTutorialSceneName, BuildDummyLevelScene);
    RegisterTankPrefabs(engine.prefabs());
    RegisterCoopPrefabs(engine.prefabs());
    // "GameLobby" is loaded by name and comes after the tutorial's "DummyLevel" in the build order.
    engine.scenes().Register(kLobbySceneName, BuildLobbyScene);
    RegisterLobbyPrefabs(engine.prefabs());
    // The developers' editor comes after the game's scenes.
    engine.scenes().Register(kLevelEditorSceneName, BuildLevelEditorScene);
    RegisterScriptCommands();
    ChapterManager::InstallMatchHooks();
    MenuScript::SendToTutorial() = LoadTutorial;
    GameManagerInitializer::InitAnalytics() = [] { brenlo::analytics::AnalyticsManager::Init(); };
    // The service object is made before whichever scene a run starts on, not by the menu alone.
    engine.SetBeforeBoot([] { GameInitializer::EnsureServiceObject(kGameManagerPrefab); });
    WindowSettings::Install(engine);
}

int LevelEditorSceneIndex(engine::Engine& engine) {
    return engine.scenes().BuildIndexOf(kLevelEditorSceneName).value_or(0);
}

}  // namespace vexmoor
