#pragma once
#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/InputEvent.h"
#include "engine/input/KeyCode.h"

namespace engine {

// A finger on the screen (or the mouse, as pointer 0, while a button is held).
struct Touch {
    enum class Phase { Began, Moved, Stationary, Ended };
    int fingerId = 0;
    Vector2 position;  // screen pixels, origin top-left
    Phase phase = Phase::Began;
};

// Keyboard, axes, pointer and touches as of the current frame. The engine feeds it the frame's events
// before any script runs.
class Input {
public:
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);  // pressed this frame
    static bool GetKeyUp(KeyCode key);
    // The UI took this frame's press of the key (Escape that cancelled an edit): scripts no longer see it.
    static void UseKeyDown(KeyCode key);

    // "Horizontal" and "Vertical": arrows and WASD, -1, 0 or 1, plus any virtual axis of the same name
    // (an on-screen joystick), clamped to [-1, 1]. Unknown names read 0.
    static float GetAxis(std::string_view axis);
    static float GetAxisRaw(std::string_view axis) { return GetAxis(axis); }
    static void SetVirtualAxis(const std::string& axis, float value);
    static void SetVirtualButton(const std::string& button, bool down);
    static bool GetButton(std::string_view button);  // virtual buttons; "Fire" also reads Space

    static Vector2 mousePosition() { return mouse_; }
    static bool GetMouseButton() { return mouseDown_; }
    static const std::vector<Touch>& touches() { return touches_; }
    static int touchCount() { return static_cast<int>(touches_.size()); }

    static void BeginFrame(const std::vector<InputEvent>& events);
    static void Reset();

private:
    static constexpr std::size_t kKeys = static_cast<std::size_t>(KeyCode::Count);
    static inline std::array<bool, kKeys> held_{};
    static inline std::array<bool, kKeys> down_{};
    static inline std::array<bool, kKeys> up_{};
    static inline std::map<std::string, float, std::less<>> virtualAxes_;
    static inline std::map<std::string, bool, std::less<>> virtualButtons_;
    static inline Vector2 mouse_;
    static inline bool mouseDown_ = false;
    static inline std::vector<Touch> touches_;
};

}  // namespace engine
