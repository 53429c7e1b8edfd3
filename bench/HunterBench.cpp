// The hunters' path-finding and the enemies' whole update, on the real battle scene headless.
//
// PathDecision: one decision of a hunter as the game makes it — the open-ground search, then the
// through-brick search when the first finds nothing — over a table of start/target pairs, on three shipped
// layouts and one dense random layout (30% brick, 8% steel, 5% water). Reports the mean and the worst
// decision in microseconds, and the ratio of the mean to a plain breadth-first flood of the same flat
// grid measured in the same run. Target on the developer machine: roughly 30-40 us mean and under 200 us
// worst on the dense layout.
//
// EnemyUpdate: one 1/60 s frame with four hunters roaming, hunting and firing on a shipped layout,
// against the same frame with the four held still; `enemy_ms` is the difference, the enemies' own share
// of the frame (a decision comes only between steps, so most frames hold none); `worst_frame_ms` is the
// slowest whole frame with the hunters active. Target: under 0.3 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "BenchEngine.h"
#include "engine/core/Engine.h"
#include "engine/core/Objects.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "game/GameRegistry.h"
#include "game/battlefield/MapGenerator.h"
#include "game/brenlo/analytics/AnalyticsManager.h"
#include "game/combat/Health.h"
#include "game/combat/Movement.h"
#include "game/combat/PlayeMovement.h"
#include "game/enemies/AIController.h"
#include "game/enemies/PathGrid.h"
#include "game/enemies/SmartAI.h"
#include "game/match/GameManager.h"
#include "game/match/MasterTracker.h"
#include "game/scenes/TankScene.h"
#include "support/ScratchDataFolders.h"

using namespace vexmoor;
using engine::Vector2Int;

namespace {

using bench::kResources;

constexpr double kFrame = engine::HeadlessPlatform::kFrameSeconds;
constexpr const char* kDenseId = "900";
constexpr double kBrickShare = 0.30, kSteelShare = 0.08, kWaterShare = 0.05;
constexpr unsigned kDenseSeed = 20261222;
constexpr int kEndless = 1000000;

// Tank vertices the searches start from (the three enemy spawn points and two inner ones) and the cells
// they head for (the Eagle, the player's spawn and two open corners).
constexpr std::array<Vector2Int, 5> kStarts{{{-13, 11}, {-1, 11}, {11, 11}, {-7, 3}, {5, -3}}};
constexpr std::array<Vector2Int, 4> kTargets{{{-1, -13}, {-5, -13}, {8, -10}, {-12, -6}}};

bool KeptFree(Vector2Int cell) {
    auto near = [&](Vector2Int v) {
        return cell.x >= v.x - 1 && cell.x <= v.x && cell.y >= v.y - 1 && cell.y <= v.y;
    };
    for (Vector2Int s : kStarts)
        if (near(s)) return true;
    for (Vector2Int t : kTargets)
        if (near(t) || cell == t) return true;
    return false;
}

std::string DenseLayout() {
    std::mt19937 random(kDenseSeed);
    std::uniform_real_distribution<double> u(0, 1);
    std::string csv;
    for (int e = 0; e < MapGenerator::kFieldSize * MapGenerator::kFieldSize; ++e) {
        const Vector2Int cell{MapGenerator::kFieldMin + e % MapGenerator::kFieldSize,
                              MapGenerator::kFieldMax - e / MapGenerator::kFieldSize};
        const double r = u(random);
        int code = MapGenerator::kEmpty;
        if (!KeptFree(cell)) {
            if (r < kBrickShare)
                code = MapGenerator::kBrick;
            else if (r < kBrickShare + kSteelShare)
                code = MapGenerator::kSteel;
            else if (r < kBrickShare + kSteelShare + kWaterShare)
                code = MapGenerator::kWater;
        }
        csv += (e ? "," : "") + std::to_string(code);
    }
    return csv;
}

// The battle scene over a data folder whose level file is the shipped one plus the dense layout.
class Field {
public:
    Field() {
        nlohmann::json levels =
            nlohmann::json::parse(std::ifstream(std::string(kResources) + "/TankLevels.json"));
        nlohmann::json dense = levels["TankLevels"][1];
        dense["Id"] = kDenseId;
        dense["LevelData"] = DenseLayout();
        levels["TankLevels"].push_back(dense);
        std::ofstream(folders_.dataDir() / "TankLevels.json") << levels.dump();
        MasterTracker::LevelNumber = 1;
        engine_ = bench::MakeEngine(folders_.dataDir());
        RegisterGame(*engine_);
        engine_->Boot();
        engine::SceneManager::LoadScene(kTankSceneName);
        Frames(3 * 60);  // the stage start and the player's spawn
        if (AIController::instance) AIController::instance->StopInvokeSpawnEnemy();
        for (PlayeMovement* p : engine::FindObjectsOfType<PlayeMovement>())
            p->GetComponent<Health>()->ActualHealth = p->GetComponent<Health>()->CurrentHealth = kEndless;
    }
    ~Field() {
        EnemyAI::HoldStillForTests = false;
        engine_.reset();
        brenlo::analytics::AnalyticsManager::Shutdown();  // its writers finish before the folder goes
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            if (GameManager::instance)
                GameManager::instance->isGameOn = true;  // a lost Eagle must not end it
            engine_->Step(kFrame);
        }
    }
    bool Build(const std::string& id) {
        return MapGenerator::instance && MapGenerator::instance->MapGeneration(id);
    }

private:
    test::ScratchDataFolders folders_{"vexmoor-hunter-bench", kResources};
    std::unique_ptr<engine::Engine> engine_;
};

// The baseline: a breadth-first flood of open ground from the start over the grid's flat node array.
int Flood(const PathGrid& grid, int start, std::vector<int>& queue, std::vector<char>& seen) {
    std::fill(seen.begin(), seen.end(), 0);
    queue.clear();
    queue.push_back(start);
    seen[static_cast<std::size_t>(start)] = 1;
    for (std::size_t head = 0; head < queue.size(); ++head) {
        const PathGrid::Node& n = grid.node(queue[head]);
        for (int k = 0; k < n.neighbourCount; ++k) {
            const int m = n.myNeighbours[static_cast<std::size_t>(k)];
            if (seen[static_cast<std::size_t>(m)] || !grid.node(m).tile->walkable) continue;
            seen[static_cast<std::size_t>(m)] = 1;
            queue.push_back(m);
        }
    }
    return static_cast<int>(queue.size());
}

double baselineMicros = 0;

void PathDecision(benchmark::State& state, const std::string& levelId) {
    Field field;
    if (!field.Build(levelId)) {
        state.SkipWithError("layout could not be built");
        return;
    }
    PathGrid grid;
    grid.Build(MapGenerator::instance->unsortedNodes);
    std::vector<int> path;
    path.reserve(PathGrid::kMaxNodes);
    std::vector<int> queue;
    queue.reserve(PathGrid::kMaxNodes);
    std::vector<char> seen(static_cast<std::size_t>(grid.size()));

    // The baseline for this layout, in the same run: one flood per start.
    const auto floodStart = std::chrono::steady_clock::now();
    constexpr int kFloodRounds = 2000;
    int reached = 0;
    for (int r = 0; r < kFloodRounds; ++r)
        for (Vector2Int s : kStarts) {
            const auto cells = Movement::Footprint({static_cast<float>(s.x), static_cast<float>(s.y), 0});
            reached += Flood(grid, grid.FirstNodeOf(cells), queue, seen);
        }
    benchmark::DoNotOptimize(reached);
    const std::chrono::duration<double, std::micro> flood = std::chrono::steady_clock::now() - floodStart;
    baselineMicros = flood.count() / (kFloodRounds * static_cast<double>(kStarts.size()));

    // The worst decision is the pair with the highest mean, so a preempted single run does not decide it;
    // the slowest single decision is reported beside it.
    std::array<double, kStarts.size() * kTargets.size()> perPair{};
    double slowest = 0, total = 0;
    std::int64_t decisions = 0, failed = 0, rounds = 0;
    for (auto _ : state) {
        ++rounds;
        std::size_t pair = 0;
        for (Vector2Int s : kStarts) {
            const auto cells = Movement::Footprint({static_cast<float>(s.x), static_cast<float>(s.y), 0});
            for (Vector2Int t : kTargets) {
                const auto begin = std::chrono::steady_clock::now();
                TargetDirection d = grid.FindPath(cells, t, false, path);
                if (d == TargetDirection::Null) d = grid.FindPath(cells, t, true, path);
                const std::chrono::duration<double, std::micro> spent =
                    std::chrono::steady_clock::now() - begin;
                benchmark::DoNotOptimize(d);
                failed += d == TargetDirection::Null;
                slowest = std::max(slowest, spent.count());
                perPair[pair++] += spent.count();
                total += spent.count();
                ++decisions;
            }
        }
    }
    state.counters["mean_us"] = total / static_cast<double>(decisions);
    state.counters["worst_us"] =
        *std::max_element(perPair.begin(), perPair.end()) / static_cast<double>(rounds);
    state.counters["slowest_us"] = slowest;
    state.counters["x_flood"] = total / static_cast<double>(decisions) / baselineMicros;
    state.counters["no_path"] = static_cast<double>(failed) / static_cast<double>(decisions);
}

void EnemyUpdate(benchmark::State& state) {
    Field field;
    field.Build("5");
    std::vector<engine::Ref<engine::GameObject>> hunters;
    for (float x : {-13.0f, -1.0f, 11.0f, 5.0f}) {
        engine::GameObject* tank = engine::Instantiate("GruntTank", {x, x == 5.0f ? 3.0f : 11.0f, 0}, 0);
        if (auto* health = tank->GetComponent<Health>()) health->ActualHealth = kEndless;
        AIController::instance->EnemiesInScene.emplace_back(tank);
        hunters.emplace_back(tank);
    }
    GameManager::instance->ActiveTanksInScene();
    field.Frames(60);  // started, and roaming
    constexpr int kFrames = 60;
    double worstFrame = 0;
    auto second = [&](bool held) {
        EnemyAI::HoldStillForTests = held;
        double sum = 0;
        for (int i = 0; i < kFrames; ++i) {
            const auto begin = std::chrono::steady_clock::now();
            field.Frames(1);
            const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - begin;
            sum += spent.count();
            if (!held) worstFrame = std::max(worstFrame, spent.count());
        }
        return sum / kFrames;
    };
    double active = 0, held = 0;
    std::int64_t rounds = 0;
    for (auto _ : state) {
        active += second(false);
        held += second(true);
        ++rounds;
    }
    EnemyAI::HoldStillForTests = false;
    int alive = 0;
    for (const auto& h : hunters)
        alive += h && !h->isDestroying();
    state.counters["frame_ms"] = active / static_cast<double>(rounds);
    state.counters["held_frame_ms"] = held / static_cast<double>(rounds);
    state.counters["enemy_ms"] = (active - held) / static_cast<double>(rounds);
    state.counters["hunters"] = alive;
    state.counters["worst_frame_ms"] = worstFrame;
}

}  // namespace

BENCHMARK_CAPTURE(PathDecision, shipped_level_5, std::string("5"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PathDecision, shipped_level_20, std::string("20"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PathDecision, shipped_level_40, std::string("40"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PathDecision, dense_random, std::string(kDenseId))->Unit(benchmark::kMicrosecond);
BENCHMARK(EnemyUpdate)->Unit(benchmark::kMillisecond)->Iterations(5);
