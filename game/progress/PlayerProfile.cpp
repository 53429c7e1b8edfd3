/*
 * Maps each persistent property to one key of the LocalStorage singleton and supplies a default
 * for keys never written. Most getters go through IntWithDefault, FlagWithDefault or
 * TextWithNullDefault, which store the default and then read it back, so even a first read can
 * change the save file and, for an important key, the hash. Setters pass their value on without a
 * range check. LastDailyPlayed and the star methods treat absent values in their own way.
 */
#include "game/progress/PlayerProfile.h"

#include "game/data/Util.h"
#include "game/progress/LocalStorage.h"
#include "game/progress/LocalStorageKeys.h"

namespace vexmoor {

namespace {

using Keys = LocalStorageKeys;

constexpr int kDefaultPlayerLevel = 1;
constexpr int kDefaultStageNumber = 1;
constexpr int kDefaultChapterNumber = 1;
constexpr int kDefaultPlayerXP = 100;
constexpr int kDefaultPlayerCoins = 100;
// Ten zeros: Unix second 0, written at the width of present-day timestamps.
constexpr const char* kDefaultLastDailyPlayed = "0000000000";

// Asks for the store on every call and keeps no reference, so the profile follows a store
// recreated after LocalStorage::ResetInstance().
LocalStorage& Store() { return LocalStorage::Instance(); }

// Only an absent key gets the fallback; a stored 0 stays 0. With "player_xp" absent, PlayerXP()
// stores 100 and returns it.
int IntWithDefault(const char* key, int fallback) {
    if (!Store().HasKey(key)) Store().SetInt(key, fallback);
    return Store().GetIntOrDefault(key);
}

// Flags are stored as 1 or 0, and only 1 reads as true; another stored number counts as false.
bool FlagWithDefault(const char* key, bool fallback) {
    if (!Store().HasKey(key)) Store().SetBool(key, fallback);
    return Store().GetBoolOrDefault(key);
}

// Absent text properties get a stored null, and read back as null until set.
std::optional<std::string> TextWithNullDefault(const char* key) {
    // PLAYER_NAME is an important key, so storing its null also recomputes the hash, where a null
    // name counts as empty text.
    if (!Store().HasKey(key)) Store().SetString(key, std::nullopt);
    return Store().GetString(key);
}

// Level 7 gives "LevelStars_7", which IsIntegerKey recognises by its prefix.
std::string StarKey(int lvlNum) { return Keys::LEVEL_STARS_PREFIX + std::to_string(lvlNum); }

}  // namespace

// In each pair of overloads, the one without an argument reads and the one with an argument
// writes.
std::optional<std::string> PlayerProfile::PlayerName() { return TextWithNullDefault(Keys::PLAYER_NAME); }
void PlayerProfile::PlayerName(const std::optional<std::string>& v) {
    Store().SetString(Keys::PLAYER_NAME, v);
}
std::optional<std::string> PlayerProfile::PlayerAvatar() { return TextWithNullDefault(Keys::PLAYER_AVATAR); }
void PlayerProfile::PlayerAvatar(const std::optional<std::string>& v) {
    Store().SetString(Keys::PLAYER_AVATAR, v);
}
int PlayerProfile::PlayerLevel() { return IntWithDefault(Keys::PLAYER_LEVEL, kDefaultPlayerLevel); }
void PlayerProfile::PlayerLevel(int v) { Store().SetInt(Keys::PLAYER_LEVEL, v); }
// The stage number lives under "level_number"; "player_level" belongs to PlayerLevel.
int PlayerProfile::StageNumber() { return IntWithDefault(Keys::LEVEL_NUMBER, kDefaultStageNumber); }
void PlayerProfile::StageNumber(int v) { Store().SetInt(Keys::LEVEL_NUMBER, v); }
int PlayerProfile::ChapterNumber() { return IntWithDefault(Keys::CHAPTER_NUMBER, kDefaultChapterNumber); }
void PlayerProfile::ChapterNumber(int v) { Store().SetInt(Keys::CHAPTER_NUMBER, v); }
bool PlayerProfile::Vibration() { return FlagWithDefault(Keys::VIBRATION_PREFERENCE, true); }
void PlayerProfile::Vibration(bool v) { Store().SetBool(Keys::VIBRATION_PREFERENCE, v); }
bool PlayerProfile::SoundFX() { return FlagWithDefault(Keys::SOUND_FX, true); }
void PlayerProfile::SoundFX(bool v) { Store().SetBool(Keys::SOUND_FX, v); }
bool PlayerProfile::Music() { return FlagWithDefault(Keys::MUSIC, true); }
void PlayerProfile::Music(bool v) { Store().SetBool(Keys::MUSIC, v); }
bool PlayerProfile::Fullscreen() { return FlagWithDefault(Keys::FULLSCREEN, false); }
void PlayerProfile::Fullscreen(bool v) { Store().SetBool(Keys::FULLSCREEN, v); }
bool PlayerProfile::JoystickEnabled() { return FlagWithDefault(Keys::JOYSTICK_PREFERENCE, true); }
void PlayerProfile::JoystickEnabled(bool v) { Store().SetBool(Keys::JOYSTICK_PREFERENCE, v); }
// FIRST_TIME and NON_FIRST_TIME are independent keys with opposite defaults; setting one does not
// change the other.
bool PlayerProfile::FirstTimeUser() { return FlagWithDefault(Keys::FIRST_TIME, true); }
void PlayerProfile::FirstTimeUser(bool v) { Store().SetBool(Keys::FIRST_TIME, v); }
bool PlayerProfile::NonFirsttimeUser() { return FlagWithDefault(Keys::NON_FIRST_TIME, false); }
void PlayerProfile::NonFirsttimeUser(bool v) { Store().SetBool(Keys::NON_FIRST_TIME, v); }
int PlayerProfile::PlayerXP() { return IntWithDefault(Keys::PLAYER_XP, kDefaultPlayerXP); }
void PlayerProfile::PlayerXP(int v) { Store().SetInt(Keys::PLAYER_XP, v); }
int PlayerProfile::PlayerCoins() { return IntWithDefault(Keys::PLAYER_COINS, kDefaultPlayerCoins); }
void PlayerProfile::PlayerCoins(int v) { Store().SetInt(Keys::PLAYER_COINS, v); }
// Stored apart from LastDailyPlayed: setting one leaves the other as it was, and both values feed
// the hash.
bool PlayerProfile::DailyPlayed() { return FlagWithDefault(Keys::DAILY_PLAYED, false); }
void PlayerProfile::DailyPlayed(bool v) { Store().SetBool(Keys::DAILY_PLAYED, v); }

std::string PlayerProfile::LastDailyPlayed() {
    // A stored null counts as absent here, unlike the other text properties.
    auto value = Store().GetString(Keys::LAST_DAILY_PLAYED);
    // Testing the value instead of HasKey is what catches a stored null.
    if (!value) {
        Store().SetString(Keys::LAST_DAILY_PLAYED, std::string(kDefaultLastDailyPlayed));
        value = Store().GetString(Keys::LAST_DAILY_PLAYED);
    }
    // The fallback covers a store that still gives no text after the write, so callers get a
    // string in every case.
    return value.value_or(kDefaultLastDailyPlayed);
}
void PlayerProfile::LastDailyPlayed(const std::string& v) { Store().SetString(Keys::LAST_DAILY_PLAYED, v); }

void PlayerProfile::SetStarForLevelNumber(int lvlNum, int star) {
    Util::Log("[PlayerProfile] SetStarForLevelNumber");
    Store().SetInt(StarKey(lvlNum), star);
}

int PlayerProfile::GetStarForLevelNumber(int lvlNum) {
    Util::Log("[PlayerProfile] GetStarForLevelNumber");
    // Skips IntWithDefault on purpose of its effect: asking about many unplayed levels adds no
    // zero entries to the save file.
    return Store().GetIntOrDefault(StarKey(lvlNum));
}

// Changes only statics in memory; the store is not touched.
void PlayerProfile::ResetProcessValues() {
    fSpeedFactor = kDefaultSpeedFactor;
    isLiveMode = false;
    LevelsInChapter.clear();
}

}  // namespace vexmoor
