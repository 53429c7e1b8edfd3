#pragma once
#include <cmath>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/EventHandlers.h"

namespace engine {

class RectTransform;

// An on-screen stick: the base image this sits on and a knob child. A pointer pressed on the base and
// dragged moves the knob up to movementRange along each axis; the offset is published as two virtual
// axes (Input::GetAxis) until the pointer lets go, when the knob snaps back. The first pointer to press
// owns the stick; others (a finger on the fire button) are independent.
class VirtualJoystick : public Component,
                        public IPointerDownHandler,
                        public IPointerUpHandler,
                        public IBeginDragHandler,
                        public IDragHandler,
                        public IEndDragHandler {
public:
    enum class AxisOutput {
        Analog,  // the offset over movementRange, in [-1, 1]
        Sign,    // -1, 0 or +1: the sign of the offset
    };

    Ref<RectTransform> knob;    // null: the first child
    float movementRange = 100;  // the base's local units (canvas units when unscaled)
    std::string horizontalAxisName = "Horizontal";
    std::string verticalAxisName = "Vertical";
    AxisOutput axisOutput = AxisOutput::Analog;

    float Horizontal() const { return Output(offset_.x); }
    float Vertical() const { return Output(offset_.y); }
    Vector2 knobOffset() const { return offset_; }  // from the base's centre, clamped to the range
    float DeltaX() const { return std::abs(offset_.x); }
    float DeltaY() const { return std::abs(offset_.y); }
    bool isPressed() const { return pointer_.has_value(); }
    bool isDown() const { return pointer_.has_value() && !dragged_; }  // pressed and not yet dragged
    bool isDragged() const { return dragged_; }

    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;
    void OnBeginDrag(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;
    void OnEndDrag(const PointerEventData& data) override;
    void OnDisable() override { Release(); }
    void OnApplicationPause(bool paused) override {
        if (paused) Release();
    }

private:
    float Output(float offset) const;
    RectTransform* Knob() const;
    void MoveTo(Vector2 screen);
    void Release();
    void Publish();

    std::optional<int> pointer_;
    bool dragged_ = false;
    Vector2 offset_;
    Vector2 knobRest_;
    bool knobRestKnown_ = false;
};

}  // namespace engine
