#pragma once
// Small helpers shared by the render tests: exact colours, textures made in memory, pixel reads, log capture.
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "support/DataFixture.h"

namespace vexmoor::test {

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const Rgba&) const = default;
    engine::Color color() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
    friend std::ostream& operator<<(std::ostream& os, Rgba c) {
        return os << "rgba(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a) << ")";
    }
};

inline constexpr Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kWhite{255, 255, 255, 255}, kBlack{0, 0, 0, 255}, kNavy{0, 0, 128, 255}, kClearPixel{0, 0, 0, 0};

// Whether two colours differ by at most `tolerance` in every channel (blending rounds).
inline bool Near(Rgba a, Rgba b, int tolerance = 2) {
    auto close = [&](int x, int y) { return x - y <= tolerance && y - x <= tolerance; };
    return close(a.r, b.r) && close(a.g, b.g) && close(a.b, b.b) && close(a.a, b.a);
}

// A texture whose pixel (x, y), top row first, is paint(x, y).
inline std::shared_ptr<engine::Texture> PaintTexture(engine::Renderer& renderer, int width, int height,
                                                     const std::function<Rgba(int, int)>& paint) {
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            Rgba c = paint(x, y);
            rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
        }
    return renderer.CreateTexture(width, height, rgba);
}

inline std::shared_ptr<engine::Texture> SolidTexture(engine::Renderer& renderer, int width, int height,
                                                     Rgba c) {
    return PaintTexture(renderer, width, height, [c](int, int) { return c; });
}

// 2×2: red, green on top; blue, white below. Shows every flip and quarter turn apart.
inline std::shared_ptr<engine::Texture> QuadrantTexture(engine::Renderer& renderer) {
    return PaintTexture(renderer, 2, 2, [](int x, int y) {
        return y == 0 ? (x == 0 ? kRed : kGreen) : (x == 0 ? kBlue : kWhite);
    });
}

// One frame's pixels with their width, read once and looked up many times.
struct Frame {
    std::vector<std::uint8_t> rgba;
    int width = 0;

    static Frame Of(engine::Renderer& renderer) { return {renderer.ReadPixels(), renderer.outputSize().x}; }
    Rgba at(int x, int y) const {
        std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
};

}  // namespace vexmoor::test
