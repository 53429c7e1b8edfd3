#pragma once

namespace engine {
class Engine;
}

namespace vexmoor {

// Everything the game adds to a fresh engine: its scenes in build order, its prefabs and its script
// commands and snapshot sections. The app calls it once, before the start-up scene loads.
void RegisterGame(engine::Engine& engine);

// The level editor's build index (`vexmoor --editor` starts there).
int LevelEditorSceneIndex(engine::Engine& engine);

}  // namespace vexmoor
