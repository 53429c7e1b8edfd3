#pragma once

namespace engine {
class Scene;
}

namespace vexmoor {

inline constexpr const char* kLevelEditorSceneName = "LevelEditor";

// The developers' level editor screen (`vexmoor --editor`): the grid, the tile palette, the counts, the
// spawn order, the id and the save, play and clear buttons.
void BuildLevelEditorScene(engine::Scene& scene);

}  // namespace vexmoor
