#pragma once
#include <cmath>
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Sprite.h"

namespace engine {

// What a tile map cell holds. Tiles are shared assets: many cells point at one tile.
struct Tile {
    Tile() = default;
    Tile(std::string name, std::shared_ptr<const Sprite> sprite, Color color = Color::white())
        : name(std::move(name)), sprite(std::move(sprite)), color(color) {}

    std::string name;
    std::shared_ptr<const Sprite> sprite;  // may be null: an invisible cell that still collides
    Color color = Color::white();
    // An animated tile shows these in turn in place of `sprite`, `framesPerSecond` of them each second of
    // game time. Every cell holding the tile shows the same frame, so a pool ripples as one.
    std::vector<std::shared_ptr<const Sprite>> frames;
    float framesPerSecond = 0;

    // The picture to draw `seconds` of game time after start-up.
    const Sprite* SpriteAt(double seconds) const {
        if (frames.empty() || framesPerSecond <= 0) return sprite.get();
        const double step = std::floor(seconds * framesPerSecond);
        const double count = static_cast<double>(frames.size());
        return frames[static_cast<std::size_t>(step - std::floor(step / count) * count)].get();
    }
};

}  // namespace engine
