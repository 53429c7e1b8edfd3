#pragma once

namespace engine {
class Scene;
}

namespace vexmoor {

// Every button of the game clicks: the engine's button press runs this, so no screen wires its own.
// The click plays on the UI bus from one source kept across scenes, and only while sound effects are on.
namespace ClickSound {

inline constexpr const char* kClip = "sounds/sfx/ui_click";

// Hands the click to the engine's buttons, sets the game's mix of the music, effects and UI buses and
// places the click's source in the scene being built, unless an earlier scene of this run placed it.
// Each scene builder of the game calls it.
void Install(engine::Scene& scene);
// Silent where no game scene placed the source (an engine without the game).
void Play();

}  // namespace ClickSound
}  // namespace vexmoor
