/*
 * Draws small map pictures from a layout's tile codes: a framed one for a level, and a taller one
 * with a day caption for the daily map. Both picture functions size the image, paint the frame
 * over all of it, and then draw the map inside, so the frame has to come first. The caption is
 * built from a tiny bitmap font.
 */
#include "content/tools/Thumbnails.h"

#include <algorithm>
#include <string>

#include "content/tools/Drawing.h"

namespace vexmoor::content {
namespace {

constexpr int kCellSize = 4;
constexpr int kFrame = 4;
constexpr int kMapPixels = kFieldSize * kCellSize;
constexpr int kBandHeight = 16;

// 3 x 5 letters for the day band.
const char* Glyph(char c) {
    // The strings hold five rows of three pixels, top row first. A character without a case, such
    // as the space, is blank but still takes its width in DrawText.
    switch (c) {
        case '0':
            return "111101101101111";
        case '1':
            return "010110010010111";
        case '2':
            return "111001111100111";
        case '3':
            return "111001111001111";
        case '4':
            return "101101111001001";
        case '5':
            return "111100111001111";
        case '6':
            return "111100111101111";
        case '7':
            return "111001001010010";
        case '8':
            return "111101111101111";
        case '9':
            return "111101111001111";
        case 'D':
            return "110101101101110";
        case 'A':
            return "010101111101101";
        case 'Y':
            return "101101010010010";
        default:
            return "000000000000000";
    }
}

void DrawText(Image& img, const std::string& text, int x, int y, int scale, Rgba c) {
    for (char ch : text) {
        const char* g = Glyph(ch);
        for (int j = 0; j < 5; ++j)
            for (int i = 0; i < 3; ++i)
                if (g[j * 3 + i] == '1') FillRect(img, x + i * scale, y + j * scale, scale, scale, c);
        // Three glyph columns and one empty column, so at scale 2 letters start 8 pixels apart.
        x += 4 * scale;
    }
}

// Paints the whole cell first and then the details over it. The base takes precedence over
// whatever code the layout holds there.
void DrawCell(Image& img, const Palette& P, int code, int px, int py, bool eagle) {
    auto fill = [&](char c) { FillRect(img, px, py, kCellSize, kCellSize, P[c]); };
    if (eagle) return fill('y');
    switch (static_cast<TileCode>(code)) {
        case TileCode::Brick:
            fill('o');
            FillRect(img, px, py + 3, kCellSize, 1, P['q']);
            img.Set(px + 3, py + 1, P['q']);
            break;
        case TileCode::Steel:
            fill('l');
            img.Set(px, py, P['w']);
            img.Set(px + 3, py + 3, P['m']);
            break;
        case TileCode::Grass:
            fill('g');
            img.Set(px + 1, py + 1, P['h']);
            img.Set(px + 2, py + 3, P['G']);
            break;
        case TileCode::Water:
            fill('c');
            FillRect(img, px + 1, py + 1, 2, 1, P['a']);
            break;
        default:
            fill('f');
    }
}

void DrawMap(Image& img, const Palette& P, const std::array<int, kLayoutCells>& codes, int ox, int oy) {
    for (int e = 0; e < kLayoutCells; ++e) {
        Cell c = CellOfIndex(e);
        bool eagle = std::find(kEagleCells.begin(), kEagleCells.end(), c) != kEagleCells.end();
        // Codes run row by row with the first row at the top of the picture; the Cell from
        // CellOfIndex serves just to recognise the base.
        DrawCell(img, P, codes[e], ox + (e % kFieldSize) * kCellSize, oy + (e / kFieldSize) * kCellSize,
                 eagle);
    }
}

void Frame(Image& img, const Palette& P, char face) {
    FillRect(img, 0, 0, img.width, img.height, P[face]);
    FrameRect(img, 0, 0, img.width, img.height, P['k']);
    // The inner outline lies at pixel 3, directly around the map that starts at pixel 4.
    FrameRect(img, kFrame - 1, kFrame - 1, img.width - 2 * kFrame + 2, img.height - 2 * kFrame + 2, P['k']);
}

}  // namespace

Image LevelThumbnail(const Palette& P, const std::array<int, kLayoutCells>& codes) {
    Image img(kMapPixels + 2 * kFrame, kMapPixels + 2 * kFrame);
    Frame(img, P, 'm');
    DrawMap(img, P, codes, kFrame, kFrame);
    return img;
}

Image DailyPicture(const Palette& P, const std::array<int, kLayoutCells>& codes, int day) {
    Image img(kMapPixels + 2 * kFrame, kMapPixels + 2 * kFrame + kBandHeight - 2);
    Frame(img, P, 'Y');
    // The band is 14 pixels high: 10 for the letters at scale 2, with 2 above and 2 below.
    FillRect(img, kFrame, kFrame, kMapPixels, kBandHeight - 2, P['k']);
    std::string text = "DAY " + std::to_string(day);
    constexpr int kScale = 2;
    // The last letter's gap is taken off so that the text centres: "DAY 7" has 5 characters, 5 * 8
    // - 2 = 38 pixels.
    int width = static_cast<int>(text.size()) * 4 * kScale - kScale;
    DrawText(img, text, (img.width - width) / 2, kFrame + 2, kScale, P['e']);
    // The map starts right under the band, at 4 + 14 = 18 pixels from the top.
    DrawMap(img, P, codes, kFrame, kFrame + kBandHeight - 2);
    return img;
}

}  // namespace vexmoor::content
