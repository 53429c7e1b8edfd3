#pragma once

namespace engine {
class Scene;
class Transform;
}  // namespace engine

namespace vexmoor {

class GameManager;

// The battle scene's stage-end and pause screens: the pause button and menu, the level end screen with
// its score card, the revive offer and the checkpoint shop, wired to the match.
void BuildStageEndScreens(engine::Scene& scene, engine::Transform& hud, GameManager& match);

}  // namespace vexmoor
