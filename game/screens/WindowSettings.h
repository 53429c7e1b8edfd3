#pragma once

namespace engine {
class Engine;
}

namespace vexmoor {

// The window's shape and the desktop window's full-screen choice. The full-screen choice lives in the
// profile: switching (F11, Alt+Enter) stores it, and the next start opens the window the same way. Headless
// runs and phones have no such choice.
class WindowSettings {
public:
    // The narrowest shape the battle's layout keeps: the field with the HUD and the controls beside it. A
    // narrower or portrait window shows that shape as a full-width band with bars above and below.
    static constexpr float kMinimumAspect = 16.0f / 9.0f;

    static void Install(engine::Engine& engine);
};

}  // namespace vexmoor
