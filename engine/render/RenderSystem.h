#pragma once
#include <vector>

namespace engine {

class Renderer;
class Scene;

// Draws the loaded scenes: the world through its camera, then every UI canvas on top.
class RenderSystem {
public:
    void Render(Renderer& renderer, const std::vector<Scene*>& scenes);
};

}  // namespace engine
