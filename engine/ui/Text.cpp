#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/render/Renderer.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {
int Column(TextAnchor a) { return static_cast<int>(a) % 3; }  // 0 left, 1 centre, 2 right
int Row(TextAnchor a) { return static_cast<int>(a) / 3; }     // 0 upper, 1 middle, 2 lower
}  // namespace

void Text::Draw(Renderer& renderer, float groupAlpha) {
    const RectTransform* rt = rectTransform();
    if (!rt || text.empty()) return;
    Color tint = DrawColor(groupAlpha);
    if (tint.a <= 0) return;

    Vector2 scale = rt->screenScale();
    Rect area = rt->rect();
    Rendered key{text, font, std::max(1, Mathf::RoundToInt(fontSize * scale.y)),
                 wrap ? std::max(1, Mathf::RoundToInt(area.width * scale.x)) : 0};
    if (!rendered_ || !(key == renderedKey_)) {
        if (!loadedFont_ || loadedFontPath_ != key.font || loadedFontSize_ != key.pixelSize) {
            loadedFont_ = renderer.LoadFont(Application::ResourcePath(key.font), key.pixelSize);
            loadedFontPath_ = key.font;
            loadedFontSize_ = key.pixelSize;
        }
        texture_ = loadedFont_ ? renderer.RenderText(*loadedFont_, key.text, key.wrapWidth) : nullptr;
        renderedKey_ = key;
        rendered_ = true;  // a failed load is not retried every frame
    }
    if (!texture_ || scale.x <= 0 || scale.y <= 0) return;

    float w = texture_->width() / scale.x, h = texture_->height() / scale.y;  // local units
    int col = Column(alignment), row = Row(alignment);
    float x = col == 0 ? area.x : col == 1 ? area.x + (area.width - w) / 2 : area.xMax() - w;
    float top = row == 0 ? area.yMax() : row == 1 ? area.y + (area.height + h) / 2 : area.y + h;
    Vector2 topLeft = rt->LocalToScreenPoint({x, top});
    Affine2D m = rt->localToCanvas();
    float angle = -std::atan2(m.b, m.a) * Mathf::Rad2Deg;
    renderer.DrawTexture(
        *texture_, {0, 0, texture_->width(), texture_->height()},
        {topLeft.x, topLeft.y, static_cast<float>(texture_->width()), static_cast<float>(texture_->height())},
        angle, {0, 0}, false, false, tint);
}

}  // namespace engine
