#pragma once
#include <optional>
#include <string>
#include <vector>

namespace vexmoor {

// The player's persistent data, one store key per property. A getter writes the property's default the
// first time it finds the key absent, so defaults appear in the save file as they are first read. Every
// setter rewrites the save file.
class PlayerProfile {
public:
    // Not saved: reset at every start.
    static constexpr float kDefaultSpeedFactor = 0.7f;
    static inline float fSpeedFactor = kDefaultSpeedFactor;  // multiplier of every tank's speed
    static inline bool isLiveMode = false;                   // a two-player match is being played
    static inline std::vector<std::string> LevelsInChapter;  // the chapter's unplayed levels
    static constexpr int GroupId = 1;

    static std::optional<std::string> PlayerName();
    static void PlayerName(const std::optional<std::string>& value);
    static std::optional<std::string> PlayerAvatar();
    static void PlayerAvatar(const std::optional<std::string>& value);
    static int PlayerLevel();
    static void PlayerLevel(int value);
    static int StageNumber();
    static void StageNumber(int value);
    static int ChapterNumber();
    static void ChapterNumber(int value);
    static bool Vibration();
    static void Vibration(bool value);
    static bool SoundFX();
    static void SoundFX(bool value);
    static bool Music();
    static void Music(bool value);
    static bool Fullscreen();  // false when never set
    static void Fullscreen(bool value);
    static bool JoystickEnabled();
    static void JoystickEnabled(bool value);
    static bool FirstTimeUser();
    static void FirstTimeUser(bool value);
    static bool NonFirsttimeUser();
    static void NonFirsttimeUser(bool value);
    static int PlayerXP();
    static void PlayerXP(int value);
    static int PlayerCoins();
    static void PlayerCoins(int value);
    static std::string LastDailyPlayed();  // decimal Unix seconds
    static void LastDailyPlayed(const std::string& value);
    static bool DailyPlayed();
    static void DailyPlayed(bool value);

    // Stores whatever it is given; callers keep the best count themselves.
    static void SetStarForLevelNumber(int lvlNum, int star);
    static int GetStarForLevelNumber(int lvlNum);  // 0 when never set; writes nothing

    static void ResetProcessValues();  // the not-saved values back to their start-up state
};

}  // namespace vexmoor
