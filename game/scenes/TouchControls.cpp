/*
 * Turns touches into tank steering. The stick zone moves the joystick's base under the press and
 * then relays the rest of the gesture to it, while a d-pad button calls the match controller
 * directly: press starts a move, release stops it. Both check their target on each event, so
 * without one the event does nothing. The toast panel stands apart and only times its own hiding.
 */
#include "game/scenes/TouchControls.h"

#include "engine/core/Routine.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/VirtualJoystick.h"
#include "game/match/GameManager.h"

namespace vexmoor {

void FloatingJoystickZone::OnPointerDown(const engine::PointerEventData& data) {
    engine::VirtualJoystick* stick = joystick.get();
    // A second finger landing while the stick is held is ignored; otherwise the base would jump
    // away from the first thumb.
    if (!stick || stick->isPressed()) return;
    auto* zone = dynamic_cast<engine::RectTransform*>(&transform());
    auto* base = dynamic_cast<engine::RectTransform*>(&stick->transform());
    if (zone && base) {
        if (auto local = zone->ScreenToLocalPoint(data.position)) {
            const engine::Rect r = zone->rect();
            // Measured from the zone's centre, whatever its pivot: with r.x = 0 and r.width = 400,
            // a local x of 100 gives 100 - 200 = -100.
            base->anchoredPosition = {local->x - (r.x + r.width / 2), local->y - (r.y + r.height / 2)};
            base->SyncLayout();
        }
    }
    // Handed on last, so the stick receives the press with its base already moved.
    stick->OnPointerDown(data);
}

void FloatingJoystickZone::OnBeginDrag(const engine::PointerEventData& data) {
    if (joystick) joystick->OnBeginDrag(data);
}

void FloatingJoystickZone::OnDrag(const engine::PointerEventData& data) {
    if (joystick) joystick->OnDrag(data);
}

void FloatingJoystickZone::OnEndDrag(const engine::PointerEventData& data) {
    if (joystick) joystick->OnEndDrag(data);
}

void FloatingJoystickZone::OnPointerUp(const engine::PointerEventData& data) {
    engine::VirtualJoystick* stick = joystick.get();
    if (!stick) return;
    stick->OnPointerUp(data);
    if (auto* base = dynamic_cast<engine::RectTransform*>(&stick->transform())) {
        base->anchoredPosition = restPosition;
        base->SyncLayout();
    }
}

void DirectionButton::OnPointerDown(const engine::PointerEventData&) {
    GameManager* match = GameManager::instance.get();
    if (!match) return;
    switch (direction) {
        case TargetDirection::Left:
            match->MoveLeft();
            break;
        case TargetDirection::Right:
            match->MoveRight();
            break;
        case TargetDirection::Up:
            match->MoveUp();
            break;
        case TargetDirection::Down:
            match->MoveDown();
            break;
        default:
            break;
    }
}

void DirectionButton::OnPointerUp(const engine::PointerEventData&) {
    if (GameManager* match = GameManager::instance.get()) match->StopMove();
}

void ToastPanel::OnEnable() { StartCoroutine(HideLater()); }

engine::Routine ToastPanel::HideLater() {
    co_await engine::WaitForSecondsRealtime{kShowSeconds};
    gameObject().SetActive(false);
}

}  // namespace vexmoor
