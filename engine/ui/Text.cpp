/*
 * Draws a string as a texture, with an optional caret bar on top. Draw builds a key from the
 * settings that shape the picture, renders again only when the key differs, then places the result
 * by alignment and scroll. Layout is in local units while fonts and textures are in pixels, so
 * screenScale converts between them throughout.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/render/Renderer.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {
// Both helpers rely on the order of TextAnchor, three columns to a row: LowerCenter is 7, which
// gives column 1 and row 2.
int Column(TextAnchor a) { return static_cast<int>(a) % 3; }  // 0 left, 1 centre, 2 right
int Row(TextAnchor a) { return static_cast<int>(a) / 3; }     // 0 upper, 1 middle, 2 lower
constexpr float kCaretWidthPixels = 2;
}  // namespace

bool Text::LoadFont(Renderer& renderer, const std::string& path, int pixelSize) {
    // A null font from an earlier failure also gets here, so each call tries that load again; Draw
    // limits this through rendered_.
    if (!loadedFont_ || loadedFontPath_ != path || loadedFontSize_ != pixelSize) {
        loadedFont_ = renderer.LoadFont(Application::ResourcePath(path), pixelSize);
        loadedFontPath_ = path;
        loadedFontSize_ = pixelSize;
    }
    return loadedFont_ != nullptr;
}

void Text::Draw(Renderer& renderer, float groupAlpha) {
    const RectTransform* rt = rectTransform();
    if (!rt || (text.empty() && caretIndex < 0)) return;
    Color tint = DrawColor(groupAlpha);
    if (tint.a <= 0) return;

    Vector2 scale = rt->screenScale();
    Rect area = rt->rect();
    // The font size already includes the screen scale: fontSize 40 at scale 1.5 renders at 60
    // pixels. A wrapWidth of 0 stands for no wrapping, so resizing an unwrapped text needs no new
    // picture.
    Rendered key{text, font, std::max(1, Mathf::RoundToInt(fontSize * scale.y)),
                 wrap ? std::max(1, Mathf::RoundToInt(area.width * scale.x)) : 0};
    // There is no picture to place, so the caret goes where the alignment would start an empty
    // line.
    if (text.empty()) {
        scroll_ = 0;
        const int col = Column(alignment);
        DrawCaret(renderer, tint,
                  col == 0   ? area.x
                  : col == 1 ? area.x + area.width / 2
                             : area.xMax(),
                  key.pixelSize);
        return;
    }
    if (!rendered_ || !(key == renderedKey_)) {
        texture_ = LoadFont(renderer, key.font, key.pixelSize)
                       ? renderer.RenderText(*loadedFont_, key.text, key.wrapWidth)
                       : nullptr;
        renderedKey_ = key;
        rendered_ = true;  // a failed load is not retried every frame
    }
    if (!texture_ || scale.x <= 0 || scale.y <= 0) return;

    float w = texture_->width() / scale.x, h = texture_->height() / scale.y;  // local units
    int col = Column(alignment), row = Row(alignment);
    float x = col == 0 ? area.x : col == 1 ? area.x + (area.width - w) / 2 : area.xMax() - w;
    if (!wrap && w > area.width) {
        // Too long for its box: the start shows, or while edited the part around the caret.
        if (!editing) {
            scroll_ = 0;
        } else if (caretIndex >= 0) {
            const float caret = CaretOffset(renderer, scale);
            const float room = std::max(0.0f, area.width - kCaretWidthPixels / scale.x);
            // Scroll moves only as far as needed to keep the caret in the room. With room 198 and
            // scroll 0, a caret at 250 gives 52; moving it back to 30 lowers scroll to 30.
            scroll_ = std::clamp(scroll_, std::max(0.0f, caret - room), caret);
        }
        x = area.x - scroll_;
    } else {
        scroll_ = 0;
    }
    // Local y grows upward and the text hangs down from top. For a middle row, a box from -50 with
    // height 100 and a text 40 high give top 20, so the text spans 20 to -20.
    float top = row == 0 ? area.yMax() : row == 1 ? area.y + (area.height + h) / 2 : area.y + h;
    Vector2 topLeft = rt->LocalToScreenPoint({x, top});
    Affine2D m = rt->localToCanvas();
    float angle = -std::atan2(m.b, m.a) * Mathf::Rad2Deg;
    renderer.DrawTexture(
        *texture_, {0, 0, texture_->width(), texture_->height()},
        {topLeft.x, topLeft.y, static_cast<float>(texture_->width()), static_cast<float>(texture_->height())},
        angle, {0, 0}, false, false, tint);
    if (caretIndex >= 0) DrawCaret(renderer, tint, x, key.pixelSize);
}

float Text::CaretOffset(Renderer& renderer, Vector2 scale) {
    if (!loadedFont_ || scale.x <= 0) return 0;
    // The caret sits after the first caretIndex characters (UTF-8 sequences) of the one line.
    std::size_t bytes = 0;
    for (int n = 0; bytes < text.size();) {
        // Bytes of the form 10xxxxxx continue a character and are not counted. For "éa" with
        // caretIndex 1 the loop stops at byte 2, after both bytes of "é". An index past the end
        // measures the whole text.
        if ((static_cast<unsigned char>(text[bytes]) & 0xC0) != 0x80 && n++ == caretIndex) break;
        ++bytes;
    }
    return bytes == 0 ? 0 : renderer.MeasureText(*loadedFont_, text.substr(0, bytes)).x / scale.x;
}

void Text::DrawCaret(Renderer& renderer, Color tint, float textX, int pixelSize) {
    const RectTransform* rt = rectTransform();
    Vector2 scale = rt->screenScale();
    // An empty text reaches this without Draw having loaded the font, and lineHeight() below needs
    // it.
    if (scale.x <= 0 || scale.y <= 0 || !LoadFont(renderer, font, pixelSize)) return;
    const float before = CaretOffset(renderer, scale);
    const float h = loadedFont_->lineHeight() / scale.y;
    Rect area = rt->rect();
    int row = Row(alignment);
    float top = row == 0 ? area.yMax() : row == 1 ? area.y + (area.height + h) / 2 : area.y + h;
    Vector2 topLeft = rt->LocalToScreenPoint({textX + before, top});
    renderer.FillRect({topLeft.x, topLeft.y, kCaretWidthPixels, h * scale.y}, tint);
}

}  // namespace engine
