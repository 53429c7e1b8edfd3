#pragma once
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Font;
class Texture;

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// A UI text drawn with a TrueType font under resources/fonts.
class Text : public Graphic {
public:
    std::string text;
    std::string font = "fonts/DejaVuSans.ttf";  // resource path
    int fontSize = 40;                          // canvas units
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool wrap = true;  // wrap at the rectangle's width
    // A text field's caret: a bar after this many characters of `text`, in the text's colour; -1 hides it.
    int caretIndex = -1;
    // Set while a text field edits it: a one-line text wider than its rectangle then scrolls to keep the
    // caret in view; otherwise such a text shows its start. Either way it is clipped by its field.
    bool editing = false;

    // The rendered picture is kept until the text, font, pixel size or wrap width changes; the colour is a
    // tint at draw time and needs no new picture.
    void Draw(Renderer& renderer, float groupAlpha) override;
    std::unique_ptr<Component> Clone() const override { return std::make_unique<Text>(*this); }

private:
    bool LoadFont(Renderer& renderer, const std::string& path, int pixelSize);
    // `textX` is where the text's first character starts, in local units.
    void DrawCaret(Renderer& renderer, Color tint, float textX, int pixelSize);
    // Local units from the text's start to the caret.
    float CaretOffset(Renderer& renderer, Vector2 scale);

    struct Rendered {
        std::string text;
        std::string font;
        int pixelSize = 0;
        int wrapWidth = 0;
        bool operator==(const Rendered&) const = default;
    };
    Rendered renderedKey_;
    std::shared_ptr<Font> loadedFont_;
    std::string loadedFontPath_;
    int loadedFontSize_ = 0;
    std::shared_ptr<Texture> texture_;
    bool rendered_ = false;
    float scroll_ = 0;  // local units of an edited one-line text scrolled out on the left
};

}  // namespace engine
