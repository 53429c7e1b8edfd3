#pragma once
#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Signal.h"

namespace engine {

class RectTransform;

// A value between minValue and maxValue, set by pressing or dragging along the slider. The fill rectangle
// stretches to the value and the handle sits at it (both by their anchors inside their parents).
class Slider : public Selectable, public IBeginDragHandler, public IDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    Direction direction = Direction::LeftToRight;
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;  // values snap to integers
    Signal<float> onValueChanged;

    float value() const;
    void SetValue(float v);  // clamped (and rounded); fires onValueChanged when it changes
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;  // 0 at minValue, 1 at maxValue
    void SetNormalizedValue(float t);

    void OnPointerDown(const PointerEventData& data) override;
    void OnBeginDrag(const PointerEventData& data) override { OnDrag(data); }
    void OnDrag(const PointerEventData& data) override;
    void Start() override { UpdateVisuals(); }

private:
    float Settle(float v) const;
    void Set(float v, bool notify);
    void SetFromPointer(Vector2 screen);
    void UpdateVisuals();

    float value_ = 0;
};

}  // namespace engine
