#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {

// The whole texture as one sprite, pivot at its centre.
std::shared_ptr<const Sprite> SpriteFromTexture(std::shared_ptr<Texture> texture, float pixelsPerUnit,
                                                std::string_view name = {});

// Cuts an atlas into cellWidth × cellHeight sprites, row by row from the top-left, pivots centred. A partial
// cell at the right or bottom edge is left out. Sprites are named "<baseName>_<index>". Empty (and a logged
// error) for a null texture or a cell size that is not positive.
std::vector<std::shared_ptr<const Sprite>> SliceGrid(std::shared_ptr<Texture> texture, int cellWidth,
                                                     int cellHeight, float pixelsPerUnit,
                                                     std::string_view baseName = "sprite");

}  // namespace engine
