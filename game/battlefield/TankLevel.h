#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/battlefield/TankType.h"
#include "game/data/BaseModel.h"

namespace vexmoor {

// Key names of a roster record.
struct KeyString {
    static constexpr const char* Id = "Id";
    static constexpr const char* Name = "name";
    static constexpr const char* LevelData = "LevelData";
    static constexpr const char* GruntTanks = "GruntTanks";
    static constexpr const char* RunnerTanks = "RunnerTanks";
    static constexpr const char* SlyTanks = "SlyTanks";
    static constexpr const char* BrawlerTanks = "BrawlerTanks";
    static constexpr const char* SpawnOrder = "SpawnOrder";
    static constexpr const char* LevelXP = "LevelXP";
};

// Key names of a level catalogue entry.
struct LevelKeyString {
    static constexpr const char* Id = "Id";
    static constexpr const char* Lnum = "lnum";
    static constexpr const char* Name = "name";
    static constexpr const char* SpriteName = "spriteName";
};

// One stage of a roster file: its tile layout, enemy counts per kind, spawn order and name.
class TankLevel : public BaseModel {
public:
    static constexpr int kLayoutSize = 26 * 26;

    explicit TankLevel(JsonDocument doc) : BaseModel(std::move(doc)) {}

    // The member read from the four count objects, in every play mode.
    std::string fetch_type = "campaign";

    std::optional<std::string> Id() const override { return GetString(KeyString::Id); }
    std::optional<std::string> Name() const { return GetString(KeyString::Name); }
    // Each count as the text of its object's "campaign" member; throws when that is missing.
    std::string GruntTanks() const { return CountText(KeyString::GruntTanks); }
    std::string RunnerTanks() const { return CountText(KeyString::RunnerTanks); }
    std::string SlyTanks() const { return CountText(KeyString::SlyTanks); }
    std::string BrawlerTanks() const { return CountText(KeyString::BrawlerTanks); }
    std::optional<std::string> SpawnOrder() const { return GetString(KeyString::SpawnOrder); }
    std::optional<std::string> LevelXP() const { return GetString(KeyString::LevelXP); }
    int TotalTanksInLevel() const;
    std::optional<std::string> LevelDataAttachmentsCSV() const { return GetString(KeyString::LevelData); }
    // The layout split at every ","; null when "LevelData" is missing or empty. Built once per record.
    const std::vector<std::string>* LevelDataAttachments();

    // One character per group; anything but "0".."3" is a Grunt group.
    std::vector<TankType> SpawnOrderTypes() const;

    // Why this record cannot be built into a stage, as "field.path: reason"; nullopt when it can. Checks
    // the four counts (decimal, not negative), the spawn order and the 676 layout codes.
    std::optional<std::string> Problem();

    // A count parsed as a decimal integer; throws JsonValueError when it is not one.
    static int ParseCount(const std::string& text, const char* field);

private:
    std::string CountText(const char* key) const;

    std::optional<std::vector<std::string>> _LevelDataAttachments;
};

}  // namespace vexmoor
