#pragma once
#include <optional>
#include <string>

namespace vexmoor {

// Level types of the game-wide state.
struct LevelTypes {
    static constexpr const char* Campaign = "campaign";
    static constexpr const char* Daily = "daily";
    static constexpr const char* Tutorial = "tutorial";
    static constexpr const char* Coop = "coop";  // compared against, never assigned
};

// What kind of stage to play and which record: filled by a menu before it loads the battle scene, read by
// the match when the scene starts. Process-wide; never saved.
class StateManager {
public:
    static inline std::string level_type = LevelTypes::Campaign;
    static inline std::string level_id;
    static inline bool is_editor = false;         // set by the level editor; never cleared
    static inline std::optional<std::string> id;  // carried, not used

    static std::string& LevelType() { return level_type; }
    static std::string& levelType() { return level_type; }
    static std::string& levelId() { return level_id; }
    static bool& isEditor() { return is_editor; }

    // Back to the values of a fresh start (tests, and a tool that runs several games in one process).
    static void ResetToInitial() {
        level_type = LevelTypes::Campaign;
        level_id.clear();
        is_editor = false;
        id.reset();
    }
};

}  // namespace vexmoor
