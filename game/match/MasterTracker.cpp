#include "game/match/MasterTracker.h"

#include "engine/core/Objects.h"
#include "game/progress/PlayerProfile.h"

namespace vexmoor {

void MasterTracker::Awake() {
    if (instance && instance != this) {
        engine::Destroy(gameObject());
        return;
    }
    engine::DontDestroyOnLoad(gameObject());
    instance = this;
}

void MasterTracker::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void MasterTracker::EnableJoystickControl() {
    EnableJoystick = true;
    PlayerProfile::JoystickEnabled(true);
}
void MasterTracker::DisableJoystickControl() {
    EnableJoystick = false;
    PlayerProfile::JoystickEnabled(false);
}
void MasterTracker::EnableSound() {
    EnabledSound = true;
    PlayerProfile::SoundFX(true);
}
void MasterTracker::DisableSound() {
    EnabledSound = false;
    PlayerProfile::SoundFX(false);
}
void MasterTracker::EnableBGMusic() {
    EnableMusic = true;
    PlayerProfile::Music(true);
}
void MasterTracker::DisableBGMusic() {
    EnableMusic = false;
    PlayerProfile::Music(false);
}

void MasterTracker::ResetToInitial() {
    LevelNumber = 1;
    PlayerLives = 3;
    PlayerScore = 0;
    NumberOfActiveEnemyInScene = 0;
    PlayerTanklevel = 0;
    FirstChapterNumber = 0;
    stageCleared = false;
    CoinMultiplier = 1;
}

}  // namespace vexmoor
