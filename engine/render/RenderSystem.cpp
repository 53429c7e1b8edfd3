#include "engine/render/RenderSystem.h"

#include "engine/render/Renderer.h"

namespace engine {
void RenderSystem::Render(Renderer& renderer, const std::vector<Scene*>&) { renderer.Clear(Color::black()); }
}  // namespace engine
