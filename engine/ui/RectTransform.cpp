/*
 * Works out where a UI rectangle lies, from its parent's rectangle up to the topmost canvas, and
 * converts points between local, canvas and screen space. Nothing is cached: rect() and
 * localToCanvas() walk up the parents on each call, and the corner, hit-test and scale queries
 * build on them. The values kept from the last SyncLayout let pivotPositionInParent tell whether
 * the transform or the anchored position has moved since.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

std::unique_ptr<Transform> RectTransform::CopyLocal() const {
    auto copy = std::make_unique<RectTransform>();
    copy->SetLocalPosition(localPosition());
    copy->SetLocalEulerAngles(localEulerAngles());
    copy->SetLocalScale(localScale());
    copy->anchorMin = anchorMin;
    copy->anchorMax = anchorMax;
    copy->pivot = pivot;
    copy->anchoredPosition = anchoredPosition;
    copy->sizeDelta = sizeDelta;
    // The synced values go along, so a move that is not settled yet still counts as one in the
    // copy.
    copy->syncedAnchored_ = syncedAnchored_;
    copy->syncedLocal_ = syncedLocal_;
    return copy;
}
namespace {
constexpr float kMinDeterminant = 1e-12f;

// Scales, then rotates, then translates. The first two numbers are the image of the local x axis,
// the next two that of y: at 90 degrees with scale (2, 1), local (1, 0) lands at p + (0, 2).
Affine2D TranslateRotateScale(Vector2 p, float degrees, Vector3 s) {
    float rad = degrees * Mathf::Deg2Rad;
    float cs = std::cos(rad), sn = std::sin(rad);
    return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, p.x, p.y};
}

Vector2 CanvasToScreen(const Canvas* canvas, Vector2 p) {
    if (canvas) return canvas->CanvasToScreen(p);
    return {p.x, static_cast<float>(Canvas::screenSize().y) - p.y};  // outside a canvas: one unit per pixel
}

Vector2 ScreenToCanvas(const Canvas* canvas, Vector2 p) {
    if (canvas) return canvas->ScreenToCanvas(p);
    return {p.x, static_cast<float>(Canvas::screenSize().y) - p.y};
}
}  // namespace

bool RectTransform::IsRootCanvas() const {
    if (!gameObject().GetComponent<Canvas>()) return false;
    for (const Transform* t = parent(); t; t = t->parent())
        if (t->gameObject().GetComponent<Canvas>()) return false;
    return true;
}

Canvas* RectTransform::rootCanvas() const {
    Canvas* found = nullptr;
    for (const Transform* t = this; t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<Canvas>()) found = c;
    return found;
}

// The size is the anchor span plus sizeDelta: in a parent 800 wide, anchors 0 to 1 with
// sizeDelta.x -20 give 780, and pivot 0.5 puts the left edge at -390.
Rect RectTransform::rect() const {
    if (IsRootCanvas()) {
        Vector2 size = gameObject().GetComponent<Canvas>()->size();
        return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    }
    Vector2 parentSize;
    if (auto* parentRect = dynamic_cast<const RectTransform*>(parent())) {
        Rect pr = parentRect->rect();
        parentSize = {pr.width, pr.height};
    }
    float w = (anchorMax.x - anchorMin.x) * parentSize.x + sizeDelta.x;
    float h = (anchorMax.y - anchorMin.y) * parentSize.y + sizeDelta.y;
    return {-pivot.x * w, -pivot.y * h, w, h};
}

Vector2 RectTransform::AnchorReference() const {
    Rect pr;
    if (auto* parentRect = dynamic_cast<const RectTransform*>(parent())) pr = parentRect->rect();
    return {pr.x + pr.width * (anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x),
            pr.y + pr.height * (anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y)};
}

Vector2 RectTransform::pivotPositionInParent() const {
    Vector2 local = localPosition();
    // A transform moved by a script since the last sync keeps its new place until anchoredPosition changes.
    bool anchoredMoved = anchoredPosition != syncedAnchored_;
    bool transformMoved = local != syncedLocal_;
    Vector2 reference = AnchorReference();
    // The local position wins only if it alone changed. If both changed, or neither did, the
    // anchored position decides, so a rectangle nobody moved follows its parent's resizing.
    if (transformMoved && !anchoredMoved) return local;
    return reference + anchoredPosition;
}

void RectTransform::SyncLayout() {
    // The place has to be read before anchoredPosition and the synced values are overwritten,
    // since it is chosen by comparing them. With the reference at 100, a transform moved from 120
    // to 150 turns anchoredPosition 20 into 50.
    Vector2 place = pivotPositionInParent();
    Vector2 local = localPosition();
    anchoredPosition = place - AnchorReference();
    if (place != local) SetLocalPosition({place.x, place.y, localPosition().z});
    syncedAnchored_ = anchoredPosition;
    syncedLocal_ = place;
}

Affine2D RectTransform::localToCanvas() const {
    if (IsRootCanvas()) {
        Rect r = rect();
        return {1, 0, 0, 1, -r.x, -r.y};  // the canvas's lower-left corner at the canvas origin
    }
    Affine2D local = TranslateRotateScale(pivotPositionInParent(), localEulerAngles().z, localScale());
    // The product applies this object's own transform first, then the parent's.
    if (auto* parentRect = dynamic_cast<const RectTransform*>(parent()))
        return parentRect->localToCanvas() * local;
    return local;
}

std::array<Vector2, 4> RectTransform::GetCanvasCorners() const {
    Rect r = rect();
    Affine2D m = localToCanvas();
    return {m.Apply({r.x, r.y}), m.Apply({r.x, r.yMax()}), m.Apply({r.xMax(), r.yMax()}),
            m.Apply({r.xMax(), r.y})};
}

std::array<Vector2, 4> RectTransform::GetScreenCorners() const {
    const Canvas* canvas = rootCanvas();
    auto corners = GetCanvasCorners();
    for (auto& c : corners)
        c = CanvasToScreen(canvas, c);
    return corners;
}

Rect RectTransform::screenRect() const {
    auto corners = GetScreenCorners();
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const auto& c : corners) {
        x0 = std::min(x0, c.x), x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Vector2 RectTransform::LocalToScreenPoint(Vector2 local) const {
    return CanvasToScreen(rootCanvas(), localToCanvas().Apply(local));
}

std::optional<Vector2> RectTransform::ScreenToLocalPoint(Vector2 screenPixels) const {
    Affine2D m = localToCanvas();
    // A zero scale on this object, or on a rectangle between it and the root canvas, brings the
    // determinant to zero, and no single local point then matches the pixel.
    if (std::fabs(m.a * m.d - m.b * m.c) < kMinDeterminant) return std::nullopt;
    return m.Inverse().Apply(ScreenToCanvas(rootCanvas(), screenPixels));
}

// Testing in local space keeps a rotated rectangle exact, where screenRect() would also take in
// the corners of its box.
bool RectTransform::ContainsScreenPoint(Vector2 screenPixels) const {
    auto local = ScreenToLocalPoint(screenPixels);
    return local && rect().Contains(*local);
}

// Takes the lengths of the two axis vectors, so rotation does not change the result and a negative
// scale comes out positive.
Vector2 RectTransform::screenScale() const {
    const Canvas* canvas = rootCanvas();
    float scale = canvas ? canvas->scaleFactor() : 1.0f;
    Affine2D m = localToCanvas();
    return {std::hypot(m.a, m.b) * scale, std::hypot(m.c, m.d) * scale};
}

}  // namespace engine
