#include "engine/platform/sdl/SdlRenderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <utility>

#include "engine/core/Log.h"

namespace engine {
namespace {

// The software target's layout; the one SDL's own surfaces default to, so blits need no conversion.
constexpr Uint32 kTargetFormat = SDL_PIXELFORMAT_ARGB8888;
constexpr int kBytesPerPixel = 4;
constexpr int kBitsPerPixel = 32;
constexpr SDL_Color kTextColor{255, 255, 255, 255};  // text is drawn white and tinted at draw time

Uint8 ToByte(float v) { return static_cast<Uint8>(std::lround(Mathf::Clamp01(v) * 255.0f)); }

// Rounds both edges, not the origin and the size, so neighbouring rectangles share their edge pixels.
SDL_Rect SnapToPixels(Rect r) {
    int x0 = static_cast<int>(std::lround(r.x)), y0 = static_cast<int>(std::lround(r.y));
    int x1 = static_cast<int>(std::lround(r.x + r.width)), y1 = static_cast<int>(std::lround(r.y + r.height));
    return {x0, y0, x1 - x0, y1 - y0};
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
    SdlTexture(std::shared_ptr<SdlDevice> device, SDL_Texture* texture, int width, int height)
        : device_(std::move(device)), texture_(texture), width_(width), height_(height) {}
    SdlTexture(const SdlTexture&) = delete;
    SdlTexture& operator=(const SdlTexture&) = delete;
    ~SdlTexture() override { SDL_DestroyTexture(texture_); }

    int width() const override { return width_; }
    int height() const override { return height_; }
    SDL_Texture* handle() const { return texture_; }
    const SdlDevice* device() const { return device_.get(); }

private:
    std::shared_ptr<SdlDevice> device_;
    SDL_Texture* texture_;
    int width_, height_;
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

class SdlRenderer final : public Renderer {
public:
    explicit SdlRenderer(std::shared_ptr<SdlDevice> device) : device_(std::move(device)) {}

    Vector2Int outputSize() const override {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(device_->renderer, &w, &h);
        return {w, h};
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
        SDL_Texture* t = SDL_CreateTexture(device_->renderer, SDL_PIXELFORMAT_RGBA32,
                                           SDL_TEXTUREACCESS_STATIC, width, height);
        if (!t || SDL_UpdateTexture(t, nullptr, rgba.data(), width * kBytesPerPixel) != 0) {
            Log::Error("Cannot create a {}x{} texture: {}", width, height, SDL_GetError());
            if (t) SDL_DestroyTexture(t);
            return nullptr;
        }
        return Wrap(t, width, height);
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
        SDL_SetRenderDrawColor(device_->renderer, ToByte(color.r), ToByte(color.g), ToByte(color.b),
                               ToByte(color.a));
        SDL_RenderClear(device_->renderer);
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
        SDL_SetRenderDrawBlendMode(device_->renderer, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(device_->renderer, ToByte(color.r), ToByte(color.g), ToByte(color.b),
                               ToByte(color.a));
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
        std::vector<std::uint8_t> pixels = ReadPixels();
        if (pixels.empty()) return false;
        std::error_code ec;
        auto parent = std::filesystem::path(path).parent_path();
        if (!parent.empty()) std::filesystem::create_directories(parent, ec);
        Vector2Int size = outputSize();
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
    std::shared_ptr<Texture> Wrap(SDL_Texture* t, int width, int height) {
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);  // crisp pixel art, and the same on every backend
        return std::make_shared<SdlTexture>(device_, t, width, height);
    }

    std::shared_ptr<Texture> FromSurface(SDL_Surface* surface, const std::string& what) {
        SDL_Texture* t = SDL_CreateTextureFromSurface(device_->renderer, surface);
        if (!t) {
            Log::Error("Cannot make a texture of '{}': {}", what, SDL_GetError());
            return nullptr;
        }
        return Wrap(t, surface->w, surface->h);
    }

    std::shared_ptr<SdlDevice> device_;
    std::map<std::pair<std::string, int>, std::shared_ptr<SdlFont>> fonts_;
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
