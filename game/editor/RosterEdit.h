#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/JsonValue.h"

namespace vexmoor {

// The four enemy counts as the editor shows them, by kind index (Grunt, Runner, Sly, Brawler).
using EditorCounts = std::array<std::string, 4>;

// One stage as the editor saves it.
struct EditedStage {
    std::string id;
    std::string order;   // spawn order, one kind digit per group
    std::string layout;  // 676 codes separated by ","
    EditorCounts counts;
    std::string levelType;  // the member of the count objects written
};

// Why a spawn order cannot be saved with these counts, as a line for the screen; nullopt when it can.
// Every character must be a kind digit 0 to 3, and a kind it names must have tanks: the director would
// otherwise queue groups of a kind the stage never sends.
std::optional<std::string> SpawnOrderProblem(std::string_view order, const EditorCounts& counts);

// Why a stage cannot be saved under this id, as a line for the screen; nullopt when it can. A record
// without an id (or with only blanks) could never be found again by the game or the editor.
std::optional<std::string> StageIdProblem(std::string_view id);

// The layout codes joined with "," and no trailing separator.
std::string LayoutString(const std::vector<int>& codes);

// The codes of a "LevelData" string for a grid of `size` cells: a missing or unreadable value reads 0,
// values beyond `size` are dropped.
std::vector<int> LayoutCodes(const std::string& levelData, std::size_t size);

// Puts the stage into the roster document's "TankLevels" array: the first record with the same "Id"
// is replaced where it stands, reusing its four count objects so members of other modes survive;
// without one the record is appended. Every other element stays exactly as it was. The new record
// holds "Id", "SpawnOrder", "LevelData" and the four counts, and no "name" or "LevelXP". A missing
// document or array is made. Returns the new record.
JsonDocument PutStage(JsonDocument& roster, const EditedStage& stage);

}  // namespace vexmoor
