#pragma once

namespace engine {
class Scene;
}

namespace vexmoor {

// The start-up scene "Menu": the sliding-panel main menu, or the classic one with its separate settings
// screen and level list when the settings file's "menu_variant" says "classic".
void BuildMenuScene(engine::Scene& scene);

}  // namespace vexmoor
