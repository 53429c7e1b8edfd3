#pragma once
#include <array>
#include <optional>

#include "engine/core/Math.h"
#include "engine/core/Transform.h"

namespace engine {

class Canvas;

// The transform of a UI object: a rectangle placed by anchors inside its parent's rectangle, in canvas
// units (the reference resolution), y up as in the world.
//
// The pivot's place in the parent follows anchoredPosition; a script or tween that moves the transform
// (SetLocalPosition) moves the rectangle too. Whichever of the two changed last wins, and the UI system
// writes the result back into both once a frame.
class RectTransform : public Transform {
public:
    Vector2 anchorMin{0.5f, 0.5f};  // normalized corners in the parent's rectangle
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};    // normalized point of this rectangle that sits at the anchored position
    Vector2 anchoredPosition;     // pivot's offset from the anchor reference point
    Vector2 sizeDelta{100, 100};  // size beyond what the anchors span

    // This rectangle in its own local space (the pivot at the origin). A root canvas spans the canvas.
    Rect rect() const;

    // Where the pivot sits in the parent's local space (the parent's pivot at the origin).
    Vector2 pivotPositionInParent() const;
    // The topmost canvas on this object or above it; null outside any canvas.
    Canvas* rootCanvas() const;
    // Local space to canvas space (see Canvas), through every rect transform up to the root canvas.
    Affine2D localToCanvas() const;

    // Corners in canvas units, in the order lower-left, upper-left, upper-right, lower-right.
    std::array<Vector2, 4> GetCanvasCorners() const;
    // The same corners in screen pixels (y down).
    std::array<Vector2, 4> GetScreenCorners() const;
    // The screen-pixel box around the corners (origin top-left), as the renderer draws it.
    Rect screenRect() const;

    Vector2 LocalToScreenPoint(Vector2 local) const;
    // Nullopt when the rectangle is squashed to nothing and has no inverse.
    std::optional<Vector2> ScreenToLocalPoint(Vector2 screenPixels) const;
    bool ContainsScreenPoint(Vector2 screenPixels) const;
    Vector2 screenScale() const;  // screen pixels per local unit along x and y

    // Settles anchoredPosition and the transform's local position on one value (the UI system calls it).
    void SyncLayout();

    std::unique_ptr<Transform> CopyLocal() const override;

private:
    bool IsRootCanvas() const;
    Vector2 AnchorReference() const;  // the point anchoredPosition is measured from, in the parent's space

    Vector2 syncedAnchored_;  // anchoredPosition and local position as of the last SyncLayout
    Vector2 syncedLocal_;
};

}  // namespace engine
