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
        PointerDown,  // mouse button or a finger; pointerId 0 is the mouse
        PointerMove,
        PointerUp,
        Back,  // Escape on desktop, the back key on Android
        Quit,
        FocusLost,
        FocusGained,
        Paused,  // the app went to the background
        Resumed,
        Resized,
        TextInput,    // typed text, UTF-8 in `text`
        Fullscreen,   // the window now fills the screen, or no longer does (`fullscreen`)
        TextEditing,  // an input method's unfinished text in `text` (empty when it is done), its caret in
                      // `cursor`
    };
    Type type;
    KeyCode key = KeyCode::None;
    int pointerId = 0;
    Vector2 position;         // screen pixels, origin top-left
    Vector2Int size;          // Resized: the new output size in pixels
    std::string text;         // TextInput: what was typed (after the keyboard layout and any input method)
    int cursor = 0;           // TextEditing: characters of `text` before the input method's caret
    bool fullscreen = false;  // Fullscreen: the window's new state
    bool command = false;     // KeyDown/KeyUp: Ctrl (Cmd on a Mac) was held, as in Ctrl+V
};

}  // namespace engine
