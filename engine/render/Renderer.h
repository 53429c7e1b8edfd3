#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// The drawing area of a target: the whole of it, or a centred full-width band when the target is narrower
// than the minimum aspect (a portrait window), with bars above and below. A minimum of 0 takes the whole.
inline RectInt LetterboxBand(Vector2Int full, float minAspect) {
    if (minAspect <= 0 || full.y <= 0 || static_cast<float>(full.x) >= minAspect * static_cast<float>(full.y))
        return {0, 0, full.x, full.y};
    const int height = std::max(1, static_cast<int>(std::lround(static_cast<float>(full.x) / minAspect)));
    return {0, (full.y - height) / 2, full.x, height};
}

// A picture in the renderer's memory. Owned through shared_ptr by the sprites that use it.
class Texture {
public:
    virtual ~Texture() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
};

// A TrueType font at one pixel size.
class Font {
public:
    virtual ~Font() = default;
    virtual int pixelSize() const = 0;
    virtual int lineHeight() const = 0;
};

// The drawing interface the engine's render passes use. Coordinates are output pixels, origin top-left,
// y down; angles are degrees clockwise on screen. The SDL GPU renderer and the headless software
// renderer implement it with the same drawing code.
class Renderer {
public:
    virtual ~Renderer() = default;

    // The drawing area's size in pixels. Normally the whole output; narrower than the minimum aspect (a
    // portrait window), a centred full-width band with bars above and below, so a landscape layout keeps its
    // shape instead of being cut at the sides.
    virtual Vector2Int outputSize() const = 0;
    virtual Vector2 viewOrigin() const { return {}; }  // the drawing area's top-left in output pixels
    virtual void SetMinimumAspect(float /*widthOverHeight*/) {}  // 0 (the default) uses the whole output

    // Null (and a logged error) when the file is missing or not an image.
    virtual std::shared_ptr<Texture> LoadTexture(const std::string& path) = 0;
    virtual std::shared_ptr<Texture> CreateTexture(int width, int height,
                                                   const std::vector<std::uint8_t>& rgba) = 0;
    virtual std::shared_ptr<Font> LoadFont(const std::string& path, int pixelSize) = 0;
    // White text on transparent, to be tinted when drawn; wraps at wrapWidth pixels when > 0.
    virtual std::shared_ptr<Texture> RenderText(Font& font, const std::string& utf8, int wrapWidth) = 0;
    virtual Vector2Int MeasureText(Font& font, const std::string& utf8) = 0;

    virtual void Clear(Color color) = 0;
    // Draws src (texture pixels; an empty rect means the whole texture) into dst, rotated about pivot
    // (pixels from dst's top-left), tinted. Unrotated edges land on whole pixels, so tiles meet seamlessly.
    virtual void DrawTexture(const Texture& texture, RectInt src, Rect dst, float angleDegrees, Vector2 pivot,
                             bool flipX, bool flipY, Color tint) = 0;
    virtual void FillRect(Rect dst, Color color) = 0;
    // Limits drawing to a pixel rectangle (an empty one draws nothing); nullopt lifts the limit.
    virtual void SetClip(std::optional<RectInt> clip) = 0;

    // The current frame as RGBA rows, top row first.
    virtual std::vector<std::uint8_t> ReadPixels() = 0;
    virtual bool SavePNG(const std::string& path) = 0;  // creates missing parent folders

    // Shows the finished frame on a window; nothing to do for an offscreen target.
    virtual void Present() {}
};

// A renderer over a target of FullSize() pixels that draws in its LetterboxBand.
class LetterboxedRenderer : public Renderer {
public:
    Vector2Int outputSize() const override {
        const RectInt view = View();
        return {view.width, view.height};
    }
    Vector2 viewOrigin() const override {
        const RectInt view = View();
        return {static_cast<float>(view.x), static_cast<float>(view.y)};
    }
    void SetMinimumAspect(float widthOverHeight) override { minAspect_ = widthOverHeight; }

protected:
    virtual Vector2Int FullSize() const = 0;  // the whole target, bars included
    RectInt View() const { return LetterboxBand(FullSize(), minAspect_); }

private:
    float minAspect_ = 0;  // width / height; 0 draws on the whole target
};

}  // namespace engine
