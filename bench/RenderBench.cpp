// Cost of drawing one headless frame at the default 960×540: an empty scene as the baseline, then a full
// battlefield-sized scene (a 26×26 tile map, 30 sprites and a canvas of text), reported as a ratio to it.
// The full frame should stay under 2 ms (frame_ms) on the software backend.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "BenchEngine.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/SpriteSheet.h"
#include "engine/render/Tilemap.h"
#include "engine/render/TilemapRenderer.h"

using namespace engine;

namespace {

constexpr int kFieldCells = 26;  // the map is kFieldCells × kFieldCells: 676 cells
constexpr int kSprites = 30;
constexpr int kTilePixels = 8;  // one atlas cell
constexpr int kTileKinds = 4;
constexpr int kSpritePixels = 16;
constexpr float kSpriteUnits = 2.0f;  // sprites cover 2 × 2 cells
constexpr int kTextLines = 6;
constexpr int kTextPixelSize = 32;
constexpr int kBaselineFrames = 300;  // when the baseline benchmark was filtered out

std::vector<std::uint8_t> Pattern(int w, int h, std::uint8_t shade, bool holes) {
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bool hole = holes && (x + y) % 3 == 0;  // some transparent pixels, as real tiles have
            rgba.insert(rgba.end(),
                        {shade, static_cast<std::uint8_t>(x * 16), static_cast<std::uint8_t>(y * 16),
                         static_cast<std::uint8_t>(hole ? 0 : 255)});
        }
    return rgba;
}

std::unique_ptr<Engine> MakeEngine(std::function<void(Scene&)> build) {
    return vexmoor::bench::BootEngine(std::filesystem::temp_directory_path() / "vexmoor-render-bench",
                                      std::move(build));
}

void AddCamera(Scene& scene) {
    auto& go = scene.CreateGameObject("Main Camera");
    go.SetTag(Camera::kMainCameraTag);
    go.transform().SetPosition({0, 0, -10});
    go.AddComponent<Camera>().orthographicSize = kFieldCells / 2.0f;  // the whole map fits the height
}

void BuildFullScene(Scene& scene, Engine& engine) {
    Renderer& renderer = engine.platform().renderer();
    AddCamera(scene);

    auto atlas = renderer.CreateTexture(kTilePixels * kTileKinds, kTilePixels,
                                        Pattern(kTilePixels * kTileKinds, kTilePixels, 200, true));
    std::vector<std::shared_ptr<const Tile>> tiles;
    for (const auto& sprite : SliceGrid(atlas, kTilePixels, kTilePixels, kTilePixels, "tile"))
        tiles.push_back(std::make_shared<const Tile>(Tile{sprite->name, sprite, Color::white()}));
    auto& field = scene.CreateGameObject("Field");
    field.transform().SetPosition({-kFieldCells / 2.0f, -kFieldCells / 2.0f});
    auto& map = field.AddComponent<Tilemap>();
    field.AddComponent<TilemapRenderer>();
    for (int x = 0; x < kFieldCells; ++x)
        for (int y = 0; y < kFieldCells; ++y)
            map.SetTile({x, y}, tiles[(x * 7 + y * 3) % tiles.size()]);

    auto body = SpriteFromTexture(renderer.CreateTexture(kSpritePixels, kSpritePixels,
                                                         Pattern(kSpritePixels, kSpritePixels, 90, false)),
                                  kSpritePixels / kSpriteUnits);
    for (int i = 0; i < kSprites; ++i) {
        auto& go = scene.CreateGameObject("Sprite");
        go.transform().SetPosition({-11.0f + (i % 10) * 2.4f, -9.0f + (i / 10) * 8.0f});
        go.transform().SetLocalEulerAngles({0, 0, 90.0f * (i % 4)});  // the four facings
        auto& r = go.AddComponent<SpriteRenderer>();
        r.SetSprite(body);
        r.sortingOrder = 1;
    }
}

// A canvas-like overlay: a translucent panel and a few lines of text rendered once, drawn every frame.
void AddOverlay(Engine& engine, std::vector<std::shared_ptr<Texture>>& keep) {
    Renderer& renderer = engine.platform().renderer();
    auto font = renderer.LoadFont(Application::ResourcePath("fonts/DejaVuSans.ttf"), kTextPixelSize);
    for (int i = 0; i < kTextLines; ++i)
        if (font) keep.push_back(renderer.RenderText(*font, "Stage 12   Score 004500", 0));
    engine.rendering().SetOverlayPass([&keep](Renderer& r) {
        r.FillRect({20, 20, 420, 300}, Color{0, 0, 0, 0.5f});
        float y = 30;
        for (const auto& text : keep) {
            if (!text) continue;
            r.DrawTexture(*text, {}, {30, y, float(text->width()), float(text->height())}, 0, {}, false,
                          false, Color::yellow());
            y += text->height();
        }
    });
}

double g_emptyFrameSeconds = 0;  // measured by the baseline, read by the full scene's ratio

double TimeFrames(Engine& engine, int frames) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i)
        engine.Render();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / frames;
}

void ReportFrame(benchmark::State& state, double seconds) { state.counters["frame_ms"] = seconds * 1e3; }

void BM_RenderEmptyScene(benchmark::State& state) {
    auto engine = MakeEngine(AddCamera);
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        engine->Render();
    g_emptyFrameSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / state.iterations();
    ReportFrame(state, g_emptyFrameSeconds);
}
BENCHMARK(BM_RenderEmptyScene)->Unit(benchmark::kMicrosecond);

void BM_RenderFullScene(benchmark::State& state) {
    if (g_emptyFrameSeconds == 0) {
        auto baseline = MakeEngine(AddCamera);
        g_emptyFrameSeconds = TimeFrames(*baseline, kBaselineFrames);
    }
    auto engine = MakeEngine([](Scene& s) { BuildFullScene(s, Engine::current()); });
    std::vector<std::shared_ptr<Texture>> texts;
    AddOverlay(*engine, texts);
    // The first frame also prepares the software renderer's scaled copies; later frames reuse them.
    state.counters["first_ms"] = TimeFrames(*engine, 1) * 1e3;

    auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        engine->Render();
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / state.iterations();
    ReportFrame(state, seconds);
    state.counters["x_empty"] = seconds / g_emptyFrameSeconds;
    state.counters["tiles"] = engine->rendering().lastFrame().tiles;
    state.counters["sprites"] = engine->rendering().lastFrame().sprites;
    engine->rendering().SetOverlayPass({});
}
BENCHMARK(BM_RenderFullScene)->Unit(benchmark::kMicrosecond);

}  // namespace
