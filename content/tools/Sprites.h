#pragma once
#include <string>
#include <vector>

#include "content/tools/Image.h"

namespace vexmoor::content {

struct NamedImage {
    std::string path;  // relative to resources/, e.g. "sprites/tiles/brick.png"
    Image image;
};

// An animation is a run of numbered frames "<name>_0.png", "<name>_1.png", ... under sprites/.
struct SpriteAnimation {
    std::string name;  // e.g. "fx/explosion"
    int frames = 0;
    double fps = 0;
    bool loop = false;
};

struct ArtSet {
    std::vector<NamedImage> images;
    std::vector<SpriteAnimation> animations;
};

struct ArtSources {
    std::string palette;  // content/art/palette.txt
    std::string glyphs;   // content/art/glyphs.txt
    std::string emblems;  // content/art/emblems.txt
};

// Every sprite the scenes use, drawn in one style: 16 x 16 pixel cells, the fixed palette, a
// one-pixel dark outline around every shape.
ArtSet BuildSprites(const ArtSources& sources);

inline constexpr int kCellPixels = 16;

}  // namespace vexmoor::content
