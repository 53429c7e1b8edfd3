/*
 * Turns generated PNG files back into pixels and lays them out on one sheet of fixed width and
 * computed height. Each file whose path ends in .png is decoded, enlarged by a whole factor and
 * kept in a list. One pass over that list fixes the positions and the sheet height, and a second
 * draws the pictures over a checkered ground. Both passes use the same order, so position i
 * belongs to picture i.
 */
#include "content/tools/ContactSheet.h"

#include <zlib.h>

#include <algorithm>
#include <stdexcept>

#include "content/tools/Drawing.h"

namespace vexmoor::content {
namespace {

constexpr int kSheetWidth = 1280;
constexpr int kGap = 6;
constexpr int kSpriteScale = 2;
constexpr int kSmallSpriteScale = 3;  // 16-pixel pictures get a little more room
constexpr int kChecker = 8;

// Reads back the PNGs the tool itself wrote: one IDAT, no filters, RGBA.
Image DecodeOwnPng(const std::vector<std::uint8_t>& png) {
    auto be32 = [&](size_t at) {
        return static_cast<std::uint32_t>(png[at]) << 24 | static_cast<std::uint32_t>(png[at + 1]) << 16 |
               static_cast<std::uint32_t>(png[at + 2]) << 8 | png[at + 3];
    };
    // The 8-byte signature and the length and type of the IHDR chunk come first, so the width
    // starts at byte 16.
    int w = static_cast<int>(be32(16)), h = static_cast<int>(be32(20));
    size_t at = 8;
    std::vector<std::uint8_t> packed;
    while (at + 8 <= png.size()) {
        std::uint32_t len = be32(at);
        std::string type(png.begin() + static_cast<long>(at) + 4, png.begin() + static_cast<long>(at) + 8);
        if (type == "IDAT")
            packed.insert(packed.end(), png.begin() + static_cast<long>(at) + 8,
                          png.begin() + static_cast<long>(at + 8 + len));
        // Length, type and checksum take 4 bytes each around the data, hence 12 + len.
        at += 12 + len;
    }
    // Each row has one filter byte before its pixels: 16 pixels take 65 bytes.
    uLongf rawSize = static_cast<uLongf>(h) * (1 + 4 * w);
    std::vector<std::uint8_t> raw(rawSize);
    if (uncompress(raw.data(), &rawSize, packed.data(), static_cast<uLong>(packed.size())) != Z_OK)
        throw std::runtime_error("contact sheet: cannot read back a picture");
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint8_t* p = &raw[static_cast<size_t>(y) * (1 + 4 * w) + 1 + 4 * x];
            img.Set(x, y, {p[0], p[1], p[2], p[3]});
        }
    return img;
}

}  // namespace

Image ContactSheet(const std::vector<GeneratedFile>& files) {
    std::vector<Image> pictures;
    for (const auto& f : files) {
        if (!f.path.ends_with(".png")) continue;
        Image img = DecodeOwnPng(f.bytes);
        bool map = f.path.starts_with("THUMBNAILS/") || f.path.starts_with("DailyLevel/");
        int scale = map ? 1 : img.width <= 16 ? kSmallSpriteScale : kSpriteScale;
        pictures.push_back(Scaled(img, scale));
    }
    // shelf packing, left to right, in file order
    std::vector<std::pair<int, int>> at;
    int x = kGap, y = kGap, shelf = 0;
    for (const auto& p : pictures) {
        // At x = 652 a picture 640 wide would need 1298 pixels, so it opens a new shelf below the
        // tallest picture of the old one.
        if (x + p.width + kGap > kSheetWidth) x = kGap, y += shelf + kGap, shelf = 0;
        at.emplace_back(x, y);
        x += p.width + kGap;
        shelf = std::max(shelf, p.height);
    }
    // The last shelf is still open, so its height is added here. Without pictures the sheet is 12
    // pixels high.
    Image sheet(kSheetWidth, y + shelf + kGap);
    for (int j = 0; j < sheet.height; ++j)
        for (int i = 0; i < sheet.width; ++i) {
            std::uint8_t v = ((i / kChecker + j / kChecker) % 2) ? 58 : 44;
            sheet.Set(i, j, {v, v, static_cast<std::uint8_t>(v + 6), 255});
        }
    for (size_t i = 0; i < pictures.size(); ++i)
        Blit(sheet, pictures[i], at[i].first, at[i].second);
    return sheet;
}

}  // namespace vexmoor::content
