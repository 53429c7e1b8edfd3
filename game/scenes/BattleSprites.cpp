/*
 * Gives battlefield art its scale and feeds it to animations: Animate fills a flipbook from
 * BattleFrames, which calls BattleSprite for each numbered frame.
 */
#include "game/scenes/BattleSprites.h"

#include "engine/anim/SpriteFlipbook.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"

namespace vexmoor {

std::shared_ptr<const engine::Sprite> BattleSprite(const std::string& name) {
    auto shipped = engine::Resources::LoadSprite("sprites/" + name);
    if (!shipped) return nullptr;
    // The scale goes on a copy, so the sprite that LoadSprite returned keeps its own
    // pixelsPerUnit.
    auto scaled = std::make_shared<engine::Sprite>(*shipped);
    scaled->pixelsPerUnit = kPixelsPerCell;
    return scaled;
}

std::vector<std::shared_ptr<const engine::Sprite>> BattleFrames(const std::string& base, int count) {
    std::vector<std::shared_ptr<const engine::Sprite>> frames;
    // A missing picture leaves a null entry, so index i still means frame i.
    for (int i = 0; i < count; ++i)
        frames.push_back(BattleSprite(base + "_" + std::to_string(i)));
    return frames;
}

engine::SpriteFlipbook& Animate(engine::GameObject& object, const std::string& base, int count, float fps,
                                bool loop) {
    auto& book = object.AddComponent<engine::SpriteFlipbook>();
    book.frames = BattleFrames(base, count);
    book.fps = fps;
    book.loop = loop;
    return book;
}

}  // namespace vexmoor
