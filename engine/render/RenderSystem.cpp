/*
 * Draws a frame by collecting the enabled renderers of active objects into one list, sorting it
 * back to front, drawing it through the main camera's view and then running the overlay. The items
 * hold raw pointers into the scenes and are read only during the Render call that collected them.
 * Layer names are turned into indexes while collecting, so a new layer list applies from the next
 * Render.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <exception>
#include <optional>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/render/Tilemap.h"
#include "engine/render/TilemapRenderer.h"
#include "engine/render/WorldDrawing.h"

namespace engine {

void RenderSystem::SetSortingLayers(std::vector<std::string> names) {
    // Unknown names fall back to defaultLayer_, so the default must be in the list: {"Back",
    // "Front"} becomes {"Default", "Back", "Front"} with index 0, while {"Back", "Default"} is
    // kept and gives 1.
    if (std::find(names.begin(), names.end(), kDefaultLayer) == names.end())
        names.insert(names.begin(), kDefaultLayer);
    layers_ = std::move(names);
    defaultLayer_ =
        static_cast<int>(std::find(layers_.begin(), layers_.end(), kDefaultLayer) - layers_.begin());
}

int RenderSystem::SortingLayerIndex(std::string_view name) const {
    for (std::size_t i = 0; i < layers_.size(); ++i)
        if (layers_[i] == name) return static_cast<int>(i);
    return defaultLayer_;
}

void RenderSystem::Render(Renderer& renderer, const std::vector<Scene*>& scenes) {
    stats_ = {};
    items_.clear();
    renderer.SetClip(std::nullopt);

    int sequence = 0;
    for (Scene* scene : scenes) {
        for (const auto& go : scene->objects()) {
            if (go->isDestroying() || !go->activeInHierarchy()) continue;
            for (const auto& component : go->components()) {
                if (!component->isActiveAndEnabled()) continue;
                if (auto* sprite = dynamic_cast<const SpriteRenderer*>(component.get())) {
                    items_.push_back({SortingLayerIndex(sprite->sortingLayerName), sprite->sortingOrder,
                                      sequence++, sprite, nullptr, nullptr});
                } else if (auto* tiles = dynamic_cast<const TilemapRenderer*>(component.get())) {
                    // Without a Tilemap on the same object nothing is queued, so the draw loop can
                    // dereference item.tilemap unchecked.
                    if (const auto* map = go->GetComponent<Tilemap>())
                        items_.push_back({SortingLayerIndex(tiles->sortingLayerName), tiles->sortingOrder,
                                          sequence++, nullptr, tiles, map});
                } else if (auto* label = dynamic_cast<const TextRenderer*>(component.get())) {
                    items_.push_back({SortingLayerIndex(label->sortingLayerName), label->sortingOrder,
                                      sequence++, nullptr, nullptr, nullptr, label});
                }
            }
        }
    }

    const Camera* camera = Camera::FindMain(scenes);
    // With no camera the frame is still cleared, to black, and the overlay still runs; only the
    // world is skipped.
    renderer.Clear(camera ? camera->backgroundColor : Color::black());
    if (camera) {
        // std::sort may reorder equal elements, so the unique sequence settles ties: of two
        // sprites with the same layer and order, the one collected later is drawn on top.
        std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
            if (a.layer != b.layer) return a.layer < b.layer;
            if (a.order != b.order) return a.order < b.order;
            return a.sequence < b.sequence;
        });
        CameraView view = camera->View(renderer.outputSize());
        for (const Item& item : items_) {
            if (item.sprite)
                stats_.sprites += DrawSprite(renderer, view, *item.sprite);
            else if (item.text)
                stats_.texts += item.text->Draw(renderer, view) ? 1 : 0;
            else
                stats_.tiles += DrawTilemap(renderer, view, *item.tilemapRenderer, *item.tilemap);
        }
    }

    if (!overlay_) return;
    renderer.SetClip(std::nullopt);
    try {
        overlay_(renderer);
    } catch (const std::exception& e) {
        Log::Error("The overlay pass threw: {}", e.what());  // the world is drawn; keep the frame
    }
    // Reached after a caught exception too, so a clip the overlay left set does not limit later
    // drawing.
    renderer.SetClip(std::nullopt);
}

}  // namespace engine
