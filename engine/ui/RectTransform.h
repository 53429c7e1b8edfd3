#pragma once
#include "engine/core/Math.h"
#include "engine/core/Transform.h"

namespace engine {

// The transform of a UI object: a rectangle placed by anchors inside its parent's rectangle, in canvas
// units (the reference resolution), y up as in the world.
class RectTransform : public Transform {
public:
    Vector2 anchorMin{0.5f, 0.5f};   // normalized corners in the parent's rectangle
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};       // normalized point of this rectangle that sits at the anchored position
    Vector2 anchoredPosition;        // pivot's offset from the anchor reference point
    Vector2 sizeDelta{100, 100};     // size beyond what the anchors span

    // This rectangle in its own local space (the pivot at the origin).
    Rect rect() const;
};

}  // namespace engine
