#pragma once
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Signal.h"

namespace engine {

class RectTransform;

// A viewport onto a larger content rectangle that the player drags. The content is kept covering the
// viewport (clamped: no overscroll, no inertia); content smaller than the viewport rests at its top-left.
// The viewport clips what is drawn under it. The content is expected to be a child of the viewport.
class ScrollRect : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // null: this object's own rectangle
    bool horizontal = true;
    bool vertical = true;
    Signal<Vector2> onValueChanged;  // the normalized position after a scroll

    const RectTransform* viewportOrSelf() const;

    // 0 is the left / bottom end, 1 the right / top end. With nothing to scroll an axis reads 0 across
    // and 1 down (the resting place).
    Vector2 normalizedPosition() const;
    void SetNormalizedPosition(Vector2 position);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float x) { SetNormalizedPosition({x, normalizedPosition().y}); }
    void SetVerticalNormalizedPosition(float y) { SetNormalizedPosition({normalizedPosition().x, y}); }
    // Scrolls so that `target` (a rectangle inside the content) sits in the middle of the viewport along
    // each scrolling axis, as far as the content reaches: near an end the content rests against it.
    void CenterOn(const RectTransform& target);

    void OnBeginDrag(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;
    void OnEndDrag(const PointerEventData& data) override;
    void LateUpdate() override { Clamp(); }  // content that grew or shrank settles back

private:
    struct Bounds {
        Rect view;
        Rect content;
    };
    std::optional<Bounds> Measure() const;  // both in the viewport's local space
    void MoveContent(Vector2 shift);
    void Clamp();

    std::optional<int> dragPointer_;
    Vector2 dragStartLocal_;
    Vector2 dragStartContent_;
};

}  // namespace engine
