#pragma once

namespace engine {
class Scene;
}

namespace vexmoor {

// The tutorial scene "DummyLevel": the battle scene's layout with the tutorial's controller, its message
// popup, hint arrows, control covers, the side panel and the marked places on the tutorial map.
void BuildDummyLevelScene(engine::Scene& scene);

}  // namespace vexmoor
