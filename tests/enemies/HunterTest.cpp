/*
 * Checks how a hunter chooses its target and direction, one decision at a time. The fixture places
 * a single tank by hand and runs one frame to start it; after that no frame runs, and Decision()
 * calls LateUpdate directly. It infers the kind of decision from the state left behind, so the
 * tests can compare whole runs of decisions as strings.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/core/Transform.h"
#include "game/battlefield/MapGenerator.h"
#include "game/combat/PlayeMovement.h"
#include "game/enemies/AIController.h"
#include "game/enemies/SmartAI.h"
#include "game/match/GameManager.h"
#include "game/match/MasterTracker.h"
#include "support/BattleFixture.h"

namespace vexmoor {
namespace {

using engine::Vector3;

// One hunter on an open field (no Eagle ring, so the Eagle is reachable), started and then held out of the
// frame loop: each Decision() is one late-frame decision with no step under way.
class Hunter : public ::testing::Test {
protected:
    Hunter() : f({}, false) {
        f.UntilPlayer();
        AIController::instance->StopInvokeSpawnEnemy();
        // The flag is static and covers only the starting frame: it keeps the tank on its vertex
        // at (0, 5) and is lowered again before the tests ask for decisions.
        EnemyAI::HoldStillForTests = true;
        engine::GameObject* tank = engine::Instantiate("GruntTank", {0, 5, 0}, 0);
        AIController::instance->EnemiesInScene.emplace_back(tank);
        ++MasterTracker::NumberOfActiveEnemyInScene;
        f.match().ActiveTanksInScene();
        f.t().Frame();
        ai = tank->GetComponent<SmartAI>();
        EnemyAI::HoldStillForTests = false;
    }
    // "P" a path-following decision, "R" a random one, "-" one that sets no new direction.
    char Decision() {
        const int drop = ai->steps_drop_counter;
        ai->isMoving = false;
        ai->LateUpdate();
        // The counter is compared first, so a decision that raised it is an R whatever
        // next_direction holds. A counter that was reset or left alone falls through to the
        // direction check.
        if (ai->steps_drop_counter > drop) return 'R';
        return ai->next_direction != TargetDirection::Null ? 'P' : '-';
    }
    std::string Decisions(int n) {
        std::string s;
        for (int i = 0; i < n; ++i)
            s += Decision();
        return s;
    }

    test::BattleFixture f;
    SmartAI* ai = nullptr;
};

TEST_F(Hunter, SmartAndRoamingPhasesAlternateWithOneIdleDecisionBetween) {
    const struct {
        int smart, drop;
        const char* expected;
    } cases[] = {
        {2, 3, "PPRRR-PPRRR-PP"},
        {2, 0, "PP-PP-PP"},
        {0, 2, "RR-RR-"},
    };
    for (const auto& c : cases) {
        ai->smart_steps = c.smart;
        ai->smart_steps_drop = c.drop;
        // The same hunter runs every case, and the first stops after PP, partway through a cycle,
        // so the counters are cleared to begin the next case at its own start.
        ai->smart_steps_counter = ai->steps_drop_counter = 0;
        ai->AI_activated = true;
        EXPECT_EQ(Decisions(static_cast<int>(std::string(c.expected).size())), c.expected)
            << c.smart << "/" << c.drop;
        EXPECT_FALSE(ai->chase_mode);
        EXPECT_EQ(ai->CurrentTargetObject.get(), f.match().EagleObjRef.get())
            << "the Eagle, outside the chase";
    }
}

TEST_F(Hunter, APlayerInsideTheRadiusIsChasedOnEveryDecisionWithoutCountingSteps) {
    PlayeMovement& player = *f.player();
    f.Place(player, {0, 1, 0});  // four cells below the hunter
    ai->min_distance_follow = 5;
    ai->smart_steps = 2;
    ai->smart_steps_drop = 3;
    // Phases of 2 and 3 would give PPRRR-PP here; eight P show that the chase bypasses them.
    EXPECT_EQ(Decisions(8), "PPPPPPPP");
    EXPECT_TRUE(ai->chase_mode);
    EXPECT_EQ(ai->smart_steps_counter, 0);
    EXPECT_EQ(ai->CurrentTargetObject.get(), &player.gameObject());
    EXPECT_EQ(ai->next_direction, TargetDirection::Down);

    ai->min_distance_follow = 4;  // the same four cells are no longer inside
    Decision();
    EXPECT_FALSE(ai->chase_mode);
    EXPECT_EQ(ai->CurrentTargetObject.get(), f.match().EagleObjRef.get());
}

TEST_F(Hunter, ASearchThatFailsMakesTheNextOneCrossBricksAndASuccessTurnsThatBack) {
    ai->smart_steps = 100;
    ASSERT_TRUE(ai->avoid_brick) << "a fresh hunter starts through brick";
    Decision();
    EXPECT_FALSE(ai->avoid_brick);
    // Seal the hunter in steel: both searches fail, and the decision is a random one.
    for (int x = -2; x <= 1; ++x)
        for (int y : {6, 3})
            f.map().GetNodeByTilemapValues(engine::Vector2Int{x, y})->walkable = false;
    // The tank covers x -1..0 and y 4..5. The rows above and below are shut, corners included, and
    // these four nodes shut the sides.
    for (int y = 4; y <= 5; ++y)
        for (int x : {-2, 1})
            f.map().GetNodeByTilemapValues(engine::Vector2Int{x, y})->walkable = false;
    // The dash means the failed search left next_direction Null and did not raise the roaming
    // counter.
    EXPECT_EQ(Decision(), '-');
    EXPECT_TRUE(ai->avoid_brick);
}

TEST_F(Hunter, ARespawnPointsOnlyActiveHuntersAtTheFirstPlayer) {
    engine::GameObject* eagle = f.match().EagleObjRef.get();
    ai->CurrentTargetObject = eagle;
    ai->SmartTankEnabled = false;
    GameManager::director().RetargetHunter(ai->gameObject());
    EXPECT_EQ(ai->CurrentTargetObject.get(), eagle);
    ai->SmartTankEnabled = true;
    GameManager::director().RetargetHunter(ai->gameObject());
    EXPECT_EQ(ai->CurrentTargetObject.get(), f.match().PlayerRef[0].get());
    // Two null references would also pass the comparison above, so the target must be shown to
    // exist.
    EXPECT_TRUE(ai->CurrentTargetObject);
}

}  // namespace
}  // namespace vexmoor
