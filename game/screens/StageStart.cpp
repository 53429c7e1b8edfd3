/*
 * Every route from the menus into the battle scene comes down to writing the level type, stage
 * number, lives and score into game-wide match state and requesting the scene load. The two
 * level-selection routes also mark the tracker and publish a notice as their last step. Resuming
 * clears that mark and publishes nothing.
 */
#include "game/screens/StageStart.h"

#include "engine/core/SceneManager.h"
#include "game/brenlo/MessageBroker.h"
#include "game/campaign/ChapterManager.h"
#include "game/match/MasterTracker.h"
#include "game/match/StateManager.h"
#include "game/progress/PlayerProfile.h"
#include "game/scenes/TankScene.h"
#include "game/screens/LoadingScreen.h"

namespace vexmoor {

namespace {
// This flag sits on the tracker's instance, unlike the static level number, lives and score, so
// without a tracker the mark is dropped.
void MarkFromSelection(bool fromSelection) {
    if (MasterTracker* tracker = MasterTracker::instance.get())
        tracker->LoadedFromLevelSelection = fromSelection;
}
}  // namespace

void StageStart::LoadBattleScene() {
    LoadingScreen::Show();
    engine::SceneManager::LoadScene(kTankSceneName);
}

void StageStart::FromLevelSelection(int levelNumber) {
    ChapterManager::EnterWithoutStart();
    StateManager::level_type = LevelTypes::Campaign;
    MarkFromSelection(true);
    MasterTracker::LevelNumber = levelNumber;
    LoadBattleScene();
    // Still in time for the new scene, because the requested load waits for the end of the frame.
    MasterTracker::PlayerLives = kStartLives;
    MasterTracker::PlayerScore = 0;
    brenlo::MessageBroker::Publish(kLevelSelectionTopic);
}

void StageStart::ChapterFromLevelSelection() {
    const auto first = ChapterManager::GetFristLevelNumberToPlay();
    StateManager::level_type = LevelTypes::Campaign;
    MarkFromSelection(true);
    // Falls back to the profile's stage number when the chapter manager has no first level to
    // offer.
    MasterTracker::LevelNumber = first.value_or(PlayerProfile::StageNumber());
    LoadBattleScene();
    MasterTracker::PlayerLives = kStartLives;
    MasterTracker::PlayerScore = 0;
    MasterTracker::FirstChapterNumber = PlayerProfile::ChapterNumber();
    brenlo::MessageBroker::Publish(kLevelSelectionTopic);
}

void StageStart::ResumeCampaign() {
    ChapterManager::EnterWithoutStart();
    // A map-of-the-day preview may have left "daily" behind; Play is always the campaign.
    StateManager::level_type = LevelTypes::Campaign;
    // Overwrites the mark that an earlier pick in the level list may have left.
    MarkFromSelection(false);
    // The battle scene has no step that swaps in the stage reached, so the menu resumes there itself.
    MasterTracker::LevelNumber = PlayerProfile::StageNumber();
    MasterTracker::PlayerLives = kStartLives;
    MasterTracker::PlayerScore = 0;
    LoadBattleScene();
}

}  // namespace vexmoor
