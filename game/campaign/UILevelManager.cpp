/*
 * Supplies the level catalogue's conversion from JSON to Level and a search by id over the shared
 * list.
 */
#include "game/campaign/UILevelManager.h"

namespace vexmoor {

const UILevelManager::Converter& UILevelManager::ItemConverter() const {
    // Static because a reference to it is returned; it is built once, on the first call.
    static const Converter converter = [](JsonDocument doc) {
        return std::make_shared<Level>(std::move(doc));
    };
    return converter;
}

std::shared_ptr<Level> UILevelManager::GetLevelById(const std::string& id) {
    return Util::FirstOrDefault(AllLevels().get(),
                                [&](const std::shared_ptr<Level>& l) { return l->Id() == id; });
}

}  // namespace vexmoor
