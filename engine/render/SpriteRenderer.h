#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Sprite.h"

namespace engine {

// Draws a sprite at its object's transform. Order: sorting layer (by the order of the layer names the
// render system was given), then sortingOrder, then creation order.
class SpriteRenderer : public Component {
public:
    std::shared_ptr<const Sprite> sprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<const Sprite> sprite) { sprite_ = std::move(sprite); }

    Color color = Color::white();
    bool flipX = false;
    bool flipY = false;
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;

    // World-space box the sprite covers (no rotation), for culling and tests.
    Rect bounds() const;

    std::unique_ptr<Component> Clone() const override { return std::make_unique<SpriteRenderer>(*this); }

private:
    std::shared_ptr<const Sprite> sprite_;
};

}  // namespace engine
