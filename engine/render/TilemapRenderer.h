#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// Draws the Tilemap on the same object: each filled cell's tile sprite stretched over the cell, tinted by
// the tile's colour and this colour. Sorted with the sprites by layer, then order.
class TilemapRenderer : public Component {
public:
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;
    Color color = Color::white();
};

}  // namespace engine
