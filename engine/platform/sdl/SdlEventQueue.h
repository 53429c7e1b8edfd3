#pragma once
#include <string>

#include "engine/core/Math.h"
#include "engine/input/KeyCode.h"

namespace engine::sdl_queue {

// Puts events on SDL's own queue as the system would, so a test drives a window's event path (SDL's queue,
// then the platform's translation) without a display or a keyboard. Each returns false when SDL refused.

bool PushKey(KeyCode key, bool down, bool command = false, bool alt = false);  // command: Ctrl held
bool PushText(const std::string& utf8);                     // split into SDL's text-event size
bool PushComposition(const std::string& utf8, int cursor);  // an input method's unfinished text
bool PushMouseButton(Vector2 windowPoint, bool down);       // the left button, in window coordinates

enum class WindowChange { FocusLost, FocusGained, Minimized, Restored, Hidden, Shown };
bool PushWindowChange(WindowChange change);

enum class AppChange { WillEnterBackground, DidEnterBackground, WillEnterForeground, DidEnterForeground };
bool PushAppChange(AppChange change);

}  // namespace engine::sdl_queue
