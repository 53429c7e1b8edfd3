#pragma once
#include <array>
#include <functional>

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace vexmoor {

inline constexpr const char* kTankSceneName = "TankScene";

// The battle scene "TankScene": the battlefield under its sliding root, the Eagle, the player's spawn
// point, the match controller and the HUD with the touch controls.
void BuildTankScene(engine::Scene& scene);

class GameManager;

// What a scene built on the battle scene's layout may need to reach again.
struct BattleSceneParts {
    GameManager* manager;
    engine::GameObject* canvas;
    engine::GameObject* joystickZone;  // the floating stick's area
    engine::GameObject* directionPad;
    engine::GameObject* fireButton;
    std::array<engine::GameObject*, 8> reserveCounters;  // icon and text of each kind
};
// Adds the scene's match controller to its object (the battle scene's own, or one that replaces it).
using AddMatchController = std::function<GameManager&(engine::GameObject&)>;
// The battle scene's layout with the given match controller.
BattleSceneParts BuildBattleScene(engine::Scene& scene, const AddMatchController& addController);

}  // namespace vexmoor
