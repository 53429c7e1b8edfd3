/*
 * Checks the profile and, for a first-time player, requests the tutorial scene in place of the
 * menu.
 */
#include "game/tutorial/FirstTimeRoute.h"

#include "engine/core/SceneManager.h"
#include "game/brenlo/MessageBroker.h"
#include "game/match/StateManager.h"
#include "game/progress/PlayerProfile.h"

namespace vexmoor {

bool RouteFirstTimePlayer() {
    if (!PlayerProfile::FirstTimeUser()) return false;
    brenlo::MessageBroker::Publish("//ingame/first_time");
    StateManager::level_type = LevelTypes::Tutorial;
    engine::SceneManager::LoadScene(kTutorialSceneName);
    // The first-time flag itself stays set here; DummyLevel::PlayGame clears it on leaving the
    // tutorial.
    PlayerProfile::NonFirsttimeUser(true);
    return true;
}

}  // namespace vexmoor
