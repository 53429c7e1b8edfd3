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
    bool filled = false;                             // draw only fillAmount of the picture
    FillMethod fillMethod = FillMethod::Horizontal;  // filling from the left, or from the bottom
    float fillAmount = 1.0f;                         // [0, 1]
    bool preserveAspect = false;

    // A sprite shown in place of sprite() while set (a control's state pictures); the sprite stays as it was.
    std::shared_ptr<const Sprite> overrideSprite() const { return overrideSprite_; }
    void SetOverrideSprite(std::shared_ptr<const Sprite> sprite) { overrideSprite_ = std::move(sprite); }
    std::shared_ptr<const Sprite> activeSprite() const { return overrideSprite_ ? overrideSprite_ : sprite_; }

    void Draw(Renderer& renderer, float groupAlpha) override;
    std::unique_ptr<Component> Clone() const override { return std::make_unique<Image>(*this); }

private:
    std::shared_ptr<const Sprite> sprite_;
    std::shared_ptr<const Sprite> overrideSprite_;
};

}  // namespace engine
