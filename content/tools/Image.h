#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vexmoor::content {

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba&) const = default;
};

// A picture in memory, 8-bit RGBA, origin top-left.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<Rgba> pixels;

    Image() = default;
    Image(int w, int h, Rgba fill = {}) : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    Rgba At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    void Set(int x, int y, Rgba c) {
        if (Contains(x, y)) pixels[static_cast<size_t>(y) * width + x] = c;
    }
};

// The fixed palette, by its one-character names (content/art/palette.txt). '.' is transparent.
class Palette {
public:
    static Palette Parse(const std::string& text);
    Rgba operator[](char name) const;

private:
    std::map<char, Rgba> colours_;
};

// Encodes a PNG (RGBA, one IDAT, zlib at a fixed level); the same image always gives the same bytes.
std::vector<std::uint8_t> EncodePng(const Image& image);

}  // namespace vexmoor::content
