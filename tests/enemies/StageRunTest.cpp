#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/script/Snapshot.h"
#include "engine/ui/Text.h"
#include "game/GameScript.h"
#include "game/battlefield/MapGenerator.h"
#include "game/combat/Health.h"
#include "game/enemies/AIController.h"
#include "game/match/GameManager.h"
#include "game/match/MasterTracker.h"
#include "game/progress/PlayerProfile.h"
#include "support/BattleFixture.h"

namespace vexmoor {
namespace {

using engine::Vector2Int;
using test::CellCodes;

// Seconds each enemy is left to roam and hunt before it is shot: two share the field for a while.
constexpr double kEnemyLifetime = 9;
constexpr double kStageLimit = 40;
constexpr const char* kGoldenFile = VEXMOOR_SOURCE_DIR "/tests/golden/stage_run.hash";
constexpr const char* kUpdateGolden = "VEXMOOR_UPDATE_GOLDEN";

// A small stage: a steel roof over the player's spawn and the Eagle (so the run never ends early), a brick
// wall with two gaps across the middle, and steel blocks for the hunters to go round.
CellCodes SmallStage() {
    CellCodes cells;
    for (int x = -8; x <= 1; ++x)
        cells[{x, -11}] = MapGenerator::kSteel;
    for (int x = MapGenerator::kFieldMin; x <= MapGenerator::kFieldMax; ++x)
        if (x != -10 && x != 5) cells[{x, 2}] = MapGenerator::kBrick;
    for (Vector2Int c : {Vector2Int{-6, 6}, {-5, 6}, {4, 7}, {5, 7}, {0, -4}, {1, -4}, {-1, -4}})
        cells[c] = MapGenerator::kSteel;
    cells[{8, -6}] = cells[{9, -6}] = MapGenerator::kWater;
    return cells;
}

std::uint64_t Fnv1a(const std::string& text) {
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (unsigned char c : text) {
        h ^= c;
        h *= 0x100000001b3ULL;
    }
    return h;
}

struct StageRun {
    std::string toast;
    bool cleared = false;
    int destroyed = 0;
    int roamed = 0;  // enemies that were shot away from the spot where they appeared
    std::uint64_t hash = 0;
};

// The whole stage on simulated time: the player's tank waits under its roof, each enemy roams and hunts
// for a while and is then shot (a fatal hit through the health component), until the director clears the
// stage. The hash covers the final state the snapshot shows, but not the wall clock.
StageRun PlayStage() {
    test::BattleFixture f(SmallStage());
    RegisterScriptCommands();
    StageRun run;
    std::map<std::uint64_t, std::pair<double, engine::Vector3>> seen;  // by instance id
    AIController& d = *AIController::instance;
    const bool done = f.RunUntil(
        [&] {
            for (const auto& e : d.EnemiesInScene) {
                engine::GameObject* tank = e.get();
                if (!tank || tank->isDestroying()) continue;
                auto [it, fresh] = seen.try_emplace(tank->GetInstanceID(), engine::Time::time(),
                                                    tank->transform().position());
                auto* health = tank->GetComponent<Health>();
                if (fresh || engine::Time::time() - it->second.first < kEnemyLifetime ||
                    health->GetHealth() <= 0)
                    continue;
                if (tank->transform().position() != it->second.second) ++run.roamed;
                while (health->GetHealth() > 0)
                    health->TakeDamage("player");
            }
            return d.AllEnemyTankDestoryed;
        },
        kStageLimit);
    run.cleared = done;
    run.toast = f.match().Convey_Text ? f.match().Convey_Text->text : "";
    run.destroyed = d.SmallTankDestroyed + d.FastTankDestroyed + d.BigTankDestroyed + d.ArmoredTankDestroyed;
    nlohmann::json state = engine::Snapshot::Take({"frame", "time", "scene", "match", "tiles", "objects"});
    state["coins"] = PlayerProfile::PlayerCoins();
    // Instance ids count every object the process ever made, so they depend on the tests run before.
    for (auto& object : state["objects"])
        object.erase("id");
    run.hash = Fnv1a(state.dump());
    engine::Snapshot::ResetHooks();
    return run;
}

TEST(StageRun, AFixedSeedPlaysASmallStageToStageClearedTheSameWayEveryTime) {
    const StageRun first = PlayStage();
    ASSERT_TRUE(first.cleared);
    EXPECT_EQ(first.toast, AIController::kStageClearedText);
    EXPECT_EQ(first.destroyed, 4) << "the roster: two Grunts, a Runner and a Brawler";
    EXPECT_GE(first.roamed, 3) << "the enemies hardly moved";
    EXPECT_EQ(PlayStage().hash, first.hash) << "the same seed and inputs played out differently";

    const std::string hash = fmt::format("{:016x}", first.hash);
    if (std::getenv(kUpdateGolden)) {
        std::ofstream(kGoldenFile) << hash << "\n";
        GTEST_SKIP() << "golden file rewritten: " << hash;
    }
    std::ifstream in(kGoldenFile);
    std::string golden;
    in >> golden;
    EXPECT_EQ(hash, golden) << "the stage's final state changed; if that is intended, rerun with "
                            << kUpdateGolden << "=1 and commit " << kGoldenFile;
}

}  // namespace
}  // namespace vexmoor
