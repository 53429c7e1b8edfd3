#pragma once
#include <memory>

#include "engine/core/Math.h"
#include "engine/render/Renderer.h"

struct SDL_Window;

namespace engine {

// The renderer over SDL_Renderer: on a window's GPU renderer, or on a software surface for headless runs.
// Both draw with the same code, so a headless screenshot shows what the window shows.
std::unique_ptr<Renderer> CreateSdlWindowRenderer(SDL_Window* window);
std::unique_ptr<Renderer> CreateSdlSoftwareRenderer(Vector2Int size);

}  // namespace engine
