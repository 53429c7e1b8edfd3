/*
 * Converts between screen pixels and canvas units, with one scale for both axes taken from the
 * current screen size.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"
#include "engine/render/Renderer.h"

namespace engine {

Vector2Int Canvas::screenSize() {
    if (screenSize_.x > 0 && screenSize_.y > 0) return screenSize_;
    if (Engine::hasCurrent()) return Engine::current().platform().renderer().outputSize();
    return {};
}

float Canvas::scaleFactor() const {
    Vector2Int screen = screenSize();
    if (screen.x <= 0 || screen.y <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0)
        return 1.0f;
    // With a 1920x1080 reference, a 2400x1080 screen has ratios 1.25 and 1.0; the scale is 1.0 and
    // size() gives 2400x1080.
    return std::min(screen.x / referenceResolution.x, screen.y / referenceResolution.y);
}

Vector2 Canvas::size() const {
    Vector2Int screen = screenSize();
    if (screen.x <= 0 || screen.y <= 0) return referenceResolution;
    float scale = scaleFactor();
    return {screen.x / scale, screen.y / scale};
}

Vector2 Canvas::ScreenToCanvas(Vector2 p) const {
    float scale = scaleFactor();
    // The y flip happens in pixels, before dividing; CanvasToScreen scales first and then flips,
    // which makes it the inverse.
    return {p.x / scale, (static_cast<float>(screenSize().y) - p.y) / scale};
}

Vector2 Canvas::CanvasToScreen(Vector2 p) const {
    float scale = scaleFactor();
    return {p.x * scale, static_cast<float>(screenSize().y) - p.y * scale};
}

}  // namespace engine
