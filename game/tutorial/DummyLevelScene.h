#pragma once

namespace engine {
class Scene;
}

namespace vexmoor {

inline constexpr const char* kTutorialSceneName = "DummyLevel";

// The tutorial scene "DummyLevel": the battle scene's layout with the tutorial's controller, its message
// popup, hint arrows, control covers, the side panel and the marked places on the tutorial map.
void BuildDummyLevelScene(engine::Scene& scene);

// Where the menus send a first-time player.
void LoadTutorial();

}  // namespace vexmoor
