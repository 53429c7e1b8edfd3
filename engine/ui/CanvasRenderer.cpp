/*
 * Draws the collected canvas elements in order, after settling the layout for the renderer's
 * current output size, and changes the renderer's clip only when it differs from the previous
 * element's.
 */
#include "engine/ui/CanvasRenderer.h"

#include <cmath>
#include <optional>

#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasElements.h"
#include "engine/ui/Graphic.h"

namespace engine {
namespace {
// Rounds outwards so that partly covered edge pixels stay visible: x 10.4 to 30.6 becomes 10 to
// 31, a width of 21.
RectInt PixelRect(Rect r) {
    int x0 = static_cast<int>(std::floor(r.x)), y0 = static_cast<int>(std::floor(r.y));
    int x1 = static_cast<int>(std::ceil(r.xMax())), y1 = static_cast<int>(std::ceil(r.yMax()));
    return {x0, y0, x1 - x0, y1 - y0};
}
}  // namespace

void DrawCanvases(Renderer& renderer, const std::vector<Scene*>& scenes) {
    Canvas::SetScreenSize(renderer.outputSize());
    SyncCanvasLayout(scenes);  // tweens and scripts moved things since the UI events were handled
    std::optional<RectInt> clip;
    for (const CanvasElement& e : CollectCanvasElements(scenes)) {
        std::optional<RectInt> wanted;
        if (e.clip) wanted = PixelRect(*e.clip);
        if (wanted != clip) renderer.SetClip(clip = wanted);
        e.graphic->Draw(renderer, e.alpha);
    }
    // Leaves no clip behind for whatever is drawn next.
    if (clip) renderer.SetClip(std::nullopt);
}

}  // namespace engine
