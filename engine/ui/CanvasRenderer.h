#pragma once
#include <vector>

namespace engine {

class Renderer;
class Scene;

// Draws the UI canvases of the scenes over whatever is already in the renderer: canvases by sortingOrder,
// each in hierarchy order. It is the render system's overlay pass.
void DrawCanvases(Renderer& renderer, const std::vector<Scene*>& scenes);

}  // namespace engine
