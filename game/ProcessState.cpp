/*
 * Puts process-wide state back in two layers. What scenes and the engine own is dropped only when
 * no engine is current, while caches, stores and flags start over on every call. The order
 * matters: analytics clients are shut down before the broker, the save store and the tables go,
 * and the fixture's overrides are dropped last, on request.
 */
#include "game/ProcessState.h"

#include "engine/core/Engine.h"
#include "engine/platform/AtomicFile.h"
#include "game/battlefield/MapGenerator.h"
#include "game/battlefield/TankLevelManager.h"
#include "game/brenlo/MessageBroker.h"
#include "game/brenlo/analytics/AnalyticsManager.h"
#include "game/brenlo/analytics/AnalyticsSettingsManager.h"
#include "game/campaign/ChapterManager.h"
#include "game/campaign/UILevelManager.h"
#include "game/combat/CameraShake.h"
#include "game/combat/Eagle.h"
#include "game/combat/PlayeMovement.h"
#include "game/coop/CoopMatch.h"
#include "game/coop/NetGameManager.h"
#include "game/coop/RoomService.h"
#include "game/data/AssetReader.h"
#include "game/data/DataFolders.h"
#include "game/editor/Cell.h"
#include "game/enemies/AIController.h"
#include "game/enemies/EnemyAI.h"
#include "game/enemies/Spawner.h"
#include "game/enemies/TankProgressionManager.h"
#include "game/match/BeginGame.h"
#include "game/match/GameConfig.h"
#include "game/match/GameManager.h"
#include "game/match/MasterTracker.h"
#include "game/match/StateManager.h"
#include "game/powerups/PowerupDistributionManager.h"
#include "game/powerups/PowerupSelection.h"
#include "game/progress/LocalStorage.h"
#include "game/progress/PlayerProfile.h"
#include "game/screens/BackKey.h"
#include "game/screens/LevelEnd.h"
#include "game/screens/LoadingScreen.h"
#include "game/screens/PlayerCard.h"
#include "game/screens/SoundManager.h"
#include "game/tutorial/DummyLevel.h"

namespace vexmoor {

namespace {

// The objects one scene or another registers as "the" instance of its kind.
void ForgetInstances() {
    // An empty value only takes back the registration. A class that gains a static instance needs
    // a line here too, or the next engine starts with the previous scene's object still
    // registered.
    MapGenerator::instance = {};
    CameraShake::instance = {};
    Eagle::instance = {};
    PlayeMovement::instance = {};
    CoopMatch::instance = {};
    MultiplayerUserEndScreen::instance = {};
    NetGameManager::Instance = {};
    RoomService::instance = {};
    Cell::instance = {};
    AIController::instance = {};
    Spawner::instance = {};
    BeginGame::instance = {};
    GameManager::instance = {};
    MasterTracker::instance = {};
    PowerupSelection::instance = {};
    LevelEnd::instance = {};
    LoadingScreen::instance = {};
    SoundManager::instance = {};
    DummyLevel::reference = {};
}

// The data tables, read again from the current folders on next use.
void ForgetConfigs() {
    // ExistingInstance is asked rather than Instance, so a table that was never loaded is passed
    // over. The stage roster picks its file by StateManager's level type, so a daily roster left
    // loaded here would outlast the reset of that type.
    if (auto levels = TankLevelManager::ExistingInstance()) levels->Clear();
    if (auto chapters = ChapterManager::ExistingInstance()) chapters->Clear();
    if (auto catalogue = UILevelManager::ExistingInstance()) catalogue->Clear();
    if (auto drops = PowerupDistributionManager::ExistingInstance()) drops->Clear();
    if (auto progression = TankProgressionManager::ExistingInstance()) progression->Clear();
    if (auto analytics = brenlo::analytics::AnalyticsSettingsManager::ExistingInstance()) analytics->Clear();
    GameConfig::Unload();
}

}  // namespace

void ResetProcessState(Seams seams) {
    // A running engine's scenes own their instances; only the data starts over. The hooks the layers fill
    // in each other live in the engine and go with it.
    if (!engine::Engine::hasCurrent()) {
        engine::Engine::ResetProcessState();
        ForgetInstances();
    }
    // Runs while the broker, the save store and the analytics settings have not yet been reset
    // below, so the clients finish their writing against the old run's objects.
    brenlo::analytics::AnalyticsManager::Shutdown();  // clients write what they hold, as at exit
    brenlo::MessageBroker::ResetInstance();
    LocalStorage::ResetInstance();
    ForgetConfigs();
    StateManager::ResetToInitial();
    MasterTracker::ResetToInitial();
    PlayerProfile::ResetProcessValues();
    // These flags are plain statics and are set back one by one. They go back under Seams::Keep as
    // well, so a test that holds enemies still must set that again after each reset.
    GameManager::isRestart = false;
    EnemyAI::HoldStillForTests = false;
    ChapterManager::ChapterStarted = false;
    PlayerCard::ResetNicknames();
    AndroidBackKeyManager::BackKeyStack.clear();
    // With Keep, the tables cleared above are read again through the same folder override and
    // fetcher. Dropping comes last, so the shutdown above still runs with the fixture's hooks in
    // place.
    if (seams == Seams::Drop) {
        DataFolders::Override(std::nullopt);
        AssetReader::SetFetcher({});
        engine::AtomicFile::SetAfterTempWrittenHook({});
        RoomService::addressOverride.reset();
        RoomService::clientSettings = {};
    }
}

}  // namespace vexmoor
