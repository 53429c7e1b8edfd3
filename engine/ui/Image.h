#pragma once
#include <memory>

#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace engine {

// A UI picture filling its rectangle; with no sprite, a rectangle of its colour.
class Image : public Graphic {
public:
    enum class FillMethod { Horizontal, Vertical };

    std::shared_ptr<const Sprite> sprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<const Sprite> sprite) { sprite_ = std::move(sprite); }
    bool filled = false;                 // draw only fillAmount of the picture
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1.0f;             // [0, 1]
    bool preserveAspect = false;

private:
    std::shared_ptr<const Sprite> sprite_;
};

}  // namespace engine
