#include "engine/ui/RectTransform.h"

namespace engine {

Rect RectTransform::rect() const {
    Vector2 parentSize;
    if (auto* parentRect = dynamic_cast<const RectTransform*>(parent())) {
        Rect pr = parentRect->rect();
        parentSize = {pr.width, pr.height};
    }
    float w = (anchorMax.x - anchorMin.x) * parentSize.x + sizeDelta.x;
    float h = (anchorMax.y - anchorMin.y) * parentSize.y + sizeDelta.y;
    return {-pivot.x * w, -pivot.y * h, w, h};
}

}  // namespace engine
