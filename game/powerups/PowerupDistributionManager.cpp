/*
 * Looks up the power-up item for a level in the distribution table, whose JSON items are each
 * wrapped in a Powerup.
 */
#include "game/powerups/PowerupDistributionManager.h"

#include <exception>

#include "engine/core/Log.h"

namespace vexmoor {

const PowerupDistributionManager::Converter& PowerupDistributionManager::ItemConverter() const {
    static const Converter converter = [](JsonDocument doc) {
        return std::make_shared<Powerup>(std::move(doc));
    };
    return converter;
}

std::shared_ptr<Powerup> PowerupDistributionManager::GetPowerupValues(int max_level) {
    auto items = AllPowerups();
    if (!items) return nullptr;
    for (const auto& item : *items) {
        // The try sits inside the loop, so one unreadable item is logged and the search goes on.
        try {
            // Both ends belong to the range: 5 to 10 holds levels 5 and 10.
            if (item->min_Stage() <= max_level && max_level <= item->max_Stage()) return item;
        } catch (const std::exception& e) {
            engine::Log::Error("[PowerupDistribution] {}.json: an item's range is unreadable: {}", kFile,
                               e.what());
        }
    }
    return nullptr;
}

}  // namespace vexmoor
