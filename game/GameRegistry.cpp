#include "game/GameRegistry.h"

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"

namespace vexmoor {
namespace {
constexpr const char* kMenuScene = "Menu";

// Placeholder menu until the UI arrives: an empty scene holding the title object.
void BuildMenu(engine::Scene& scene) { scene.CreateGameObject("Title"); }
}  // namespace

void RegisterGame(engine::Engine& engine) { engine.scenes().Register(kMenuScene, BuildMenu); }

}  // namespace vexmoor
