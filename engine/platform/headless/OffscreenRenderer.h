#pragma once
#include <memory>

#include "engine/core/Math.h"
#include "engine/render/Renderer.h"

namespace engine {

// The renderer headless runs draw with. A build with the SDL backend installs SDL's software renderer, the
// same drawing code as the window, so a headless screenshot shows what the window shows. A build without
// it (VEXMOOR_GUI=OFF) gets the size-only renderer.
using OffscreenRendererFactory = std::unique_ptr<Renderer> (*)(Vector2Int size);
void InstallOffscreenRenderer(OffscreenRendererFactory factory);
std::unique_ptr<Renderer> CreateOffscreenRenderer(Vector2Int size);

// Knows the sizes of what it is given and draws nothing: a PNG's size comes from its header, a text's from
// a fixed advance per character. Layout, sprites and sprite sheets come out as in the drawing renderers;
// reading the frame gives a blank picture and a screenshot is refused with a logged error.
std::unique_ptr<Renderer> CreateSizeOnlyRenderer(Vector2Int size);

}  // namespace engine
