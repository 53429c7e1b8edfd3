#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "game/data/BaseConfig.h"

namespace vexmoor {

class SmartAI;

// Keys of a progression band and of its per-kind stats objects.
struct ProgressKeys {
    static constexpr const char* min_milestone = "min_ms";
    static constexpr const char* max_milestone = "max_ms";
    static constexpr const char* grunt = "grunt";
    static constexpr const char* sly = "sly";
    static constexpr const char* runner = "runner";
    static constexpr const char* brawler = "brawler";
    static constexpr const char* speed = "s";
    static constexpr const char* FireRate = "fr";
    static constexpr const char* FireWait = "fw";
    static constexpr const char* CellDropDumb = "cdd";
    static constexpr const char* CellDropSmart = "cds";
    static constexpr const char* Range = "r";
    static constexpr const char* Health = "h";  // named in the file, not read: health is the template's
};

// One band of level numbers and the stats its enemy tanks get, by kind.
class Progress : public BaseModel {
public:
    using BaseModel::BaseModel;
    int min_milestone() const { return GetInt(ProgressKeys::min_milestone); }
    int max_milestone() const { return GetInt(ProgressKeys::max_milestone); }
    // The stats object for a tank tag ("Small", "Fast", "Big", "Armored"); null for another tag or when
    // the band has none.
    JsonDocument StatsForTag(std::string_view tag) const;
};

// The enemy progression table, "TankProgress" under "Progress".
class TankProgressionManager : public BaseConfig<TankProgressionManager, Progress> {
public:
    static constexpr const char* kFile = "TankProgress";
    static constexpr const char* kRootKey = "Progress";

    std::string ResourceName() const override { return kFile; }
    std::optional<std::string> RootKey() const override { return std::string(kRootKey); }
    const Converter& ItemConverter() const override;
    void Save() override {}

    static std::shared_ptr<ItemList> AllProgress() { return Instance()->Items(); }
    // The first band in file order whose range holds max_level; null if none. `type` takes no part.
    static std::shared_ptr<Progress> GetTankValues(const std::string& type, int max_level);

    // Writes the stats object's known keys into the tank, in the object's order; a missing object or key
    // keeps the template's value. A value that is not a number is logged and skipped.
    static void ApplyStats(const JsonDocument& stats, SmartAI& tank);
};

}  // namespace vexmoor
