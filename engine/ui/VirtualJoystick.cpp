/*
 * Turns one pointer's drag into a clamped offset from the base's centre, the single value behind
 * both the knob position and the two axes. A press only claims the stick and notes where the knob
 * rests; drag events move it. Up, end-drag, disable and pause all reset it by the same path.
 */
#include "engine/ui/VirtualJoystick.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"

namespace engine {

float VirtualJoystick::Output(float offset) const {
    if (axisOutput == AxisOutput::Sign) return offset > 0 ? 1.0f : offset < 0 ? -1.0f : 0.0f;
    return movementRange > 0 ? Mathf::Clamp(offset / movementRange, -1, 1) : 0.0f;
}

RectTransform* VirtualJoystick::Knob() const {
    if (RectTransform* k = knob.get()) return k;
    Transform* first = transform().GetChild(0);
    return first ? dynamic_cast<RectTransform*>(first) : nullptr;
}

void VirtualJoystick::OnPointerDown(const PointerEventData& data) {
    if (pointer_) return;
    pointer_ = data.pointerId;
    dragged_ = false;
    // Captured once, before a drag has displaced the knob, because each later position is this
    // rest plus the offset.
    if (RectTransform* k = Knob(); k && !knobRestKnown_) {
        k->SyncLayout();
        knobRest_ = k->anchoredPosition;
        knobRestKnown_ = true;
    }
}

void VirtualJoystick::OnBeginDrag(const PointerEventData& data) {
    if (pointer_ != data.pointerId) return;
    dragged_ = true;
    MoveTo(data.position);
}

void VirtualJoystick::OnDrag(const PointerEventData& data) {
    if (pointer_ == data.pointerId) MoveTo(data.position);
}

void VirtualJoystick::OnPointerUp(const PointerEventData& data) {
    if (pointer_ == data.pointerId) Release();
}

void VirtualJoystick::OnEndDrag(const PointerEventData& data) {
    if (pointer_ == data.pointerId) Release();
}

void VirtualJoystick::MoveTo(Vector2 screen) {
    auto* base = dynamic_cast<RectTransform*>(&transform());
    if (!base) return;
    auto local = base->ScreenToLocalPoint(screen);
    if (!local) return;
    Rect r = base->rect();
    Vector2 centre{r.x + r.width / 2, r.y + r.height / 2};
    float range = std::max(0.0f, movementRange);
    // Each axis is clamped by itself, so the reach is a square: with a range of 100, a point at
    // (150, -40) gives (100, -40), which Analog reports as 1 and -0.4.
    offset_ = {Mathf::Clamp(local->x - centre.x, -range, range),
               Mathf::Clamp(local->y - centre.y, -range, range)};
    Publish();
}

void VirtualJoystick::Release() {
    pointer_.reset();
    dragged_ = false;
    offset_ = {};
    Publish();
}

void VirtualJoystick::Publish() {
    if (RectTransform* k = Knob(); k && knobRestKnown_) k->anchoredPosition = knobRest_ + offset_;
    Input::SetVirtualAxis(horizontalAxisName, Horizontal());
    Input::SetVirtualAxis(verticalAxisName, Vertical());
}

}  // namespace engine
