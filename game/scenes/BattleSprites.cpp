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

std::vector<std::shared_ptr<const engine::Sprite>> BattleFrames(const std::string& base, int count) {
    std::vector<std::shared_ptr<const engine::Sprite>> frames;
    for (int i = 0; i < count; ++i)
        frames.push_back(BattleSprite(base + "_" + std::to_string(i)));
    return frames;
}

}  // namespace vexmoor
