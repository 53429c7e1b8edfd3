#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// The root of a UI tree, drawn over the world. Its rectangle is the reference resolution scaled by the
// smaller of the width and height ratios, so the whole reference area always fits on screen: a landscape
// phone matches on height, a portrait one on width, and the spare room widens or heightens the canvas.
class Canvas : public Component {
public:
    Vector2 referenceResolution{1920, 1080};
    int sortingOrder = 0;  // higher canvases draw later and catch pointers first

    float scaleFactor() const;  // screen pixels per canvas unit
    Vector2 size() const;       // canvas units; at least the reference resolution on each axis

    // Canvas space has its origin at the lower-left corner of the screen, y up; screen pixels are y down.
    Vector2 ScreenToCanvas(Vector2 screenPixels) const;
    Vector2 CanvasToScreen(Vector2 canvasPoint) const;

    // The output size UI layout uses. The UI system sets it every frame; until then it is the running
    // engine's renderer size.
    static Vector2Int screenSize();
    static void SetScreenSize(Vector2Int pixels) { screenSize_ = pixels; }

private:
    static inline Vector2Int screenSize_{};
};

}  // namespace engine
