#pragma once
#include <functional>

#include "engine/ui/Selectable.h"
#include "engine/ui/Signal.h"

namespace engine {

// A control that fires onClick when pressed and released over it while interactable.
class Button : public Selectable, public IPointerClickHandler {
public:
    Signal<> onClick;

    // Runs before onClick on every press of every button: the game's one place for click feedback. Kept
    // by the running engine, so each engine starts without it; no engine running throws std::logic_error.
    [[nodiscard]] static std::function<void(Button&)>& onAnyPress();

    void OnPointerClick(const PointerEventData& data) override;
    // Fires onClick as a click would: only while active and interactable. False when it could not.
    bool Press();
};

}  // namespace engine
