#pragma once

namespace engine {
class Scene;
}

namespace vexmoor {

// The start-up scene "Menu". For now the title and a play button; the main menu replaces it.
void BuildMenuScene(engine::Scene& scene);

}  // namespace vexmoor
