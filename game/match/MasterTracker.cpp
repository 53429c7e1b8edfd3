/*
 * Keeps one tracker alive across scene loads, writes each switch to the profile and to that
 * tracker's copy, and can put the shared match values back to their start.
 */
#include "game/match/MasterTracker.h"

#include "engine/core/Objects.h"
#include "game/progress/PlayerProfile.h"

namespace vexmoor {

void MasterTracker::Awake() {
    // A tracker from a later scene removes its whole object and stops here, before it could take
    // over the instance.
    if (instance && instance != this) {
        engine::Destroy(gameObject());
        return;
    }
    engine::DontDestroyOnLoad(gameObject());
    instance = this;
}

void MasterTracker::OnDestroy() {
    // A duplicate being destroyed must not clear the reference to the surviving tracker, hence the
    // comparison.
    if (instance == this) instance = nullptr;
}

void MasterTracker::SetJoystick(bool on) {
    PlayerProfile::JoystickEnabled(on);
    if (instance) instance->EnableJoystick = on;
}
void MasterTracker::SetSound(bool on) {
    PlayerProfile::SoundFX(on);
    if (instance) instance->EnabledSound = on;
}
void MasterTracker::SetMusic(bool on) {
    PlayerProfile::Music(on);
    if (instance) instance->EnableMusic = on;
}

void MasterTracker::EnableJoystickControl() { SetJoystick(true); }
void MasterTracker::DisableJoystickControl() { SetJoystick(false); }
void MasterTracker::EnableSound() { SetSound(true); }
void MasterTracker::DisableSound() { SetSound(false); }
void MasterTracker::EnableBGMusic() { SetMusic(true); }
void MasterTracker::DisableBGMusic() { SetMusic(false); }

// Touches only the static values; the switches of a running tracker and the saved profile stay as
// they are.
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
