#pragma once
#include <memory>
#include <string>

#include "game/battlefield/TankLevel.h"
#include "game/data/BaseConfig.h"

namespace vexmoor {

// The roster of stages: "TankLevels" (tutorial and campaign) or, while the level type is "daily",
// "DailyLevel" (maps of the day). Both files keep their records under "TankLevels".
class TankLevelManager : public BaseConfig<TankLevelManager, TankLevel> {
public:
    static constexpr const char* kCampaignFile = "TankLevels";
    static constexpr const char* kDailyFile = "DailyLevel";
    static constexpr const char* kRootKey = "TankLevels";

    std::string ResourceName() const override;
    std::optional<std::string> RootKey() const override { return std::string(kRootKey); }
    const Converter& ItemConverter() const override;
    void Save() override {}  // the game never writes a roster

    // Sets the level type to the campaign and reads the campaign's file again: the loaded roster may be
    // the daily maps' (a preview reads them) even where the level type was already set back.
    static void UseCampaign();
    // The records in file order; null when the file has no usable array.
    static std::shared_ptr<ItemList> AllTankLevels() { return Instance()->Items(); }
    // The first record whose "Id" is exactly `id` (a numeric "Id" never matches); null when none is.
    static std::shared_ptr<TankLevel> GetLevelById(const std::string& id);
    // The same record's position in the file's array, for messages; -1 when absent.
    static int IndexOf(const std::shared_ptr<TankLevel>& level);
};

}  // namespace vexmoor
