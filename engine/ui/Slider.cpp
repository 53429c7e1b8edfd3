/*
 * Turns presses and drags into a value, and the value into anchors for the fill and handle.
 * Pointer input goes through SetFromPointer and SetNormalizedValue to Set, which settles the
 * number, moves the rectangles and then notifies. value() settles the stored number again on each
 * read, so edited limits count at once, while the rectangles follow at the next Set or Start.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/ui/RectTransform.h"

namespace engine {
namespace {
bool Reversed(Slider::Direction d) {
    return d == Slider::Direction::RightToLeft || d == Slider::Direction::TopToBottom;
}
int Axis(Slider::Direction d) {
    return d == Slider::Direction::LeftToRight || d == Slider::Direction::RightToLeft ? 0 : 1;
}
float& Along(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
}  // namespace

// The limits may come in either order: minValue 10 and maxValue 0 still clamp to 0..10, and
// normalizedValue() then falls from 1 at 0 to 0 at 10.
float Slider::Settle(float v) const {
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = Mathf::Clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

float Slider::value() const { return Settle(value_); }
void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

float Slider::normalizedValue() const {
    // Equal limits would divide by zero below.
    if (Mathf::Approximately(minValue, maxValue)) return 0;
    return Mathf::Clamp01((value() - minValue) / (maxValue - minValue));
}

void Slider::SetNormalizedValue(float t) {
    SetValue(Mathf::LerpUnclamped(minValue, maxValue, Mathf::Clamp01(t)));
}

void Slider::Set(float v, bool notify) {
    float before = value();
    value_ = Settle(v);
    UpdateVisuals();
    // Settled values are compared, so with wholeNumbers a drag from 3.2 to 3.4 stays at 3 and
    // fires nothing.
    if (notify && value_ != before) onValueChanged.Invoke(value_);
}

void Slider::OnPointerDown(const PointerEventData& data) {
    Selectable::OnPointerDown(data);
    SetFromPointer(data.position);
}

void Slider::OnDrag(const PointerEventData& data) { SetFromPointer(data.position); }

void Slider::SetFromPointer(Vector2 screen) {
    if (!IsInteractable()) return;
    // The handle (or fill) moves inside its parent, so that parent's rectangle is the track.
    const RectTransform* track = nullptr;
    if (RectTransform* h = handleRect.get()) track = dynamic_cast<const RectTransform*>(h->parent());
    if (!track)
        if (RectTransform* f = fillRect.get()) track = dynamic_cast<const RectTransform*>(f->parent());
    if (!track) track = dynamic_cast<const RectTransform*>(&transform());
    if (!track) return;
    auto local = track->ScreenToLocalPoint(screen);
    if (!local) return;
    Rect r = track->rect();
    int axis = Axis(direction);
    float start = axis == 0 ? r.x : r.y, length = axis == 0 ? r.width : r.height;
    if (length <= 0) return;
    float t = Mathf::Clamp01(((axis == 0 ? local->x : local->y) - start) / length);
    // With RightToLeft, a point three quarters along the track gives t 0.75, stored as 0.25.
    SetNormalizedValue(Reversed(direction) ? 1 - t : t);
}

void Slider::UpdateVisuals() {
    float t = normalizedValue();
    int axis = Axis(direction);
    bool reversed = Reversed(direction);
    if (RectTransform* fill = fillRect.get()) {
        Vector2 lo{0, 0}, hi{1, 1};
        // The fill grows from the far end here: t 0.25 spans anchors 0.75 to 1.
        if (reversed)
            Along(lo, axis) = 1 - t;
        else
            Along(hi, axis) = t;
        fill->anchorMin = lo;
        fill->anchorMax = hi;
    }
    if (RectTransform* handle = handleRect.get()) {
        Vector2 lo{0, 0}, hi{1, 1};
        Along(lo, axis) = Along(hi, axis) = reversed ? 1 - t : t;
        handle->anchorMin = lo;
        handle->anchorMax = hi;
    }
}

}  // namespace engine
