#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Renderer;
class Scene;
class SpriteRenderer;
class TextRenderer;
class Tilemap;
class TilemapRenderer;

// What the last frame drew, for tests and benchmarks.
struct RenderStats {
    int sprites = 0;  // sprite renderers drawn (on screen)
    int tiles = 0;    // tile map cells drawn
    int texts = 0;    // world texts drawn
};

// Draws the loaded scenes: the world through the main camera, then the overlay (the UI canvases) on top.
// World renderers sort by sorting layer, then sortingOrder, then the order their objects were created in.
class RenderSystem {
public:
    using OverlayPass = std::function<void(Renderer&)>;

    static constexpr const char* kDefaultLayer = "Default";

    void Render(Renderer& renderer, const std::vector<Scene*>& scenes);

    // Layer names from back to front. "Default" is put first when the list lacks it; a renderer naming a
    // layer not in the list sorts as "Default".
    void SetSortingLayers(std::vector<std::string> names);
    const std::vector<std::string>& sortingLayers() const { return layers_; }
    int SortingLayerIndex(std::string_view name) const;

    // Runs after the world every frame, with no clip set; the UI system draws its canvases here.
    void SetOverlayPass(OverlayPass pass) { overlay_ = std::move(pass); }

    const RenderStats& lastFrame() const { return stats_; }

private:
    struct Item {
        int layer;
        int order;
        int sequence;  // traversal order: keeps equal keys in creation order
        const SpriteRenderer* sprite;
        const TilemapRenderer* tilemapRenderer;
        const Tilemap* tilemap;
        const TextRenderer* text = nullptr;
    };

    std::vector<std::string> layers_{kDefaultLayer};
    int defaultLayer_ = 0;
    OverlayPass overlay_;
    std::vector<Item> items_;  // kept between frames so a frame allocates nothing
    RenderStats stats_;
};

}  // namespace engine
