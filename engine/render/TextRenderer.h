#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Font;
class Renderer;
class Texture;
struct CameraView;

// A line of text drawn in the world at its object's transform (a number rising over the field), centred
// on the object. Sorted with the sprites by layer, then order.
class TextRenderer : public Component {
public:
    std::string text;
    std::string font = "fonts/DejaVuSans.ttf";  // resource path
    float characterSize = 1.0f;                 // world units from the top of a line to the next
    int fontPixels = 32;                        // the glyphs' rendered size, before the camera scales them
    Color color = Color::white();
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;

    std::unique_ptr<Component> Clone() const override;

    // Returns whether anything was drawn. The rendered picture is kept until the text or font changes.
    bool Draw(Renderer& renderer, const CameraView& view) const;

private:
    mutable std::string renderedText_, renderedFont_;
    mutable int renderedPixels_ = 0;
    mutable std::shared_ptr<Font> loadedFont_;
    mutable std::shared_ptr<Texture> texture_;
    mutable int lineHeight_ = 0;
    mutable bool rendered_ = false;
};

}  // namespace engine
