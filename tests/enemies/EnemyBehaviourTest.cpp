#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/battlefield/MapGenerator.h"
#include "game/combat/Health.h"
#include "game/combat/PlayeMovement.h"
#include "game/combat/WeaponController.h"
#include "game/enemies/AIController.h"
#include "game/enemies/SmartAI.h"
#include "game/match/GameManager.h"
#include "game/match/MasterTracker.h"
#include "game/progress/PlayerProfile.h"
#include "support/BattleFixture.h"

namespace vexmoor {
namespace {

using engine::Vector2Int;
using engine::Vector3;
using D = TargetDirection;
using test::CellCodes;

constexpr double kFrame = 1.0 / 60;

// The cells just outside the footprint of a tank at vertex (0, 0), by side.
void Box(CellCodes& cells, D side, int code) {
    switch (side) {
        case D::Left:
            cells[{-2, 0}] = cells[{-2, -1}] = code;
            break;
        case D::Right:
            cells[{1, 0}] = cells[{1, -1}] = code;
            break;
        case D::Up:
            cells[{0, 1}] = cells[{-1, 1}] = code;
            break;
        default:
            cells[{0, -2}] = cells[{-1, -2}] = code;
            break;
    }
}

CellCodes BoxedIn(int below) {
    CellCodes cells;
    for (D side : {D::Left, D::Right, D::Up})
        Box(cells, side, MapGenerator::kSteel);
    Box(cells, D::Down, below);
    return cells;
}

// The battle scene with the director's own spawns stopped, so each test places the enemies it needs.
class EnemyBehaviour : public ::testing::Test {
protected:
    explicit EnemyBehaviour(const CellCodes& cells = {}) : f(cells, false) {
        f.UntilPlayer();
        AIController::instance->StopInvokeSpawnEnemy();
    }

    SmartAI& Enemy(const char* prefab, Vector3 vertex) {
        engine::GameObject* tank = engine::Instantiate(prefab, vertex, 0);
        EXPECT_TRUE(tank);
        AIController::instance->EnemiesInScene.emplace_back(tank);
        ++MasterTracker::NumberOfActiveEnemyInScene;
        f.match().ActiveTanksInScene();
        f.t().Frame();  // its Start: the first decision is one step down
        return *tank->GetComponent<SmartAI>();
    }
    static bool ShellOut(SmartAI& ai) {
        const WeaponController* gun = ai.WeaponControllerRef.get();
        return gun && gun->canonBall && gun->canonBall->activeSelf();
    }
    // Runs until the tank's shell is out; the time that took, or a negative value when it never was.
    double UntilShot(SmartAI& ai, double seconds) {
        const double start = engine::Time::time();
        return f.RunUntil([&] { return ShellOut(ai); }, seconds) ? engine::Time::time() - start : -1;
    }

    test::BattleFixture f;
};

class BoxedBySteel : public EnemyBehaviour {
protected:
    BoxedBySteel() : EnemyBehaviour(BoxedIn(MapGenerator::kSteel)) {}
};

TEST_F(BoxedBySteel, ATankWithNoWayOutKeepsItsDirectionAndStays) {
    SmartAI& ai = Enemy("GruntTank", {0, 0, 0});
    ai.ReloadingTime = 1000;  // no timed shot in the way
    f.t().Seconds(2);
    EXPECT_EQ(ai.transform().position(), (Vector3{0, 0, 0}));
    EXPECT_EQ(ai.CurrentDirection(), D::Down);
    EXPECT_FALSE(ai.CanMove);
    EXPECT_EQ(ai.BrickDirection, D::Null);
    EXPECT_TRUE(ai.LastMovedDirections.empty());
}

class BoxedOverBrick : public EnemyBehaviour {
protected:
    BoxedOverBrick() : EnemyBehaviour(BoxedIn(MapGenerator::kBrick)) {}
};

TEST_F(BoxedOverBrick, ATankWithOnlyABrickBelowTurnsDownAndShootsItWithinASecond) {
    SmartAI& ai = Enemy("GruntTank", {0, 0, 0});
    ai.ReloadingTime = EnemyAI::kDefaultReloadingTime;
    const double shot = UntilShot(ai, 2);
    ASSERT_GE(shot, 0) << "no shot at the brick";
    EXPECT_LE(shot, 1.0 + 3 * kFrame);
    EXPECT_EQ(ai.CurrentDirection(), D::Down);
    EXPECT_NEAR(ai.transform().rotationZ(), 180, 1e-3);
    EXPECT_TRUE(f.RunUntil([&] { return f.CodeAt({0, -2}) == MapGenerator::kEmpty; }, 1));
}

TEST_F(EnemyBehaviour, ThePlayerRightAheadStopsTheTankForAnAimedShotThenItMovesOn) {
    PlayeMovement& player = *f.player();
    f.Place(player, {0, -2, 0});
    player.SetEnabled(false);  // it stands still
    SmartAI& ai = Enemy("GruntTank", {0, 0, 0});
    ai.ReloadingTime = 1000;
    ASSERT_TRUE(f.RunUntil([&] { return ai.Freezing; }, 0.5)) << "the occupancy test saw no player";
    const double shot = UntilShot(ai, 2);
    EXPECT_NEAR(shot, ai.bullet_wait, 2 * kFrame);
    // With the player gone from its way the tank is released and steps on.
    f.Place(player, {-10, -10, 0});
    EXPECT_TRUE(f.RunUntil([&] { return ai.transform().position() != Vector3{0, 0, 0}; }, 1));
    EXPECT_FALSE(ai.Freezing);
}

TEST_F(EnemyBehaviour, ATankThatStraysOffTheFieldIsRemovedAndOnlyItsOwnDeathGoesUnscored) {
    SmartAI& stray = Enemy("GruntTank", {0, 4, 0});
    SmartAI& shot = Enemy("RunnerTank", {6, 4, 0});
    AIController& d = *AIController::instance;
    const int coins = PlayerProfile::PlayerCoins();
    engine::Ref<engine::GameObject> strayRef(&stray.gameObject()), shotRef(&shot.gameObject());
    // The stray is seen off the field on the next physics step; the Runner's killing shell lands now, so its
    // Death comes first while the stray's removal is pending.
    stray.transform().SetPosition({11.5f, 4, 0});
    shot.GetComponent<Health>()->TakeDamage("player");
    ASSERT_TRUE(f.RunUntil([&] { return !strayRef && !shotRef; }, 2));
    EXPECT_EQ(d.SmallTankDestroyed, 0);
    EXPECT_EQ(d.FastTankDestroyed, 1);
    EXPECT_EQ(PlayerProfile::PlayerCoins(), coins + 100);
    EXPECT_EQ(f.match().LevelKillStreak, 1);
    EXPECT_FALSE(d.OutofArena);
    EXPECT_EQ(MasterTracker::NumberOfActiveEnemyInScene, 0);
}

TEST_F(EnemyBehaviour, ATankSpawnedDuringTheMatchFreezeStartsFrozen) {
    f.match().isTimerPowerActive = true;
    SmartAI& ai = Enemy("SlyTank", {0, 4, 0});
    EXPECT_TRUE(ai.Freezing);
    EXPECT_TRUE(ai.Exploded);
    f.t().Seconds(4);
    EXPECT_EQ(ai.transform().position(), (Vector3{0, 4, 0}));
    EXPECT_FALSE(ShellOut(ai));
}

TEST_F(EnemyBehaviour, NoDecisionsAreTakenWhileTheMatchIsOff) {
    SmartAI& ai = Enemy("GruntTank", {0, 4, 0});
    f.t().Seconds(1);
    f.match().isGameOn = false;
    f.t().Seconds(0.1);
    const auto remembered = ai.LastMovedDirections.size();
    const Vector3 at = ai.transform().position();
    const int smart = ai.smart_steps_counter, drop = ai.steps_drop_counter;
    f.t().Seconds(3);
    EXPECT_EQ(ai.LastMovedDirections.size(), remembered);
    EXPECT_EQ(ai.transform().position(), at);
    EXPECT_EQ(ai.smart_steps_counter, smart);
    EXPECT_EQ(ai.steps_drop_counter, drop);
}

TEST_F(EnemyBehaviour, InCoopOnlyAChangeOfDirectionIsSentAndOnlyForTheOwnersTank) {
    SmartAI& ai = Enemy("GruntTank", {0, 4, 0});
    std::vector<D> sent;
    bool mine = true;
    EnemyAI::coop().IsMine = [&](const EnemyAI&) { return mine; };
    EnemyAI::coop().RPC_MoveToDirection = [&](EnemyAI&, D d) { sent.push_back(d); };
    PlayerProfile::isLiveMode = true;
    ai.MoveToDirection(D::Left);
    ai.MoveToDirection(D::Left);
    ai.MoveToDirection(D::Up);
    mine = false;
    ai.MoveToDirection(D::Right);  // a copy owned elsewhere ignores it
    PlayerProfile::isLiveMode = false;
    EXPECT_EQ(sent, (std::vector<D>{D::Left, D::Up}));
    EXPECT_EQ(ai.CurrentDirection(), D::Up);
}

TEST_F(EnemyBehaviour, RememberedDirectionsHoldTheCourseUntilABlockClearsThem) {
    SmartAI& ai = Enemy("GruntTank", {0, 4, 0});
    EnemyAI::HoldStillForTests = true;  // the test makes each decision itself
    ai.StopAllCoroutines();             // its first step down is cut short: back on the vertex
    ai.transform().SetPosition({0, 4, 0});
    ai.MoveToDirection(D::Up);
    ai.LastMovedDirections = {D::Left, D::Right, D::Up, D::Down};
    for (int i = 0; i < 20; ++i) {
        ai.RandomDirection();
        ASSERT_EQ(ai.CurrentDirection(), D::Up) << "a remembered draw leaves the direction in force";
    }
    // Facing steel with more than one direction remembered: the list is cleared and a free way taken.
    f.Paint({0, 5}, MapGenerator::kSteel);
    f.Paint({-1, 5}, MapGenerator::kSteel);
    ai.LastMovedDirections = {D::Left, D::Right};
    EnemyAI::HoldStillForTests = false;
    ai.isMoving = false;
    ai.FixedUpdate();
    EXPECT_NE(ai.CurrentDirection(), D::Up);
    EXPECT_EQ(ai.LastMovedDirections, std::vector<D>{ai.CurrentDirection()});
}

TEST_F(EnemyBehaviour, AFreezeCancelsTheFireTimerAndTheReleaseDoesNotRestartIt) {
    SmartAI& ai = Enemy("GruntTank", {0, 4, 0});
    ASSERT_TRUE(ai.IsInvoking(&EnemyAI::FireAtWill));
    ai.ToFreezeTank();
    EXPECT_FALSE(ai.IsInvoking(&EnemyAI::FireAtWill));
    ai.ToUnfreezeTank();
    EXPECT_FALSE(ai.IsInvoking(&EnemyAI::FireAtWill));
    EXPECT_FALSE(ai.Freezing);
    EXPECT_EQ(ai.isMoving, ai.StepCutShort()) << "only a step the freeze cut short goes on";
}

// Whether a tank at `p` covers any part of a wall cell or of the world outside the field. Along each
// axis it covers the cells that meet the open interval (p - 1, p + 1).
bool CoversAWallOrLeavesTheField(test::BattleFixture& f, Vector3 p) {
    if (p.x < MapGenerator::kFieldMin + 1 || p.x > MapGenerator::kFieldMax ||
        p.y < MapGenerator::kFieldMin + 1 || p.y > MapGenerator::kFieldMax)
        return true;
    auto cells = [](float v) {
        std::vector<int> out;
        for (int c = static_cast<int>(std::floor(v - 2)) + 1; c < v + 1; ++c)
            out.push_back(c);
        return out;
    };
    for (int x : cells(p.x))
        for (int y : cells(p.y)) {
            const int code = f.CodeAt({x, y});
            if (code != MapGenerator::kEmpty && code != MapGenerator::kGrass) return true;
        }
    return false;
}

struct ThawCase {
    const char* name;
    Vector3 from;
    D heading;
    CellCodes walls;                        // the stage's
    std::vector<Vector2Int> wallMeanwhile;  // steel put in the step's way while the tank is frozen
    Vector3 lands;                          // where the cut step ends
};

class FrozenMidStep : public EnemyBehaviour, public ::testing::WithParamInterface<ThawCase> {
protected:
    FrozenMidStep() : EnemyBehaviour(GetParam().walls) {}
};

// The match's freeze stops a tank six tenths into a step; when it thaws the step ends on a vertex, and
// from there on the tank never covers a wall or leaves the field.
TEST_P(FrozenMidStep, TheThawEndsTheStepOnAVertexAndTheTankKeepsOutOfWalls) {
    const ThawCase& c = GetParam();
    EnemyAI::HoldStillForTests = true;  // the test starts the step itself
    SmartAI& ai = Enemy("GruntTank", c.from);
    ai.ReloadingTime = 1000;
    const engine::Vector2Int along = Movement::StepOf(c.heading);
    ai.MoveToDirection(c.heading);
    ai.StartCoroutine(ai.Move(static_cast<float>(along.x + along.y), c.heading));
    auto travelled = [&] {
        const Vector3 p = ai.transform().position();
        return std::abs(p.x - c.from.x) + std::abs(p.y - c.from.y);
    };
    ASSERT_TRUE(f.RunUntil([&] { return travelled() >= 0.6f; }, 1));
    f.match().FreezeAllMovement(true);
    EnemyAI::HoldStillForTests = false;
    ASSERT_TRUE(ai.StepCutShort());
    const Vector3 stopped = ai.transform().position();
    for (Vector2Int cell : c.wallMeanwhile)
        f.Paint(cell, MapGenerator::kSteel);
    ASSERT_TRUE(f.RunUntil([&] { return !ai.Freezing; }, f.match().FreezeDuration + 0.5));
    EXPECT_EQ(ai.transform().position(), stopped) << "nothing moved while frozen";

    ASSERT_TRUE(f.RunUntil([&] { return !ai.isMoving; }, 1));
    EXPECT_EQ(ai.transform().position(), c.lands);
    engine::Ref<engine::GameObject> tank(&ai.gameObject());
    for (int frame = 0; frame < 90; ++frame) {
        f.t().Frame();
        ASSERT_TRUE(tank) << "removed off the field";
        ASSERT_FALSE(CoversAWallOrLeavesTheField(f, ai.transform().position()))
            << "at (" << ai.transform().position().x << ", " << ai.transform().position().y << ")";
    }
}

CellCodes SteelAt(std::initializer_list<Vector2Int> cells) {
    CellCodes codes;
    for (Vector2Int c : cells)
        codes[c] = MapGenerator::kSteel;
    return codes;
}

INSTANTIATE_TEST_SUITE_P(
    Thaws, FrozenMidStep,
    ::testing::Values(
        ThawCase{"OnToTheVertexAheadWithAWallBeyondIt",
                 {3, 4, 0},
                 D::Right,
                 SteelAt({{5, 4}, {5, 3}}),
                 {},
                 {4, 4, 0}},
        ThawCase{"OnToTheLastVertexBeforeTheBorder", {10, 0, 0}, D::Right, {}, {}, {11, 0, 0}},
        ThawCase{"DownBelowTheMiddleWithAWallBeyond",
                 {0, -3, 0},
                 D::Down,
                 SteelAt({{0, -6}, {-1, -6}}),
                 {},
                 {0, -4, 0}},
        ThawCase{
            "BackWhenTheWayAheadWasWalledMeanwhile", {3, 4, 0}, D::Right, {}, {{4, 4}, {4, 3}}, {3, 4, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vexmoor
