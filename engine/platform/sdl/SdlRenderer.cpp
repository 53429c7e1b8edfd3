#include "engine/platform/sdl/SdlRenderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <unordered_map>
#include <utility>

#include "engine/core/Log.h"

namespace engine {
namespace {

// The software target's layout; the one SDL's own surfaces default to, so blits need no conversion.
constexpr Uint32 kTargetFormat = SDL_PIXELFORMAT_ARGB8888;
constexpr int kBytesPerPixel = 4;
constexpr int kBitsPerPixel = 32;
constexpr SDL_Color kTextColor{255, 255, 255, 255};  // text is drawn white and tinted at draw time
constexpr Uint8 kOpaque = 255;                       // also the largest channel value
constexpr Uint32 kChannel = 0xff;                    // one 8-bit channel of a packed pixel
// Prepared copies not drawn for this many frames are freed; the sweep runs every kSweepEvery frames.
constexpr std::uint64_t kKeepFrames = 120;
constexpr std::uint64_t kSweepEvery = 60;
// Beyond either bound, every copy not drawn in the last frame goes at the next clear.
constexpr std::size_t kMaxPrepared = 8192;
constexpr std::size_t kMaxPreparedPixels = std::size_t{16} << 20;  // 64 MB
constexpr std::uint64_t kSolidTexture = 0;  // texture ids start at 1: this key stands for a fill colour
constexpr float kQuarterTurn = 90.0f;
constexpr float kTurnEpsilon = 1e-3f;  // degrees
constexpr int kFlipXBit = 4, kFlipYBit = 8;

Uint8 ToByte(float v) { return static_cast<Uint8>(std::lround(Mathf::Clamp01(v) * kOpaque)); }

// Rounds both edges, not the origin and the size, so neighbouring rectangles share their edge pixels.
SDL_Rect SnapToPixels(Rect r) {
    int x0 = static_cast<int>(std::lround(r.x)), y0 = static_cast<int>(std::lround(r.y));
    int x1 = static_cast<int>(std::lround(r.x + r.width)), y1 = static_cast<int>(std::lround(r.y + r.height));
    return {x0, y0, x1 - x0, y1 - y0};
}

// How many quarter turns clockwise an angle is, when it is a whole number of them.
std::optional<int> QuarterTurns(float degrees) {
    float a = std::fmod(degrees, 4 * kQuarterTurn);
    if (a < 0) a += 4 * kQuarterTurn;
    float quarters = std::round(a / kQuarterTurn);
    if (std::fabs(a - quarters * kQuarterTurn) > kTurnEpsilon) return std::nullopt;
    return static_cast<int>(quarters) % 4;
}

// The rectangle `dst` covers once turned clockwise about its pivot by whole quarter turns.
Rect TurnRect(Rect dst, Vector2 pivot, int quarters) {
    Vector2 p{dst.x + pivot.x, dst.y + pivot.y};
    Vector2 d{dst.x + dst.width * 0.5f - p.x, dst.y + dst.height * 0.5f - p.y};
    for (int i = 0; i < quarters; ++i)
        d = {-d.y, d.x};  // clockwise on a y-down screen
    float w = quarters % 2 ? dst.height : dst.width, h = quarters % 2 ? dst.width : dst.height;
    return {p.x + d.x - w * 0.5f, p.y + d.y - h * 0.5f, w, h};
}

void InitLibrariesOnce() {
    // Fonts and image codecs are process-wide; every renderer shares them and they live until exit.
    static const bool initialised = [] {
        if (TTF_Init() != 0) Log::Error("Text rendering unavailable: {}", TTF_GetError());
        if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0)
            Log::Error("PNG support unavailable: {}", IMG_GetError());
        return true;
    }();
    (void)initialised;
}

// The SDL renderer and its target. Textures keep it alive: sprites may hold textures after the engine
// that made them has gone, and SDL frees a renderer's textures along with it.
struct SdlDevice {
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* surface = nullptr;  // the offscreen target; null when drawing to a window
    SDL_Window* window = nullptr;    // not owned

    SdlDevice() = default;
    SdlDevice(const SdlDevice&) = delete;
    SdlDevice& operator=(const SdlDevice&) = delete;
    ~SdlDevice() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
};

class SdlTexture final : public Texture {
public:
    // `pixels` (ARGB8888, owned, may be null) is a copy kept on the software target only, where the renderer
    // prepares scaled and tinted copies itself.
    SdlTexture(std::shared_ptr<SdlDevice> device, SDL_Texture* texture, int width, int height,
               SDL_Surface* pixels)
        : device_(std::move(device)), texture_(texture), pixels_(pixels), width_(width), height_(height) {}
    SdlTexture(const SdlTexture&) = delete;
    SdlTexture& operator=(const SdlTexture&) = delete;
    ~SdlTexture() override {
        SDL_DestroyTexture(texture_);
        if (pixels_) SDL_FreeSurface(pixels_);
    }

    int width() const override { return width_; }
    int height() const override { return height_; }
    SDL_Texture* handle() const { return texture_; }
    const SDL_Surface* pixels() const { return pixels_; }
    const SdlDevice* device() const { return device_.get(); }
    std::uint64_t id() const { return id_; }  // never reused, unlike addresses

private:
    static inline std::atomic<std::uint64_t> nextId_{1};

    std::shared_ptr<SdlDevice> device_;
    SDL_Texture* texture_;
    SDL_Surface* pixels_;
    int width_, height_;
    std::uint64_t id_ = nextId_++;
};

// A texture rectangle as one draw asks for it: scaled to the destination size and multiplied by the tint.
struct PreparedKey {
    std::uint64_t texture;
    SDL_Rect src;
    int width, height;  // after turning
    Uint32 tint;        // r, g, b, a bytes
    int turn;           // quarter turns clockwise, plus kFlipXBit and kFlipYBit
    bool operator==(const PreparedKey& o) const {
        return texture == o.texture && src.x == o.src.x && src.y == o.src.y && src.w == o.src.w &&
               src.h == o.src.h && width == o.width && height == o.height && tint == o.tint && turn == o.turn;
    }
};

struct PreparedKeyHash {
    std::size_t operator()(const PreparedKey& k) const noexcept {
        std::size_t h = std::hash<std::uint64_t>{}(k.texture);
        for (int v :
             {k.src.x, k.src.y, k.src.w, k.src.h, k.width, k.height, static_cast<int>(k.tint), k.turn})
            h = h * 1000003u ^ std::hash<int>{}(v);
        return h;
    }
};

struct Prepared {
    SDL_Texture* texture = nullptr;  // null only when SDL could not make it
    std::uint64_t lastFrame = 0;
};

class SdlFont final : public Font {
public:
    SdlFont(TTF_Font* font, int pixelSize) : font_(font), pixelSize_(pixelSize) {}
    SdlFont(const SdlFont&) = delete;
    SdlFont& operator=(const SdlFont&) = delete;
    ~SdlFont() override { TTF_CloseFont(font_); }

    int pixelSize() const override { return pixelSize_; }
    int lineHeight() const override { return TTF_FontLineSkip(font_); }
    TTF_Font* handle() const { return font_; }

private:
    TTF_Font* font_;
    int pixelSize_;
};

class SdlRenderer final : public LetterboxedRenderer {
public:
    explicit SdlRenderer(std::shared_ptr<SdlDevice> device)
        : device_(std::move(device)), software_(device_->surface != nullptr) {}
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;
    ~SdlRenderer() override {
        for (auto& [key, entry] : prepared_)
            if (entry.texture) SDL_DestroyTexture(entry.texture);
    }

    std::shared_ptr<Texture> LoadTexture(const std::string& path) override {
        SDL_Surface* surface = IMG_Load(path.c_str());
        if (!surface) {
            Log::Error("Cannot load texture '{}': {}", path, IMG_GetError());
            return nullptr;
        }
        auto texture = FromSurface(surface, path);
        SDL_FreeSurface(surface);
        return texture;
    }

    std::shared_ptr<Texture> CreateTexture(int width, int height,
                                           const std::vector<std::uint8_t>& rgba) override {
        if (width <= 0 || height <= 0 ||
            rgba.size() !=
                static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * kBytesPerPixel) {
            Log::Error("Cannot create a {}x{} texture from {} bytes of RGBA", width, height, rgba.size());
            return nullptr;
        }
        SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormat(0, width, height, kBitsPerPixel, SDL_PIXELFORMAT_RGBA32);
        if (!surface) {
            Log::Error("Cannot create a {}x{} texture: {}", width, height, SDL_GetError());
            return nullptr;
        }
        for (int y = 0; y < height; ++y)
            std::memcpy(
                static_cast<Uint8*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch,
                rgba.data() + static_cast<std::size_t>(y) * width * kBytesPerPixel,
                static_cast<std::size_t>(width) * kBytesPerPixel);
        auto texture = FromSurface(surface, fmt::format("{}x{} pixels", width, height));
        SDL_FreeSurface(surface);
        return texture;
    }

    std::shared_ptr<Font> LoadFont(const std::string& path, int pixelSize) override {
        auto key = std::make_pair(path, pixelSize);
        if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
        std::shared_ptr<SdlFont> font;
        if (pixelSize <= 0) {
            Log::Error("Cannot load font '{}' at {} px: the size must be positive", path, pixelSize);
        } else if (TTF_Font* f = TTF_OpenFont(path.c_str(), pixelSize)) {
            font = std::make_shared<SdlFont>(f, pixelSize);
        } else {
            Log::Error("Cannot load font '{}': {}", path, TTF_GetError());
        }
        fonts_.emplace(std::move(key), font);  // failures too: a bad font is reported once, not every frame
        return font;
    }

    std::shared_ptr<Texture> RenderText(Font& font, const std::string& utf8, int wrapWidth) override {
        auto* f = dynamic_cast<SdlFont*>(&font);
        if (!f || utf8.empty()) return nullptr;  // nothing to draw
        SDL_Surface* surface =
            wrapWidth > 0 ? TTF_RenderUTF8_Blended_Wrapped(f->handle(), utf8.c_str(), kTextColor, wrapWidth)
                          : TTF_RenderUTF8_Blended(f->handle(), utf8.c_str(), kTextColor);
        if (!surface) {
            Log::Error("Cannot render text '{}': {}", utf8, TTF_GetError());
            return nullptr;
        }
        auto texture = FromSurface(surface, "text");
        SDL_FreeSurface(surface);
        return texture;
    }

    Vector2Int MeasureText(Font& font, const std::string& utf8) override {
        auto* f = dynamic_cast<SdlFont*>(&font);
        int w = 0, h = 0;
        if (f) TTF_SizeUTF8(f->handle(), utf8.c_str(), &w, &h);
        return {w, h};
    }

    void Clear(Color color) override {
        ++frame_;  // one clear per frame: the clock of the prepared copies
        if (frame_ % kSweepEvery == 0 || OverBudget()) SweepPrepared();
        SDL_SetRenderDrawColor(device_->renderer, ToByte(color.r), ToByte(color.g), ToByte(color.b),
                               ToByte(color.a));
        SDL_RenderClear(device_->renderer);  // the whole target, bars included
        const RectInt view = View();
        const Vector2Int full = FullSize();
        const bool band = view.width != full.x || view.height != full.y;
        const SDL_Rect r{view.x, view.y, view.width, view.height};
        SDL_RenderSetViewport(device_->renderer, band ? &r : nullptr);
    }

    void DrawTexture(const Texture& texture, RectInt src, Rect dst, float angleDegrees, Vector2 pivot,
                     bool flipX, bool flipY, Color tint) override {
        const auto* t = dynamic_cast<const SdlTexture*>(&texture);
        if (!t || t->device() != device_.get()) {
            Log::Error("DrawTexture: the texture belongs to another renderer");
            return;
        }
        if (clipEmpty_ || tint.a <= 0) return;
        SDL_Rect d = SnapToPixels(dst);
        if (d.w <= 0 || d.h <= 0) return;
        SDL_Rect s = src.width > 0 && src.height > 0 ? SDL_Rect{src.x, src.y, src.width, src.height}
                                                     : SDL_Rect{0, 0, t->width(), t->height()};
        SDL_Texture* h = t->handle();
        if (software_) {
            if (auto quarters = QuarterTurns(angleDegrees)) {
                SDL_Rect turned = SnapToPixels(TurnRect(dst, pivot, *quarters));
                int turn = *quarters | (flipX ? kFlipXBit : 0) | (flipY ? kFlipYBit : 0);
                if (SDL_Texture* ready = PreparedCopy(*t, s, turned, tint, turn)) {
                    SDL_RenderCopy(device_->renderer, ready, nullptr, &turned);
                    return;
                }
            }
        }
        SDL_SetTextureColorMod(h, ToByte(tint.r), ToByte(tint.g), ToByte(tint.b));
        SDL_SetTextureAlphaMod(h, ToByte(tint.a));
        int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
        if (angleDegrees == 0.0f && flip == SDL_FLIP_NONE) {
            SDL_RenderCopy(device_->renderer, h, &s, &d);  // the common case, and the cheapest in software
            return;
        }
        // The pivot was given against the unsnapped rectangle; keep it on the same screen point.
        SDL_FPoint center{pivot.x + dst.x - static_cast<float>(d.x),
                          pivot.y + dst.y - static_cast<float>(d.y)};
        SDL_FRect fd{static_cast<float>(d.x), static_cast<float>(d.y), static_cast<float>(d.w),
                     static_cast<float>(d.h)};
        SDL_RenderCopyExF(device_->renderer, h, &s, &fd, angleDegrees, &center,
                          static_cast<SDL_RendererFlip>(flip));
    }

    void FillRect(Rect dst, Color color) override {
        if (clipEmpty_ || color.a <= 0) return;
        SDL_Rect d = SnapToPixels(dst);
        if (d.w <= 0 || d.h <= 0) return;
        Uint8 alpha = ToByte(color.a);
        // In software a translucent fill blends pixel by pixel in a slow generic loop; blending an opaque
        // copy of that colour with a constant alpha is several times faster.
        if (software_ && alpha != kOpaque) {
            Uint8 r = ToByte(color.r), g = ToByte(color.g), b = ToByte(color.b);
            if (SDL_Texture* solid = SolidCopy(d.w, d.h, Uint32(r) << 16 | Uint32(g) << 8 | b)) {
                SDL_SetTextureAlphaMod(solid, alpha);
                SDL_RenderCopy(device_->renderer, solid, nullptr, &d);
                return;
            }
        }
        SDL_SetRenderDrawBlendMode(device_->renderer,
                                   alpha == kOpaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(device_->renderer, ToByte(color.r), ToByte(color.g), ToByte(color.b), alpha);
        SDL_RenderFillRect(device_->renderer, &d);
    }

    void SetClip(std::optional<RectInt> clip) override {
        // SDL treats an empty clip rectangle differently per backend; we simply skip drawing instead.
        clipEmpty_ = clip && (clip->width <= 0 || clip->height <= 0);
        if (!clip || clipEmpty_) {
            SDL_RenderSetClipRect(device_->renderer, nullptr);
            return;
        }
        SDL_Rect r{clip->x, clip->y, clip->width, clip->height};
        SDL_RenderSetClipRect(device_->renderer, &r);
    }

    std::vector<std::uint8_t> ReadPixels() override {
        Vector2Int size = outputSize();
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size.x) * size.y * kBytesPerPixel);
        if (pixels.empty()) return pixels;
        if (SDL_RenderReadPixels(device_->renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(),
                                 size.x * kBytesPerPixel) != 0) {
            Log::Error("Cannot read the frame's pixels: {}", SDL_GetError());
            return {};
        }
        return pixels;
    }

    bool SavePNG(const std::string& path) override {
        // The whole target, as the window shows it: a letterboxed picture keeps its bars.
        const RectInt view = View();
        SDL_RenderSetViewport(device_->renderer, nullptr);
        const Vector2Int size = FullSize();
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size.x) * size.y * kBytesPerPixel);
        const bool read =
            !pixels.empty() && SDL_RenderReadPixels(device_->renderer, nullptr, SDL_PIXELFORMAT_RGBA32,
                                                    pixels.data(), size.x * kBytesPerPixel) == 0;
        const SDL_Rect r{view.x, view.y, view.width, view.height};
        if (view.width != size.x || view.height != size.y) SDL_RenderSetViewport(device_->renderer, &r);
        if (!read) {
            Log::Error("Cannot read the frame's pixels: {}", SDL_GetError());
            return false;
        }
        std::error_code ec;
        auto parent = std::filesystem::path(path).parent_path();
        if (!parent.empty()) std::filesystem::create_directories(parent, ec);
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
            pixels.data(), size.x, size.y, kBitsPerPixel, size.x * kBytesPerPixel, SDL_PIXELFORMAT_RGBA32);
        bool saved = surface && IMG_SavePNG(surface, path.c_str()) == 0;
        if (!saved) Log::Error("Cannot save screenshot '{}': {}", path, SDL_GetError());
        if (surface) SDL_FreeSurface(surface);
        return saved;
    }

    void Present() override {
        if (device_->window) SDL_RenderPresent(device_->renderer);
    }

private:
    Vector2Int FullSize() const override {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(device_->renderer, &w, &h);
        return {w, h};
    }

    // On the software target a scaled, tinted blit goes through SDL's slowest generic path, several times the
    // cost of a plain blended copy. A draw asked for again (the same tile at the same size, a text in the
    // same colour) is served from a copy prepared once at its final size and colour.
    SDL_Texture* PreparedCopy(const SdlTexture& t, SDL_Rect src, SDL_Rect dst, Color tint, int turn) {
        const SDL_Surface* pixels = t.pixels();
        if (!pixels || dst.w <= 0 || dst.h <= 0 || src.x < 0 || src.y < 0 || src.x + src.w > t.width() ||
            src.y + src.h > t.height())
            return nullptr;
        Uint8 r = ToByte(tint.r), g = ToByte(tint.g), b = ToByte(tint.b), a = ToByte(tint.a);
        PreparedKey key{t.id(), src, dst.w, dst.h, Uint32(r) << 24 | Uint32(g) << 16 | Uint32(b) << 8 | a,
                        turn};
        Prepared& entry = prepared_[key];
        entry.lastFrame = frame_;
        if (!entry.texture) entry.texture = Prepare(*pixels, key);
        return entry.texture;
    }

    // Nearest neighbour from each output pixel's centre back into the source rectangle: turned, then flipped.
    SDL_Texture* Prepare(const SDL_Surface& from, const PreparedKey& key) {
        const int width = key.width, height = key.height, quarters = key.turn & 3;
        const Uint32 r = key.tint >> 24, g = (key.tint >> 16) & kChannel, b = (key.tint >> 8) & kChannel,
                     a = key.tint & kChannel;
        const SDL_Rect& src = key.src;
        scratch_.resize(static_cast<std::size_t>(width) * height);
        bool opaque = true;
        Uint32* out = scratch_.data();
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                float s = (x + 0.5f) / width, t = (y + 0.5f) / height;
                float u = s, v = t;  // where in the unturned picture, normalized
                if (quarters == 1) u = t, v = 1 - s;
                if (quarters == 2) u = 1 - s, v = 1 - t;
                if (quarters == 3) u = 1 - t, v = s;
                if (key.turn & kFlipXBit) u = 1 - u;
                if (key.turn & kFlipYBit) v = 1 - v;
                int sx = src.x + std::min(static_cast<int>(u * src.w), src.w - 1);
                int sy = src.y + std::min(static_cast<int>(v * src.h), src.h - 1);
                Uint32 p = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(from.pixels) +
                                                           static_cast<std::ptrdiff_t>(sy) * from.pitch)[sx];
                Uint32 pa = (p >> 24) * a / kOpaque, pr = ((p >> 16) & kChannel) * r / kOpaque;
                Uint32 pg = ((p >> 8) & kChannel) * g / kOpaque, pb = (p & kChannel) * b / kOpaque;
                opaque = opaque && pa == kOpaque;
                *out++ = pa << 24 | pr << 16 | pg << 8 | pb;  // ARGB8888
            }
        }
        SDL_Texture* texture =
            SDL_CreateTexture(device_->renderer, kTargetFormat, SDL_TEXTUREACCESS_STATIC, width, height);
        if (!texture) return nullptr;
        SDL_UpdateTexture(texture, nullptr, scratch_.data(), width * kBytesPerPixel);
        preparedPixels_ += static_cast<std::size_t>(width) * height;
        // Fully opaque copies are plain copies, the fastest blit there is.
        SDL_SetTextureBlendMode(texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        return texture;
    }

    SDL_Texture* SolidCopy(int width, int height, Uint32 rgb) {
        PreparedKey key{kSolidTexture, {}, width, height, rgb, 0};
        Prepared& entry = prepared_[key];
        entry.lastFrame = frame_;
        if (!entry.texture) {
            scratch_.assign(static_cast<std::size_t>(width) * height, rgb);
            // No alpha channel, so SDL blends it with the texture's alpha alone, its fastest blend.
            SDL_Texture* t = SDL_CreateTexture(device_->renderer, SDL_PIXELFORMAT_RGB888,
                                               SDL_TEXTUREACCESS_STATIC, width, height);
            if (!t) return nullptr;
            SDL_UpdateTexture(t, nullptr, scratch_.data(), width * kBytesPerPixel);
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
            entry.texture = t;
            preparedPixels_ += static_cast<std::size_t>(width) * height;
        }
        return entry.texture;
    }

    bool OverBudget() const {
        return prepared_.size() > kMaxPrepared || preparedPixels_ > kMaxPreparedPixels;
    }

    void SweepPrepared() {
        std::uint64_t keep = OverBudget() ? 1 : kKeepFrames;
        std::erase_if(prepared_, [&](auto& item) {
            if (frame_ - item.second.lastFrame <= keep) return false;
            if (item.second.texture) {
                preparedPixels_ -= static_cast<std::size_t>(item.first.width) * item.first.height;
                SDL_DestroyTexture(item.second.texture);
            }
            return true;
        });
    }

    std::shared_ptr<Texture> FromSurface(SDL_Surface* surface, const std::string& what) {
        // The software target keeps an ARGB copy of the pixels to prepare scaled and tinted copies from.
        SDL_Surface* pixels = software_ ? SDL_ConvertSurfaceFormat(surface, kTargetFormat, 0) : nullptr;
        SDL_Texture* t = SDL_CreateTextureFromSurface(device_->renderer, pixels ? pixels : surface);
        if (!t) {
            Log::Error("Cannot make a texture of '{}': {}", what, SDL_GetError());
            if (pixels) SDL_FreeSurface(pixels);
            return nullptr;
        }
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);  // crisp pixel art, and the same on every backend
        return std::make_shared<SdlTexture>(device_, t, surface->w, surface->h, pixels);
    }

    std::shared_ptr<SdlDevice> device_;
    bool software_;
    std::map<std::pair<std::string, int>, std::shared_ptr<SdlFont>> fonts_;
    std::unordered_map<PreparedKey, Prepared, PreparedKeyHash> prepared_;
    std::vector<Uint32> scratch_;
    std::size_t preparedPixels_ = 0;
    std::uint64_t frame_ = 0;
    bool clipEmpty_ = false;
};

}  // namespace

std::unique_ptr<Renderer> CreateSdlWindowRenderer(SDL_Window* window) {
    InitLibrariesOnce();
    auto device = std::make_shared<SdlDevice>();
    device->window = window;
    // No vsync: the platform paces frames itself, and a blocked present would stall the fixed steps.
    device->renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!device->renderer) {
        Log::Warning("No accelerated renderer ({}); drawing in software", SDL_GetError());
        device->renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!device->renderer) {
        Log::Error("Cannot create a renderer for the window: {}", SDL_GetError());
        return nullptr;
    }
    SDL_SetRenderDrawBlendMode(device->renderer, SDL_BLENDMODE_BLEND);
    return std::make_unique<SdlRenderer>(std::move(device));
}

std::unique_ptr<Renderer> CreateSdlSoftwareRenderer(Vector2Int size) {
    InitLibrariesOnce();
    if (size.x <= 0 || size.y <= 0) {
        Log::Error("Cannot create a {}x{} offscreen renderer", size.x, size.y);
        return nullptr;
    }
    auto device = std::make_shared<SdlDevice>();
    device->surface = SDL_CreateRGBSurfaceWithFormat(0, size.x, size.y, kBitsPerPixel, kTargetFormat);
    if (device->surface) device->renderer = SDL_CreateSoftwareRenderer(device->surface);
    if (!device->renderer) {
        Log::Error("Cannot create a {}x{} offscreen renderer: {}", size.x, size.y, SDL_GetError());
        return nullptr;
    }
    SDL_SetRenderDrawBlendMode(device->renderer, SDL_BLENDMODE_BLEND);
    return std::make_unique<SdlRenderer>(std::move(device));
}

}  // namespace engine
