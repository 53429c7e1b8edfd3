/*
 * Routes pointer clicks and direct calls through Press, which runs the engine's shared hook and
 * then onClick.
 */
#include "engine/ui/Button.h"

#include "engine/core/Engine.h"

namespace engine {

namespace {
struct PressHook {
    std::function<void(Button&)> onAnyPress;
};
}  // namespace

std::function<void(Button&)>& Button::onAnyPress() {
    return Engine::current().attachments().Get<PressHook>().onAnyPress;
}

void Button::OnPointerClick(const PointerEventData&) { Press(); }

bool Button::Press() {
    if (!IsInteractable()) return false;
    // The hook may be unset, and calling an empty std::function would throw.
    if (const auto& feedback = onAnyPress()) feedback(*this);
    onClick.Invoke();
    return true;
}

}  // namespace engine
