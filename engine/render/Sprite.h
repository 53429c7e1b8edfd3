#pragma once
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Renderer.h"

namespace engine {

// A picture: a rectangle of a texture (a whole PNG or one cell of an atlas), with a pivot and a scale.
struct Sprite {
    std::string name;
    std::shared_ptr<Texture> texture;
    RectInt rect;                  // texture pixels, origin top-left
    Vector2 pivot{0.5f, 0.5f};     // normalized, (0, 0) the bottom-left corner
    float pixelsPerUnit = 100.0f;  // texture pixels per world unit
    Vector2 worldSize() const { return {rect.width / pixelsPerUnit, rect.height / pixelsPerUnit}; }
};

}  // namespace engine
