/*
 * Draws a string as one textured rectangle, rendering the texture again only when the text, font
 * or pixel size differs from the last draw. Draw is const, so this cache lives in mutable members.
 */
#include "engine/render/TextRenderer.h"

#include "engine/core/Application.h"
#include "engine/render/Renderer.h"
#include "engine/render/WorldDrawing.h"

namespace engine {

std::unique_ptr<Component> TextRenderer::Clone() const { return std::make_unique<TextRenderer>(*this); }

bool TextRenderer::Draw(Renderer& renderer, const CameraView& view) const {
    if (text.empty() || color.a <= 0 || characterSize <= 0 || fontPixels <= 0) return false;
    if (!rendered_ || renderedText_ != text || renderedFont_ != font || renderedPixels_ != fontPixels) {
        // A new text alone reuses the loaded font, but a font that failed to load is tried again.
        if (!loadedFont_ || renderedFont_ != font || renderedPixels_ != fontPixels)
            loadedFont_ = renderer.LoadFont(Application::ResourcePath(font), fontPixels);
        texture_ = loadedFont_ ? renderer.RenderText(*loadedFont_, text, 0) : nullptr;
        lineHeight_ = loadedFont_ ? loadedFont_->lineHeight() : 0;
        renderedText_ = text;
        renderedFont_ = font;
        renderedPixels_ = fontPixels;
        rendered_ = true;  // a failed load is not retried every frame
    }
    if (!texture_ || lineHeight_ <= 0) return false;
    // One line height in pixels becomes characterSize world units: at line height 40 and
    // characterSize 1, a 200 pixel wide texture spans 5 units.
    const float unitsPerPixel = characterSize / static_cast<float>(lineHeight_);
    const float w = static_cast<float>(texture_->width()) * unitsPerPixel;
    const float h = static_cast<float>(texture_->height()) * unitsPerPixel;
    return DrawLocalRect(renderer, view, ObjectPlacement::Of(transform()), {-w / 2, -h / 2, w, h}, *texture_,
                         {0, 0, texture_->width(), texture_->height()}, false, false, color);
}

}  // namespace engine
