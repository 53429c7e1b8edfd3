#pragma once
#include <cstdint>

#include "engine/core/Component.h"

namespace vexmoor {

// The game-wide match state that outlives scene loads. The first tracker created survives every load;
// a tracker in a later scene destroys itself, so the first keeps its flags.
class MasterTracker : public engine::Component {
public:
    static inline engine::Ref<MasterTracker> instance;

    // Process-wide; start at these values at every launch and are never saved.
    static inline std::int32_t LevelNumber = 1;
    static inline std::int32_t PlayerLives = 3;
    static inline std::int32_t PlayerScore = 0;
    static inline std::int32_t NumberOfActiveEnemyInScene = 0;
    static inline std::int32_t PlayerTanklevel = 0;
    static inline std::int32_t FirstChapterNumber = 0;
    static inline bool stageCleared = false;
    static inline std::int32_t CoinMultiplier = 1;

    bool EnableJoystick = true;
    bool EnabledSound = true;
    bool EnableMusic = true;
    bool LoadedFromLevelSelection = false;

    void Awake() override;
    void OnDestroy() override;

    // A switch's new setting: the profile keeps it, the running tracker (if any) its copy.
    static void SetJoystick(bool on);
    static void SetSound(bool on);
    static void SetMusic(bool on);

    void EnableJoystickControl();
    void DisableJoystickControl();
    void EnableSound();
    void DisableSound();
    void EnableBGMusic();
    void DisableBGMusic();

    std::int32_t SmallTankXP() const { return smallXP; }
    std::int32_t FastTankXP() const { return fastXP; }
    std::int32_t BigTankXP() const { return bigXP; }
    std::int32_t ArmoredTankXP() const { return armoredXP; }
    std::int32_t smallTankPointsWorth() const { return smallTankPoints; }
    std::int32_t fastTankPointsWorth() const { return fastTankPoints; }
    std::int32_t bigTankPointsWorth() const { return bigTankPoints; }
    std::int32_t armoredTankPointsWorth() const { return armoredTankPoints; }

    // Experience and points per destroyed Grunt, Runner, Sly and Brawler.
    std::int32_t smallXP = 10, fastXP = 20, bigXP = 30, armoredXP = 40;
    std::int32_t smallTankPoints = 100, fastTankPoints = 200, bigTankPoints = 300, armoredTankPoints = 400;

    static void ResetToInitial();  // the static values of a fresh launch (tests)
};

}  // namespace vexmoor
