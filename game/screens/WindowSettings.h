#pragma once

namespace engine {
class Engine;
}

namespace vexmoor {

// The desktop window's full-screen choice lives in the profile: switching (F11, Alt+Enter) stores it, and
// the next start opens the window the same way. Headless runs and phones have no such choice.
class WindowSettings {
public:
    static void Install(engine::Engine& engine);
};

}  // namespace vexmoor
