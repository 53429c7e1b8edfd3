#include "game/scenes/BattleSprites.h"

#include "engine/assets/Resources.h"

namespace vexmoor {

std::shared_ptr<const engine::Sprite> BattleSprite(const std::string& name) {
    auto shipped = engine::Resources::LoadSprite("sprites/" + name);
    if (!shipped) return nullptr;
    auto scaled = std::make_shared<engine::Sprite>(*shipped);
    scaled->pixelsPerUnit = kPixelsPerCell;
    return scaled;
}

}  // namespace vexmoor
