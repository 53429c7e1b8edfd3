#include "engine/ui/Image.h"

#include <cmath>

#include "engine/render/Renderer.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {
// The renderer turns clockwise on screen; canvas angles turn counter-clockwise with y up.
float ScreenAngle(const RectTransform& rt) {
    Affine2D m = rt.localToCanvas();
    return -std::atan2(m.b, m.a) * Mathf::Rad2Deg;
}

Rect FitAspect(Rect area, float aspect) {
    if (area.width / area.height > aspect) {
        float w = area.height * aspect;
        return {area.x + (area.width - w) / 2, area.y, w, area.height};
    }
    float h = area.width / aspect;
    return {area.x, area.y + (area.height - h) / 2, area.width, h};
}
}  // namespace

void Image::Draw(Renderer& renderer, float groupAlpha) {
    const RectTransform* rt = rectTransform();
    if (!rt) return;
    Color tint = DrawColor(groupAlpha);
    if (tint.a <= 0) return;
    std::shared_ptr<const Sprite> picture = activeSprite();
    if (picture && !picture->texture) return;  // a picture that failed to load was reported when loading

    Rect area = rt->rect();  // local units, y up
    if (area.width <= 0 || area.height <= 0) return;
    RectInt src = picture ? picture->rect : RectInt{};
    if (picture && preserveAspect && src.width > 0 && src.height > 0)
        area = FitAspect(area, static_cast<float>(src.width) / static_cast<float>(src.height));
    if (filled) {
        float amount = Mathf::Clamp01(fillAmount);
        if (amount <= 0) return;
        if (fillMethod == FillMethod::Horizontal) {
            area.width *= amount;
            src.width = Mathf::RoundToInt(src.width * amount);
        } else {
            area.height *= amount;  // grows from the bottom: texture rows count from the top
            int rows = Mathf::RoundToInt(src.height * amount);
            src.y += src.height - rows;
            src.height = rows;
        }
    }

    Vector2 scale = rt->screenScale();
    Vector2 topLeft = rt->LocalToScreenPoint({area.x, area.yMax()});
    Rect dst{topLeft.x, topLeft.y, area.width * scale.x, area.height * scale.y};
    if (!picture) {
        renderer.FillRect(dst, tint);  // colour rectangles stay axis-aligned
        return;
    }
    renderer.DrawTexture(*picture->texture, src, dst, ScreenAngle(*rt), {0, 0}, false, false, tint);
}

}  // namespace engine
