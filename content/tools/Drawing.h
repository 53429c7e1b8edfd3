#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "content/tools/Image.h"

namespace vexmoor::content {

// Small pixel-art primitives. Every shape is drawn with whole pixels and no blending, so the
// palette stays exact.
void FillRect(Image& img, int x, int y, int w, int h, Rgba c);
void FrameRect(Image& img, int x, int y, int w, int h, Rgba c);
// A disc or ring around the centre (cx, cy) given in pixel-edge coordinates (16, 16 is the middle of 32).
void FillDisc(Image& img, double cx, double cy, double r, Rgba c);
void FillRing(Image& img, double cx, double cy, double inner, double outer, Rgba c);
// Pixels outside the shape that touch it on a side become `c`: a one-pixel outline.
void Outline(Image& img, Rgba c);
// Copies the opaque pixels of `src` with their top-left at (x, y).
void Blit(Image& dst, const Image& src, int x, int y);
Image Scaled(const Image& src, int factor);
// Every pixel of colour `from` becomes `to`.
void Recolour(Image& img, const std::map<char, char>& swaps, const class Palette& palette);
void MirrorLeftToRight(Image& img);

// Named grids of palette characters ("== name [w h] [mirror]" then rows), as in content/art.
class GridBook {
public:
    static GridBook Parse(const std::string& text, int defaultSize);
    Image Draw(const std::string& name, const Palette& palette) const;

private:
    struct Grid {
        int width = 0, height = 0;
        bool mirror = false;
        std::vector<std::string> rows;
    };
    std::map<std::string, Grid> grids_;
};

// A small deterministic generator for ragged edges and sparkles; the same seed, the same picture.
class PixelNoise {
public:
    explicit PixelNoise(std::uint32_t seed) : state_(seed * 2654435761u + 1u) {}
    std::uint32_t Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    double Unit() { return static_cast<double>(Next() % 10000) / 10000.0; }

private:
    std::uint32_t state_;
};

}  // namespace vexmoor::content
