#pragma once
#include <string>

#include "engine/core/Math.h"
#include "engine/input/KeyCode.h"

namespace engine {

// One thing that happened outside the game since the last frame, from the platform or a script.
struct InputEvent {
    enum class Type {
        KeyDown,
        KeyUp,
        PointerDown,   // mouse button or a finger; pointerId 0 is the mouse
        PointerMove,
        PointerUp,
        Back,          // Escape on desktop, the back key on Android
        Quit,
        FocusLost,
        FocusGained,
        Paused,        // the app went to the background
        Resumed,
        Resized,
    };
    Type type;
    KeyCode key = KeyCode::None;
    int pointerId = 0;
    Vector2 position;  // screen pixels, origin top-left
    Vector2Int size;   // Resized: the new output size in pixels
};

}  // namespace engine
