/*
 * Names the keys the player's data is stored under and sorts them into two groups that other code
 * depends on. IsImportant decides which writes make ROTSecuredLocalStorage recompute its hash, and
 * IsIntegerKey decides which imported texts LocalStorage::DeserializeData tries to store as
 * integers. The strings are what a save file contains, so changing one makes values saved under
 * the old name look absent.
 */
#pragma once
#include <array>
#include <string_view>

namespace vexmoor {

// Keys of the save file.
struct LocalStorageKeys {
    static constexpr const char* PLAYER_ID = "player_id";
    static constexpr const char* PLAYER_NAME = "player_name";
    static constexpr const char* FULL_NAME = "full_name";
    static constexpr const char* IS_GUEST = "is_guest";
    static constexpr const char* PLAYER_LEVEL = "player_level";
    static constexpr const char* PLAYER_LAST_LOGIN = "player_last_login";
    static constexpr const char* LEVEL_NUMBER = "level_number";
    static constexpr const char* CHAPTER_NUMBER = "chapter_number";
    static constexpr const char* PLAYER_AVATAR = "player_avatar";
    static constexpr const char* SOUND_PREFERENCE = "sound_preference";
    static constexpr const char* JOYSTICK_PREFERENCE = "joystick_preference";
    static constexpr const char* FIRST_TIME = "first_time";
    static constexpr const char* NON_FIRST_TIME = "non_first_time";
    static constexpr const char* PLAYER_XP = "player_xp";
    static constexpr const char* PLAYER_COINS = "player_coins";
    static constexpr const char* SOUND_FX = "sound_fx";
    static constexpr const char* MUSIC = "music";
    static constexpr const char* VIBRATION_PREFERENCE = "vibration";
    static constexpr const char* FULLSCREEN = "fullscreen";  // a desktop window filling the screen
    static constexpr const char* DAILY_PLAYED = "daily_played";
    static constexpr const char* LAST_DAILY_PLAYED = "last_daily_played";
    // Holds the hash itself and must stay out of IMPORTANT_KEYS, or the hash would depend on its
    // own previous value.
    static constexpr const char* HASH_KEY = "hash_key";
    static constexpr const char* LEVEL_STARS_PREFIX = "LevelStars_";

    // Covered by the integrity hash, in the order they are hashed.
    static constexpr std::array<std::string_view, 5> IMPORTANT_KEYS = {
        PLAYER_LEVEL, PLAYER_NAME, LEVEL_NUMBER, DAILY_PLAYED, LAST_DAILY_PLAYED};
    // With no entries, DeserializeData skips no key.
    static constexpr std::array<std::string_view, 0> MIGRATION_KEYS_TO_IGNORE = {};

    static bool IsImportant(std::string_view key) {
        for (auto k : IMPORTANT_KEYS)
            if (k == key) return true;
        return false;
    }
    // Keys the profile keeps as integers (flags are integers too); everything else is text.
    static bool IsIntegerKey(std::string_view key) {
        // The size is written out, so a new key needs a larger number. A size larger than the list
        // would leave an empty string_view that matches an empty key.
        constexpr std::array<std::string_view, 13> kIntegerKeys = {
            PLAYER_LEVEL, LEVEL_NUMBER,        CHAPTER_NUMBER, VIBRATION_PREFERENCE, SOUND_FX,
            MUSIC,        JOYSTICK_PREFERENCE, FIRST_TIME,     NON_FIRST_TIME,       PLAYER_XP,
            PLAYER_COINS, DAILY_PLAYED,        FULLSCREEN};
        for (auto k : kIntegerKeys)
            if (k == key) return true;
        // A prefix test, as there is one key per level: "LevelStars_12" is an integer key without
        // being listed.
        return key.starts_with(LEVEL_STARS_PREFIX);
    }
};

}  // namespace vexmoor
