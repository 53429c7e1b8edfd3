/*
 * Picks the renderer for headless runs and supplies one that tracks sizes without drawing.
 * CreateOffscreenRenderer calls the installed factory if there is one and otherwise builds the
 * size-only renderer, so a factory has to be installed before the renderer is created. In the
 * size-only renderer, textures and fonts carry just their dimensions: a picture's come from its
 * PNG header or the caller's arguments, a text's from its number of code points and the font's
 * pixel size.
 */
#include "engine/platform/headless/OffscreenRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <map>

#include "engine/core/Log.h"

namespace engine {

namespace {

// Because the static is local to the function, it is ready at the first call, even one made while
// another file's statics are being initialised.
OffscreenRendererFactory& Installed() {
    static OffscreenRendererFactory factory = nullptr;
    return factory;
}

struct SizedTexture final : Texture {
    SizedTexture(int w, int h) : w(w), h(h) {}
    int width() const override { return w; }
    int height() const override { return h; }
    int w, h;
};

struct SizedFont final : Font {
    explicit SizedFont(int px) : px(px) {}
    int pixelSize() const override { return px; }
    // Integer division: 20 px gives a line of 24, and a font under 5 px gets no gap.
    int lineHeight() const override { return px + px / kLineGapDivisor; }
    static constexpr int kLineGapDivisor = 5;  // a line is a fifth taller than the glyphs
    int px;
};

// The signature, then the IHDR chunk (length, type, width, height: big-endian 32-bit numbers).
constexpr std::array<unsigned char, 8> kPngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// 8 bytes of signature, then 4 each for the chunk's length, type, width and height: 8 + 16 = 24,
// so the type starts at 12, the width at 16 and the height at 20.
constexpr std::size_t kPngHeaderBytes = 24;

std::uint32_t BigEndian(const unsigned char* p) {
    // Each shifted byte is widened to unsigned first; as a plain int, a high byte moved by 24
    // could run into the sign bit. Bytes 00 00 01 02 give 258.
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// Counts UTF-8 code points (every byte that does not continue a sequence).
int CodePoints(const std::string& utf8) {
    // Continuation bytes have the form 10xxxxxx, so the pair C3 A9 adds one for C3 and nothing for
    // A9.
    int n = 0;
    for (unsigned char c : utf8)
        n += (c & 0xC0) != 0x80;
    return n;
}

class SizeOnlyRenderer final : public LetterboxedRenderer {
public:
    explicit SizeOnlyRenderer(Vector2Int size) : size_(size) {}

    std::shared_ptr<Texture> LoadTexture(const std::string& path) override {
        std::array<unsigned char, kPngHeaderBytes> header{};
        std::ifstream file(path, std::ios::binary);
        file.read(reinterpret_cast<char*>(header.data()), header.size());
        // A missing file, or one shorter than the header, leaves the stream failed, so a partly
        // filled header is not examined.
        const bool png = file && std::equal(kPngSignature.begin(), kPngSignature.end(), header.begin()) &&
                         std::string_view(reinterpret_cast<const char*>(&header[12]), 4) == "IHDR";
        const std::uint32_t w = png ? BigEndian(&header[16]) : 0, h = png ? BigEndian(&header[20]) : 0;
        // Zero also stands for "not a PNG" here. The upper bound keeps both sides well within int
        // for the casts below.
        if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) {
            Log::Error("Cannot load texture '{}': not a PNG file", path);
            return nullptr;
        }
        return std::make_shared<SizedTexture>(static_cast<int>(w), static_cast<int>(h));
    }
    std::shared_ptr<Texture> CreateTexture(int width, int height,
                                           const std::vector<std::uint8_t>& rgba) override {
        // The signs are tested first, because a negative side would become a huge number as
        // size_t. The product is formed in size_t so it cannot overflow int; a 2x3 texture needs
        // exactly 24 bytes.
        if (width <= 0 || height <= 0 ||
            rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
            Log::Error("Cannot create a {}x{} texture from {} bytes of RGBA", width, height, rgba.size());
            return nullptr;
        }
        return std::make_shared<SizedTexture>(width, height);
    }
    std::shared_ptr<Font> LoadFont(const std::string& path, int pixelSize) override {
        // The size is part of the key, so one path at two sizes makes two fonts.
        auto key = std::make_pair(path, pixelSize);
        if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
        std::shared_ptr<SizedFont> font;
        if (pixelSize <= 0)
            Log::Error("Cannot load font '{}' at {} px: the size must be positive", path, pixelSize);
        else if (!std::ifstream(path, std::ios::binary))
            Log::Error("Cannot load font '{}': no such file", path);
        else
            font = std::make_shared<SizedFont>(pixelSize);
        fonts_.emplace(std::move(key), font);  // failures too: a bad font is reported once
        return font;
    }
    std::shared_ptr<Texture> RenderText(Font& font, const std::string& utf8, int wrapWidth) override {
        if (utf8.empty()) return nullptr;
        Vector2Int size = MeasureText(font, utf8);
        if (wrapWidth > 0 && size.x > wrapWidth) {
            // Rounds up: text 250 px wide in a 100 px column takes 3 lines. Only the total width
            // counts, not where words would break.
            const int lines = (size.x + wrapWidth - 1) / wrapWidth;
            size = {wrapWidth, font.lineHeight() * lines};
        }
        return std::make_shared<SizedTexture>(size.x, size.y);
    }
    Vector2Int MeasureText(Font& font, const std::string& utf8) override {
        // Each code point advances half the pixel size: five at 20 px are 50 wide. Multiplying
        // before halving keeps odd sizes closer, so three at 15 px give 22 rather than 21.
        return {CodePoints(utf8) * font.pixelSize() / 2, font.lineHeight()};
    }

    void Clear(Color) override {}
    void DrawTexture(const Texture&, RectInt, Rect, float, Vector2, bool, bool, Color) override {}
    void FillRect(Rect, Color) override {}
    void SetClip(std::optional<RectInt>) override {}

    std::vector<std::uint8_t> ReadPixels() override {
        const Vector2Int view = outputSize();
        return std::vector<std::uint8_t>(static_cast<std::size_t>(view.x) * static_cast<std::size_t>(view.y) *
                                         4);
    }
    bool SavePNG(const std::string& path) override {
        Log::Error("Cannot save screenshot '{}': this build draws no pixels (built without the SDL backend)",
                   path);
        return false;
    }

private:
    static constexpr std::uint32_t kMaxSide = 1 << 14;  // larger than any picture the game ships

    // A window narrower than the minimum aspect draws in a centred full-width band, as the SDL renderer.
    Vector2Int FullSize() const override { return size_; }

    Vector2Int size_;
    std::map<std::pair<std::string, int>, std::shared_ptr<SizedFont>> fonts_;
};

}  // namespace

void InstallOffscreenRenderer(OffscreenRendererFactory factory) { Installed() = factory; }

std::unique_ptr<Renderer> CreateOffscreenRenderer(Vector2Int size) {
    if (Installed()) return Installed()(size);
    return CreateSizeOnlyRenderer(size);
}

std::unique_ptr<Renderer> CreateSizeOnlyRenderer(Vector2Int size) {
    if (size.x <= 0 || size.y <= 0) {
        Log::Error("Cannot make a {}x{} picture", size.x, size.y);
        return nullptr;
    }
    return std::make_unique<SizeOnlyRenderer>(size);
}

}  // namespace engine
