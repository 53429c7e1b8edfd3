#pragma once
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Sprite.h"

namespace engine {

// What a tile map cell holds. Tiles are shared assets: many cells point at one tile.
struct Tile {
    std::string name;
    std::shared_ptr<const Sprite> sprite;  // may be null: an invisible cell that still collides
    Color color = Color::white();
};

}  // namespace engine
