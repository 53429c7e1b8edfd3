/*
 * Computes a sprite's world box from its size, the absolute world scale and the pivot; a renderer
 * with no sprite gives a default Rect.
 */
#include "engine/render/SpriteRenderer.h"

#include <cmath>

#include "engine/core/Transform.h"

namespace engine {

Rect SpriteRenderer::bounds() const {
    if (!sprite_) return {};
    Vector3 scale = transform().lossyScale();
    Vector2 size = sprite_->worldSize();
    float w = size.x * std::fabs(scale.x), h = size.y * std::fabs(scale.y);
    Vector3 p = transform().position();
    return {p.x - w * sprite_->pivot.x, p.y - h * sprite_->pivot.y, w, h};
}

}  // namespace engine
