// Cost of one whole engine frame headless (scripts, physics, UI, animation and drawing at 960×540): an empty
// scene as the baseline, then a battlefield-sized scene of 676 tiles with their collider, reported as a ratio
// to the empty frame measured in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>

#include "BenchEngine.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/TilemapCollider2D.h"
#include "engine/platform/Platform.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Tilemap.h"
#include "engine/render/TilemapRenderer.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuilder.h"

using namespace engine;

namespace {

constexpr int kFieldCells = 26;
constexpr int kTilePixels = 16;
constexpr double kFrame = HeadlessPlatform::kFrameSeconds;

double emptyFrameSeconds = 0;

// A frame as the window would run it, drawing included.
std::unique_ptr<Engine> MakeEngine(std::function<void(Scene&)> build) {
    return vexmoor::bench::BootEngine(std::filesystem::temp_directory_path() / "vexmoor-frame-bench",
                                      std::move(build), true);
}

void BuildBattlefield(Scene& scene) {
    auto& camera = scene.CreateGameObject("Main Camera");
    camera.SetTag("MainCamera");
    camera.AddComponent<Camera>().orthographicSize = kFieldCells / 2.0f;

    Renderer& renderer = Engine::current().platform().renderer();
    std::vector<std::uint8_t> rgba;
    for (int i = 0; i < kTilePixels * kTilePixels; ++i)
        rgba.insert(rgba.end(), {180, 90, 60, 255});  // opaque, as walls are
    auto texture = renderer.CreateTexture(kTilePixels, kTilePixels, rgba);
    auto sprite = std::make_shared<Sprite>(Sprite{
        "brick", texture, {0, 0, kTilePixels, kTilePixels}, {0.5f, 0.5f}, static_cast<float>(kTilePixels)});
    auto brick = std::make_shared<const Tile>(Tile{"brick", sprite, Color::white()});

    auto& field = scene.CreateGameObject("Field");
    field.transform().SetPosition({-kFieldCells / 2.0f, -kFieldCells / 2.0f});
    auto& map = field.AddComponent<Tilemap>();
    field.AddComponent<TilemapRenderer>();
    field.AddComponent<TilemapCollider2D>();
    for (int y = 0; y < kFieldCells; ++y)
        for (int x = 0; x < kFieldCells; ++x)
            map.SetTile({x, y}, brick);

    auto& canvas = ui::CreateCanvas(scene, "Canvas");
    ui::CreateText(canvas.transform(), "Score", "SCORE 0", ui::Placement::At({-700, 480}, {400, 80}));
}

// Runs frames while the benchmark asks and returns the mean wall seconds of one.
double RunFrames(benchmark::State& state, Engine& engine) {
    engine.Step(kFrame);  // the first frame prepares pictures and bodies
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        engine.Step(kFrame);
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    return state.iterations() ? spent.count() / static_cast<double>(state.iterations()) : 0;
}

void EngineFrameEmpty(benchmark::State& state) {
    auto engine =
        MakeEngine([](Scene& scene) { scene.CreateGameObject("Main Camera").AddComponent<Camera>(); });
    emptyFrameSeconds = RunFrames(state, *engine);
}

void EngineFrameBattlefield(benchmark::State& state) {
    auto engine = MakeEngine(BuildBattlefield);
    const double frame = RunFrames(state, *engine);
    state.counters["frame_ms"] = frame * 1000.0;
    if (emptyFrameSeconds > 0) state.counters["x_empty"] = frame / emptyFrameSeconds;
}

}  // namespace

BENCHMARK(EngineFrameEmpty)->Unit(benchmark::kMillisecond);
BENCHMARK(EngineFrameBattlefield)->Unit(benchmark::kMillisecond);
