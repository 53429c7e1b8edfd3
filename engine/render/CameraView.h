#pragma once
#include "engine/core/Math.h"

namespace engine {

// How a camera maps the world onto the screen for one output size: world y up, screen pixels y down with
// the origin at the top-left corner. The view is axis-aligned.
struct CameraView {
    Vector2 center;              // world point at the middle of the screen
    float pixelsPerUnit = 1.0f;  // screen pixels per world unit
    Vector2Int screen;           // output size in pixels

    Vector2 WorldToScreen(Vector2 world) const {
        return {(world.x - center.x) * pixelsPerUnit + screen.x * 0.5f,
                screen.y * 0.5f - (world.y - center.y) * pixelsPerUnit};
    }
    Vector2 ScreenToWorld(Vector2 pixel) const {
        return {(pixel.x - screen.x * 0.5f) / pixelsPerUnit + center.x,
                (screen.y * 0.5f - pixel.y) / pixelsPerUnit + center.y};
    }
    // The world rectangle the screen shows (lower-left corner and size).
    Rect worldRect() const {
        float w = screen.x / pixelsPerUnit, h = screen.y / pixelsPerUnit;
        return {center.x - w * 0.5f, center.y - h * 0.5f, w, h};
    }
};

}  // namespace engine
