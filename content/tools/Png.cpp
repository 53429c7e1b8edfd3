/*
 * Turns an Image into the bytes of a PNG file and reads the palette text that gives one-letter
 * names their colours. EncodePng lays the pixels out as raw rows, packs them with zlib and wraps
 * the result in three chunks. Palette::Parse fills the map that operator[] later searches, and
 * both a failed compression and an unknown colour name throw.
 */
#include <zlib.h>

#include <array>
#include <stdexcept>

#include "content/tools/Image.h"

namespace vexmoor::content {
namespace {

constexpr int kCompressionLevel = 9;
constexpr std::uint8_t kBitDepth = 8;
constexpr std::uint8_t kColourTypeRgba = 6;
constexpr std::uint8_t kFilterNone = 0;

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// The length counts the data alone, while the checksum covers the four type letters and the data,
// so start is taken after the length is written. An empty chunk such as IEND still gets both.
void Chunk(std::vector<std::uint8_t>& out, const char type[5], const std::vector<std::uint8_t>& data) {
    Put32(out, static_cast<std::uint32_t>(data.size()));
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(out.size() - start));
    Put32(out, static_cast<std::uint32_t>(crc));
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const Image& image) {
    std::vector<std::uint8_t> raw;
    raw.reserve(static_cast<size_t>(image.height) * (1 + 4 * image.width));
    for (int y = 0; y < image.height; ++y) {
        raw.push_back(kFilterNone);
        for (int x = 0; x < image.width; ++x) {
            Rgba p = image.At(x, y);
            if (p.a == 0) p = {};  // one transparent colour, so hidden RGB never changes the bytes
            raw.insert(raw.end(), {p.r, p.g, p.b, p.a});
        }
    }
    // compressBound gives the worst case to allocate. compress2 then overwrites packedSize with
    // the size really used, and the buffer is cut to that before it goes into IDAT.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()),
                  kCompressionLevel) != Z_OK)
        throw std::runtime_error("zlib could not compress an image");
    packed.resize(packedSize);

    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<std::uint8_t> header;
    Put32(header, static_cast<std::uint32_t>(image.width));
    Put32(header, static_cast<std::uint32_t>(image.height));
    header.insert(header.end(), {kBitDepth, kColourTypeRgba, 0, 0, 0});
    Chunk(out, "IHDR", header);
    Chunk(out, "IDAT", packed);
    Chunk(out, "IEND", {});
    return out;
}

Palette Palette::Parse(const std::string& text) {
    Palette p;
    p.colours_['.'] = Rgba{};
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        std::string line = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        pos = end == std::string::npos ? text.size() : end + 1;
        if (line.empty() || line[0] == '#') continue;
        if (line.size() < 9 || line[1] != ' ' || line[2] != '#')
            throw std::runtime_error("palette.txt: bad line \"" + line + "\"");
        // Six hex digits are split by shifts: "y #ffcc00" gives 0xffcc00, so red 255, green 204
        // and blue 0. A later line for the same letter replaces the earlier one.
        unsigned value = static_cast<unsigned>(std::stoul(line.substr(3, 6), nullptr, 16));
        p.colours_[line[0]] =
            Rgba{static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
                 static_cast<std::uint8_t>(value), 255};
    }
    return p;
}

Rgba Palette::operator[](char name) const {
    auto it = colours_.find(name);
    if (it == colours_.end()) throw std::runtime_error(std::string("no palette colour '") + name + "'");
    return it->second;
}

}  // namespace vexmoor::content
