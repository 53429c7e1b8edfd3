#pragma once
#include <optional>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Canvas;
class Graphic;
class Scene;

// One graphic to draw (and to test pointers against), with what its parents do to it.
struct CanvasElement {
    Graphic* graphic = nullptr;
    std::optional<Rect> clip;    // screen pixels; set under a mask or a scroll view's viewport
    float alpha = 1.0f;          // the canvas groups' combined alpha
    bool blocksRaycasts = true;  // false when a canvas group above lets pointers through
};

// Active root canvases of the scenes, lowest sortingOrder first; ties keep scene and creation order.
std::vector<Canvas*> RootCanvases(const std::vector<Scene*>& scenes);

// Every enabled graphic of the active objects under the root canvases, in draw order: canvases by
// sortingOrder, then parents before children, siblings in order. The last one is the topmost.
std::vector<CanvasElement> CollectCanvasElements(const std::vector<Scene*>& scenes);

// Applies the grid layouts, then writes every rect transform's settled position back into it (see
// RectTransform::SyncLayout).
void SyncCanvasLayout(const std::vector<Scene*>& scenes);

}  // namespace engine
