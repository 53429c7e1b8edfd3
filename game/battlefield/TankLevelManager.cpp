/*
 * Chooses the roster file by StateManager's level type and finds records in it, so a change of
 * type takes effect on the records only after a refresh.
 */
#include "game/battlefield/TankLevelManager.h"

#include "game/match/StateManager.h"

namespace vexmoor {

std::string TankLevelManager::ResourceName() const {
    return StateManager::level_type == LevelTypes::Daily ? kDailyFile : kCampaignFile;
}

void TankLevelManager::UseCampaign() {
    StateManager::level_type = LevelTypes::Campaign;
    // The type has to be set first, because ResourceName reads it to pick the file.
    if (auto loaded = ExistingInstance()) loaded->Refresh();
}

const TankLevelManager::Converter& TankLevelManager::ItemConverter() const {
    static const Converter converter = [](JsonDocument doc) {
        return std::make_shared<TankLevel>(std::move(doc));
    };
    return converter;
}

std::shared_ptr<TankLevel> TankLevelManager::GetLevelById(const std::string& id) {
    // A record without a usable Id yields nullopt, which equals no string, not even an empty one.
    return Util::FirstOrDefault(AllTankLevels().get(),
                                [&](const std::shared_ptr<TankLevel>& level) { return level->Id() == id; });
}

int TankLevelManager::IndexOf(const std::shared_ptr<TankLevel>& level) {
    auto instance = Instance();
    JsonArrayRef array = instance->GetArray(kRootKey);
    if (!array || !level) return -1;
    // Compares the raw objects rather than the Ids, so a duplicate Id does not point a message at
    // the wrong record.
    for (std::size_t i = 0; i < array->elements.size(); ++i)
        if (array->elements[i].AsObject() == level->GetRaw()) return static_cast<int>(i);
    return -1;
}

}  // namespace vexmoor
