#pragma once
#include <optional>
#include <string>

#include "game/data/JsonValue.h"

namespace vexmoor {

// The player's name, avatar and level as the menus show them.
class PlayerCard {
public:
    static constexpr const char* kNickNamesFile = "NickNames.json";
    static constexpr const char* kNamesKey = "Names";
    static constexpr int kNicknameNumberLimit = 998;        // a nickname ends in 0..997
    static constexpr const char* kFallbackStem = "Player";  // when the file gives no names
    static constexpr int kAvatarCount = 3;
    static constexpr const char* kAvatarPrefix = "Avatar_";
    static constexpr const char* kAvatarFolder = "AVATAR/";
    static constexpr int kLevelStepXP = 60;
    static constexpr int kSteepXP = 180;  // above this each level divides the rest by kLevelDivisor
    static constexpr float kLevelDivisor = 1.27f;
    // What a typed name may hold: this many characters (not bytes) of printable text.
    static constexpr std::size_t kMaxNameLength = 16;

    // A random stem of "NickNames.json" followed by a number; "Player" plus the number when the file has
    // no names (it is read once per process).
    static std::string RandomNickname();
    static std::string RandomAvatar();
    // Gives a new player a nickname and an avatar; a stored name, even an empty one, stays.
    static void EnsureIdentity();
    static int PlayerLevelFromXP(int xp);

    // A typed name made safe to store and show: control characters and broken UTF-8 dropped, spaces at
    // the ends trimmed, cut to kMaxNameLength characters. Nullopt when nothing is left.
    static std::optional<std::string> SafePlayerName(const std::string& typed);

    static void ResetNicknames();  // read the file again (tests)
};

}  // namespace vexmoor
