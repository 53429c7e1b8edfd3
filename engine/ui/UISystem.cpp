#include "engine/ui/UISystem.h"

namespace engine {
void UISystem::Process(const std::vector<InputEvent>&, Vector2Int) {}
}  // namespace engine
