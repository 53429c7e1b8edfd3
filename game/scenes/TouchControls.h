#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/EventHandlers.h"
#include "game/combat/TargetDirection.h"

namespace engine {
class VirtualJoystick;
}

namespace vexmoor {

// The left thumb's area: a press anywhere in it brings the joystick under the thumb and hands it the
// press, so the stick is wherever the thumb lands; on release the stick goes back to its resting place.
// A mouse works the same way (pointer 0).
class FloatingJoystickZone : public engine::Component,
                             public engine::IPointerDownHandler,
                             public engine::IPointerUpHandler,
                             public engine::IBeginDragHandler,
                             public engine::IDragHandler,
                             public engine::IEndDragHandler {
public:
    engine::Ref<engine::VirtualJoystick> joystick;
    engine::Vector2 restPosition;  // the stick's anchored position while no thumb is down

    void OnPointerDown(const engine::PointerEventData& data) override;
    void OnPointerUp(const engine::PointerEventData& data) override;
    void OnBeginDrag(const engine::PointerEventData& data) override;
    void OnDrag(const engine::PointerEventData& data) override;
    void OnEndDrag(const engine::PointerEventData& data) override;
};

// One of the d-pad's four buttons: held down it steers the player's tank that way.
class DirectionButton : public engine::Component,
                        public engine::IPointerDownHandler,
                        public engine::IPointerUpHandler {
public:
    TargetDirection direction = TargetDirection::Up;

    void OnPointerDown(const engine::PointerEventData& data) override;
    void OnPointerUp(const engine::PointerEventData& data) override;
};

// The toast panel hides itself a moment after it is shown.
class ToastPanel : public engine::Component {
public:
    static constexpr float kShowSeconds = 2.0f;  // real time: a toast also goes away while paused
    void OnEnable() override;

private:
    engine::Routine HideLater();
};

}  // namespace vexmoor
