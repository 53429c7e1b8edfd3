// One simulated second of a full battle headless: the player's tank, four roaming enemy tanks, ten shells
// in flight and a battlefield with a tile in each of its 676 cells. Reported per 1/60 s frame, and as a
// ratio to an empty scene's frame measured in the same run. Target on the developer machine: under 2 ms
// of CPU per frame on one core.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <vector>

#include "BenchEngine.h"
#include "engine/core/Engine.h"
#include "engine/core/Objects.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/render/Camera.h"
#include "game/GameRegistry.h"
#include "game/brenlo/analytics/AnalyticsManager.h"
#include "game/combat/Health.h"
#include "game/combat/Movement.h"
#include "game/combat/PlayeMovement.h"
#include "game/combat/Projectile.h"
#include "game/match/GameManager.h"
#include "game/match/MasterTracker.h"
#include "game/prefabs/TankPrefabs.h"
#include "game/scenes/TankScene.h"
#include "support/ScratchDataFolders.h"

using namespace vexmoor;

namespace {

using bench::kResources;

constexpr double kFrame = engine::HeadlessPlatform::kFrameSeconds;
constexpr int kFramesPerSecond = 60;
constexpr int kEnemies = 4;
constexpr int kShells = 10;
constexpr int kShellSpeed = 20;
constexpr int kEndless = 1000000;  // hit points no shell of the run can use up

double emptyFrameSeconds = 0;

// An enemy tank stand-in: roams by the shared occupancy test and one-cell steps.
class Roamer : public Movement {
public:
    void FixedUpdate() override {
        if (isMoving) return;
        const auto d = static_cast<TargetDirection>(engine::Random::Range(0, 4));
        if (IsNextPositionEmpty(false, gameObject(), d))
            StartCoroutine(Move(d == TargetDirection::Left || d == TargetDirection::Down ? -1.0f : 1.0f, d));
    }
};

// Keeps ten shells flying: a shell that ended is sent off again from a random free spot.
class ShellKeeper : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> shells;
    void Update() override {
        for (auto& shell : shells) {
            if (!shell || shell->activeSelf()) continue;
            const float x = static_cast<float>(engine::Random::Range(-13, 11)) + 0.5f;
            shell->transform().SetPosition({x, static_cast<float>(engine::Random::Range(-4, 4)), 0});
            shell->transform().SetRotationZ(90.0f * static_cast<float>(engine::Random::Range(0, 4)));
            shell->SetActive(true);
        }
    }
};

// Grass in every cell except two steel bands, so shells stop without the field wearing away.
std::string FullLayout() {
    std::string csv;
    for (int e = 0; e < 676; ++e) {
        const int y = 11 - e / 26;
        csv += (e ? "," : "");
        csv += (y == 7 || y == -8) ? "2" : "3";
    }
    return csv;
}

class Battle {
public:
    Battle() {
        std::ofstream(folders_.dataDir() / "TankLevels.json")
            << R"({"TankLevels": [{"Id": "1", "name": "Bench", "LevelData": ")" << FullLayout()
            << R"(", "GruntTanks": {"campaign": 4}, "RunnerTanks": {"campaign": 0}, "SlyTanks": {"campaign": 0},
                  "BrawlerTanks": {"campaign": 0}, "SpawnOrder": "0", "LevelXP": "0"}]})";
        MasterTracker::LevelNumber = 1;
        engine_ = bench::MakeEngine(folders_.dataDir());
        RegisterGame(*engine_);
        engine_->Boot();
        engine::SceneManager::LoadScene(kTankSceneName);
        GameManager::director().EnemiesInScene = [this] { return enemies_; };
        for (int i = 0; i < 3 * kFramesPerSecond; ++i)
            engine_->Step(kFrame);  // the stage start and the spawn
        Populate();
    }
    ~Battle() {
        GameManager::director() = {};
        engine_.reset();
        brenlo::analytics::AnalyticsManager::Shutdown();  // its writers finish before the folder goes
    }

    void Second(int scores = 0) {
        for (int i = 0; i < kFramesPerSecond; ++i) {
            // Kills and pick-ups spread over the second, each with its rising number.
            if (scores > 0 && i % (kFramesPerSecond / scores) == 0)
                GameManager::instance->EnablePointCollect(static_cast<float>(i % 20) - 10, 0, 0, 100);
            engine_->Step(kFrame);
        }
    }
    // What the last frame held, to show the load is what it claims.
    int ShellsInFlight() const {
        int n = 0;
        for (Projectile* p : engine::FindObjectsOfType<Projectile>())
            n += p->gameObject().activeSelf();
        return n;
    }
    int TanksMoving() const {
        int n = 0;
        for (Movement* m : engine::FindObjectsOfType<Movement>())
            n += m->isMoving;
        return n;
    }

private:
    void Populate() {
        engine::Scene& scene = engine_->scenes().active();
        for (PlayeMovement* player : engine::FindObjectsOfType<PlayeMovement>())
            player->GetComponent<Health>()->ActualHealth = player->GetComponent<Health>()->CurrentHealth =
                kEndless;
        for (int i = 0; i < kEnemies; ++i) {
            auto& tank = scene.CreateGameObject("Enemy");
            tank.SetTag("Small");
            tank.SetLayer(kEnemyTankLayer);
            tank.transform().SetPosition({static_cast<float>(-12 + 7 * i), 10, 0});
            auto& body = tank.AddComponent<engine::Rigidbody2D>();
            body.bodyType = engine::BodyType::Kinematic;
            tank.AddComponent<engine::BoxCollider2D>().size = {1.8f, 1.8f};
            tank.AddComponent<Roamer>();
            auto& health = tank.AddComponent<Health>();
            health.ActualHealth = health.CurrentHealth = kEndless;
            enemies_.emplace_back(&tank);
        }
        auto& keeper = scene.CreateGameObject("Shells").AddComponent<ShellKeeper>();
        for (int i = 0; i < kShells; ++i) {
            engine::GameObject* shell = engine::Instantiate(kEnemyShellPrefab, {0, 0, 0}, 0);
            shell->GetComponent<Projectile>()->Speed = kShellSpeed;
            shell->SetActive(false);
            keeper.shells.emplace_back(shell);
        }
        GameManager::instance->ActiveTanksInScene();
        Second();  // everything has started
    }

    test::ScratchDataFolders folders_{"vexmoor-battle-bench", kResources};
    std::unique_ptr<engine::Engine> engine_;
    std::vector<engine::Ref<engine::GameObject>> enemies_;
};

void EmptySceneSecond(benchmark::State& state) {
    auto engine = bench::BootEngine(
        std::filesystem::temp_directory_path() / "vexmoor-battle-bench-empty",
        [](engine::Scene& s) { s.CreateGameObject("Main Camera").AddComponent<engine::Camera>(); });
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        for (int i = 0; i < kFramesPerSecond; ++i)
            engine->Step(kFrame);
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    emptyFrameSeconds = spent.count() / static_cast<double>(state.iterations() * kFramesPerSecond);
    state.counters["frame_ms"] = emptyFrameSeconds * 1000.0;
}

void BattleSecond(benchmark::State& state) {
    Battle battle;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        battle.Second();
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    const double frame = spent.count() / static_cast<double>(state.iterations() * kFramesPerSecond);
    state.counters["frame_ms"] = frame * 1000.0;
    if (emptyFrameSeconds > 0) state.counters["x_empty"] = frame / emptyFrameSeconds;
    state.counters["shells"] = battle.ShellsInFlight();
    state.counters["moving"] = battle.TanksMoving();
}

// The same battle with six floating scores a second, each a copy of the scene's label.
void BattleSecondWithScores(benchmark::State& state) {
    constexpr int kScoresPerSecond = 6;
    Battle battle;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        battle.Second(kScoresPerSecond);
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    const double frame = spent.count() / static_cast<double>(state.iterations() * kFramesPerSecond);
    state.counters["frame_ms"] = frame * 1000.0;
    if (emptyFrameSeconds > 0) state.counters["x_empty"] = frame / emptyFrameSeconds;
}

}  // namespace

BENCHMARK(EmptySceneSecond)->Unit(benchmark::kMillisecond);
BENCHMARK(BattleSecond)->Unit(benchmark::kMillisecond);
BENCHMARK(BattleSecondWithScores)->Unit(benchmark::kMillisecond);
