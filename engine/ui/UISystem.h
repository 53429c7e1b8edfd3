#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/InputEvent.h"

namespace engine {

// Routes the frame's pointer, touch and back-key events to the UI of the loaded scenes.
class UISystem {
public:
    void Process(const std::vector<InputEvent>& events, Vector2Int screenSize);
};

}  // namespace engine
