#pragma once
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/InputEvent.h"

namespace engine {

class EventSystem;

// Routes the frame's pointer, touch and back-key events to the UI of the loaded scenes.
class UISystem {
public:
    UISystem();
    ~UISystem();

    // Once a frame before Update: settles the layout for this screen size, then handles the events.
    void Process(const std::vector<InputEvent>& events, Vector2Int screenSize);
    EventSystem& eventSystem() { return *events_; }

private:
    std::unique_ptr<EventSystem> events_;
};

}  // namespace engine
