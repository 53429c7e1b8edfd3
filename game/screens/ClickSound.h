#pragma once

namespace engine {
class Engine;
}

namespace vexmoor {

// Every button of the game clicks: the engine's button press runs this, so no screen wires its own.
// The click plays on the UI bus from one long-lived source, and only while sound effects are on.
namespace ClickSound {

inline constexpr const char* kClip = "sounds/sfx/ui_click";

// Hands the click to the engine's buttons and sets the game's mix of the music, effects and UI buses.
// Safe to call again (each scene builder does, so a scene built alone clicks too).
void Install(engine::Engine& engine);
void Play();

}  // namespace ClickSound
}  // namespace vexmoor
