/*
 * Times one fixed physics step in two settings, an empty world and a walled field with forty
 * moving bodies. The busy benchmark first averages empty steps in its own engine, then fills that
 * same scene, so its ratio compares two costs from one run. The empty benchmark stands alone and
 * passes nothing on to the other.
 */
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "BenchEngine.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/TilemapCollider2D.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/render/Tile.h"
#include "engine/render/Tilemap.h"

using namespace engine;

namespace {

constexpr int kSide = 26;  // a battlefield of 26 × 26 = 676 cells
constexpr int kTanks = 20, kShells = 20;
constexpr int kBaselineSteps = 2000;

// Averages over 2000 steps, so the two clock reads add next to nothing to the result. The world
// must still be empty when this is called.
double SecondsPerEmptyStep(PhysicsWorld& physics) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kBaselineSteps; ++i)
        physics.Step(Time::fixedDeltaTime);
    std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / kBaselineSteps;
}

// The border and a brick block in every other 2 × 2 square, as battle maps look.
void BuildBattlefield(Scene& scene) {
    auto brick = std::make_shared<const Tile>(Tile{"brick", nullptr, {}});
    auto& go = scene.CreateGameObject("Bricks");
    auto& map = go.AddComponent<Tilemap>();
    for (int x = 0; x < kSide; ++x)
        for (int y = 0; y < kSide; ++y) {
            bool border = x == 0 || y == 0 || x == kSide - 1 || y == kSide - 1;
            // Halving the coordinates gives square indices. Cell (4, 0) is in square (2, 0), whose
            // even sum makes it brick; (2, 2) is in square (1, 1), also even, but columns 1, 4, 7
            // and 10 stay open inside the border.
            bool block = (x / 2 + y / 2) % 2 == 0 && (x / 2) % 3 != 1;
            if (border || block) map.SetTile({x, y}, brick);
        }
    go.AddComponent<TilemapCollider2D>();
}

}  // namespace

static void PhysicsStepEmptyWorld(benchmark::State& state) {
    auto engine = vexmoor::bench::BootEngine("/tmp", [](Scene&) {});
    auto& physics = engine->physics();
    for (auto _ : state)
        physics.Step(Time::fixedDeltaTime);
}
BENCHMARK(PhysicsStepEmptyWorld);

// Per-step cost of a busy battle: tanks driven by their transforms (our own contact pass) and shells
// flying under Box2D, over a 676-cell map. `x_empty` is the ratio to an empty-world step of this run.
static void PhysicsStep40Bodies(benchmark::State& state) {
    auto engine = vexmoor::bench::BootEngine("/tmp", [](Scene&) {});
    auto& physics = engine->physics();
    // Has to come before the battlefield is built, or the baseline would include its colliders.
    double baseline = SecondsPerEmptyStep(physics);

    Scene& scene = engine->scenes().active();
    BuildBattlefield(scene);
    std::vector<Transform*> tanks;
    for (int i = 0; i < kTanks + kShells; ++i) {
        bool tank = i < kTanks;
        auto& go = scene.CreateGameObject(tank ? "Tank" : "Shell");
        // Ten bodies to a row: tanks fill the rows at y 2 and 7.5, shells those at 13 and 18.5.
        // Tanks two units wide stand 2.2 apart.
        go.transform().SetPosition(
            {2.0f + static_cast<float>(i % 10) * 2.2f, 2.0f + static_cast<float>(i / 10) * 5.5f});
        auto& rb = go.AddComponent<Rigidbody2D>();
        rb.gravityScale = 0;
        go.AddComponent<BoxCollider2D>().size = tank ? Vector2{2, 2} : Vector2{0.25f, 0.25f};
        if (tank) {
            rb.bodyType = BodyType::Kinematic;
            tanks.push_back(&go.transform());
        } else {
            rb.collisionDetectionMode = CollisionDetectionMode2D::Continuous;
            // Parity picks the horizontal sign and divisibility by three the vertical one, so
            // shells leave along all four diagonals: 20 goes left and up, 21 right and down.
            rb.SetVelocity({i % 2 ? 25.0f : -25.0f, i % 3 ? 25.0f : -25.0f});
        }
    }

    // Counts steps for the tanks' turns: 50 steps of 0.1 take them 5 units right, the next 50
    // bring them back.
    long step = 0;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // Tanks go back and forth one cell, as grid movers do.
        float dx = (step++ / 50) % 2 ? -0.1f : 0.1f;
        for (Transform* t : tanks)
            t->Translate({dx, 0});
        physics.Step(Time::fixedDeltaTime);
    }
    // Read once after the loop, so this is the count left by the last step, not an average.
    state.counters["pairs"] = physics.touchingPairCount();
    state.counters["fixtures"] = physics.fixtureCount();
    std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    // The time per iteration includes moving the tanks' transforms as well as the step itself.
    state.counters["x_empty"] = spent.count() / static_cast<double>(state.iterations()) / baseline;
}
BENCHMARK(PhysicsStep40Bodies);
