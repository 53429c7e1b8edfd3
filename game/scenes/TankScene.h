#pragma once

namespace engine {
class Scene;
}

namespace vexmoor {

inline constexpr const char* kTankSceneName = "TankScene";

// The battle scene "TankScene": the battlefield under its sliding root, the Eagle, the player's spawn
// point, the match controller and the HUD with the touch controls.
void BuildTankScene(engine::Scene& scene);

}  // namespace vexmoor
