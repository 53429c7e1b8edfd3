// Map generation of a full stage and one save-file write, each per call. Targets on the developer
// machine: a map build under 1 ms, a save under 1 ms.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "BenchEngine.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/render/Tilemap.h"
#include "game/battlefield/MapGenerator.h"
#include "game/battlefield/TankLevelManager.h"
#include "game/progress/LocalStorage.h"
#include "game/progress/PlayerProfile.h"
#include "support/ScratchDataFolders.h"

using namespace vexmoor;

namespace {

using bench::kResources;

// A scratch data folder with the shipped roster, and a headless engine whose scene holds the battlefield.
class BenchWorld {
public:
    BenchWorld() {
        engine_ = bench::BootEngine(folders_.dataDir(), [this](engine::Scene& s) { Build(s); });
    }
    ~BenchWorld() {
        engine_.reset();
        LocalStorage::ResetInstance();
    }

    MapGenerator& generator() { return *generator_; }
    const std::filesystem::path& root() const { return folders_.root(); }

private:
    void Build(engine::Scene& s) {
        auto& g = s.CreateGameObject("MapGenerator").AddComponent<MapGenerator>();
        auto layer = [&](const char* name) {
            return &s.CreateGameObject(name).AddComponent<engine::Tilemap>();
        };
        g.BoundaryTilemap = layer("Boundary");
        g.GroundTilemap = layer("Ground");
        g.BrickTilemap = layer("Brick");
        g.SteelTilemap = layer("Steel");
        g.WaterTilemap = layer("Water");
        g.GrassTilemap = layer("Grass");
        g.ReferencedTileMap = layer("Reference");
        for (auto* tile : {&g.BrickTile, &g.SteelTile, &g.WaterTile, &g.GrassTile})
            *tile = std::make_shared<engine::Tile>(engine::Tile{"tile", nullptr, engine::Color::white()});
        generator_ = &g;
    }

    test::ScratchDataFolders folders_{"vexmoor-bench", kResources};
    std::unique_ptr<engine::Engine> engine_;
    MapGenerator* generator_ = nullptr;
};

// Baseline: reading the roster afresh, as every build does first.
void BM_RosterRefresh(benchmark::State& state) {
    BenchWorld world;
    for (auto _ : state) {
        TankLevelManager::Instance()->Refresh();
        benchmark::DoNotOptimize(TankLevelManager::GetLevelById("1"));
    }
}
BENCHMARK(BM_RosterRefresh)->Unit(benchmark::kMicrosecond);

// The whole build: roster refresh, clear, paint of six layers, 676 nodes and their neighbours.
void BM_MapGeneration(benchmark::State& state) {
    BenchWorld world;
    for (auto _ : state) {
        if (!world.generator().MapGeneration("1")) state.SkipWithError("stage 1 did not build");
    }
}
BENCHMARK(BM_MapGeneration)->Unit(benchmark::kMicrosecond);

// Baseline: the same bytes written without the temporary file and flushes that make a save crash-proof.
void BM_PlainFileWrite(benchmark::State& state) {
    BenchWorld world;
    PlayerProfile::PlayerCoins(100);
    const std::string text = std::string(LocalStorage::Instance().GetSerializedDataJSON());
    const auto path = world.root() / "plain";
    for (auto _ : state) {
        std::ofstream out(path, std::ios::trunc);
        out << text;
    }
}
BENCHMARK(BM_PlainFileWrite)->Unit(benchmark::kMicrosecond);

// One profile change: serialise, scramble, write the temporary file, flush, rename, sync the folder.
void BM_ProfileWrite(benchmark::State& state) {
    BenchWorld world;
    for (int level = 1; level <= 30; ++level)
        PlayerProfile::SetStarForLevelNumber(level, 3);  // a played save
    int coins = 0;
    for (auto _ : state)
        PlayerProfile::PlayerCoins(++coins);
}
BENCHMARK(BM_ProfileWrite)->Unit(benchmark::kMicrosecond);

}  // namespace
