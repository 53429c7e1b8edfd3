#include "engine/platform/sdl/SdlRenderer.h"

namespace engine {
namespace {
class NullRenderer final : public Renderer {
public:
    explicit NullRenderer(Vector2Int size) : size_(size) {}
    Vector2Int outputSize() const override { return size_; }
    std::shared_ptr<Texture> LoadTexture(const std::string&) override { return nullptr; }
    std::shared_ptr<Texture> CreateTexture(int, int, const std::vector<std::uint8_t>&) override { return nullptr; }
    std::shared_ptr<Font> LoadFont(const std::string&, int) override { return nullptr; }
    std::shared_ptr<Texture> RenderText(Font&, const std::string&, int) override { return nullptr; }
    Vector2Int MeasureText(Font&, const std::string&) override { return {}; }
    void Clear(Color) override {}
    void DrawTexture(const Texture&, RectInt, Rect, float, Vector2, bool, bool, Color) override {}
    void FillRect(Rect, Color) override {}
    void SetClip(std::optional<RectInt>) override {}
    std::vector<std::uint8_t> ReadPixels() override { return {}; }
    bool SavePNG(const std::string&) override { return false; }

private:
    Vector2Int size_;
};
}  // namespace

std::unique_ptr<Renderer> CreateSdlWindowRenderer(SDL_Window*) { return std::make_unique<NullRenderer>(Vector2Int{1280, 720}); }
std::unique_ptr<Renderer> CreateSdlSoftwareRenderer(Vector2Int size) { return std::make_unique<NullRenderer>(size); }

}  // namespace engine
