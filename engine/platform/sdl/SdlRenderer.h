#pragma once
#include <memory>

#include "engine/core/Math.h"
#include "engine/render/Renderer.h"

struct SDL_Window;

namespace engine {

// The renderer over SDL_Renderer: on a window's GPU renderer, or on a software surface for headless runs.
// Both draw with the same code, so a headless screenshot shows what the window shows. Null (and a logged
// error) when SDL cannot make one.

// The window's accelerated renderer (software if there is none), without vsync.
std::unique_ptr<Renderer> CreateSdlWindowRenderer(SDL_Window* window);
// An offscreen picture of the given size; needs no display and no video driver.
std::unique_ptr<Renderer> CreateSdlSoftwareRenderer(Vector2Int size);

}  // namespace engine
