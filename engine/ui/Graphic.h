#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// A visible UI element (Image, Text): it has a colour and may catch pointer events.
class Graphic : public Component {
public:
    Color color = Color::white();
    bool raycastTarget = true;  // whether a press on it reaches the event system
};

}  // namespace engine
