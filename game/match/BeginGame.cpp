/*
 * Starts a stage through the StartStage hook, clears tanks off the field and picks the campaign
 * level to play.
 */
#include "game/match/BeginGame.h"

#include "engine/core/Objects.h"
#include "engine/core/Transform.h"
#include "game/match/MasterTracker.h"
#include "game/match/StateManager.h"
#include "game/progress/PlayerProfile.h"

namespace vexmoor {

void BeginGame::OnDestroy() {
    // A newer object may already have registered itself in Awake; its entry must stay.
    if (instance == this) instance = nullptr;
}

void BeginGame::BeginGameFromGameManager() {
    if (StartStage) StartStage();
    ResetTanks();
}

void BeginGame::ResetTanks() {
    ObjectToBeDestroyedOnReload.clear();
    for (engine::GameObject* tank : engine::FindGameObjectsWithTag(kTankTag)) {
        ObjectToBeDestroyedOnReload.emplace_back(tank);
        // A tagged object without a parent is listed but not destroyed.
        if (engine::Transform* parent = tank->transform().parent()) engine::Destroy(parent->gameObject());
    }
}

void BeginGame::GetLevelNumber() {
    const bool fromSelection = MasterTracker::instance && MasterTracker::instance->LoadedFromLevelSelection;
    // A level chosen by hand must not be overwritten.
    if (!fromSelection && StateManager::level_type == LevelTypes::Campaign)
        MasterTracker::LevelNumber = PlayerProfile::StageNumber();
    ResetTanks();
}

}  // namespace vexmoor
