#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/data/BaseConfig.h"
#include "game/data/BaseModel.h"

namespace vexmoor {

// Keys of a power-up distribution item.
struct PowerupKey {
    static constexpr const char* min_Stage = "min_stage";
    static constexpr const char* max_Stage = "max_stage";
    static constexpr const char* LevelPowerup = "powerup";
    static constexpr const char* isRandom = "isRandom";
};

// One band of levels and the power-ups it names.
class Powerup : public BaseModel {
public:
    using BaseModel::BaseModel;
    int min_Stage() const { return GetInt(PowerupKey::min_Stage); }
    int max_Stage() const { return GetInt(PowerupKey::max_Stage); }
    std::vector<std::string> LevelPowerup() const { return GetStringList(PowerupKey::LevelPowerup); }
    bool isRandom() const { return GetBool(PowerupKey::isRandom); }
};

// The power-up distribution table, "PowerupDistribution" under "Powerup". Loaded for tools and future
// rules; a drop's kind is drawn by the match.
class PowerupDistributionManager : public BaseConfig<PowerupDistributionManager, Powerup> {
public:
    static constexpr const char* kFile = "PowerupDistribution";
    static constexpr const char* kRootKey = "Powerup";

    std::string ResourceName() const override { return kFile; }
    std::optional<std::string> RootKey() const override { return std::string(kRootKey); }
    const Converter& ItemConverter() const override;
    void Save() override {}

    static std::shared_ptr<ItemList> AllPowerups() { return Instance()->Items(); }
    // The first item in file order whose range holds max_level; null if none (or its range is unreadable).
    static std::shared_ptr<Powerup> GetPowerupValues(int max_level);
};

}  // namespace vexmoor
