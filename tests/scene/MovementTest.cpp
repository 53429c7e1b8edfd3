// Grid movement: the occupancy test over the 2 x 2 footprint and the one-cell step.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/battlefield/MapGenerator.h"
#include "game/combat/Movement.h"
#include "game/combat/PlayeMovement.h"
#include "game/match/GameManager.h"
#include "game/match/StateManager.h"
#include "game/progress/PlayerProfile.h"
#include "support/BattleFixture.h"

using namespace vexmoor;
using namespace vexmoor::test;
using engine::Vector2Int;
using engine::Vector3;

namespace {

constexpr int kBoundary = 9;

// The battle scene with the player's tank in place, and a bare enemy tank that the tests move about.
class Grid : public ::testing::Test {
protected:
    // The enemy gets a Movement component but no controller from here, so it stands still until a
    // test moves it.
    Grid() : tank(b.UntilPlayer()) {
        auto& go = b.t().scene().CreateGameObject("Enemy");
        go.SetTag("Small");
        enemy = &go.AddComponent<Movement>();
        go.transform().SetPosition({8, 8, 0});
    }

    // The constructor leaves the enemy out of ActiveTanks. A test that needs it as an obstacle for
    // the player calls this first.
    void AddEnemyToField() { b.match().ActiveTanks.emplace_back(&enemy->gameObject()); }

    // Must stay declared before the tank reference: members are initialised in this order, and the
    // constructor calls into the fixture to get the tank.
    BattleFixture b{{}, false};
    PlayeMovement& tank;
    Movement* enemy = nullptr;
};

// One tile code with the expected answer, followed by the flags the occupancy test should leave on
// the tank.
struct TileCase {
    const char* name;
    int code;
    bool free;
    bool blockedByTile;
    bool brickAhead;
    bool inGrass;
};

class TileAhead : public Grid, public ::testing::WithParamInterface<TileCase> {};

// A tank at (0, 0) facing up looks at (0, 1) and (-1, 1). Painting just the second shows that the
// answer depends on both cells and not only on the one above the tank's position.
TEST_P(TileAhead, BlocksOrNotAndLeavesItsFlags) {
    const TileCase& c = GetParam();
    b.Place(tank, {0, 0, 0});
    b.Paint({-1, 1}, c.code);  // the second of the two cells ahead when facing up
    EXPECT_EQ(tank.IsNextPositionEmpty(true, tank.gameObject(), TargetDirection::Up), c.free);
    EXPECT_EQ(tank.isBlockedbyTile, c.blockedByTile);
    // Brick is the one code that records a direction. Steel, water and the boundary block as well
    // but leave it at Null.
    EXPECT_EQ(tank.BrickDirection, c.brickAhead ? TargetDirection::Up : TargetDirection::Null);
    EXPECT_EQ(tank.inGrass, c.inGrass);
    EXPECT_FALSE(tank.AnyTankAround);
}

// A code without a meaning of its own, here 7, counts as open ground and does not block.
INSTANTIATE_TEST_SUITE_P(Codes, TileAhead,
                         ::testing::Values(TileCase{"Ground", 0, true, false, false, false},
                                           TileCase{"Brick", 1, false, true, true, false},
                                           TileCase{"Steel", 2, false, true, false, false},
                                           TileCase{"Grass", 3, true, false, false, true},
                                           TileCase{"Water", 4, false, true, false, false},
                                           TileCase{"Boundary", kBoundary, false, true, false, false},
                                           TileCase{"UnknownCode", 7, true, false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct CellsCase {
    const char* name;
    TargetDirection direction;
    Vector2Int first, second, beyond;  // the two cells tested, and one just past them
};

class CellsAhead : public Grid, public ::testing::WithParamInterface<CellsCase> {};

// At (-3, -10) the footprint covers columns -4 and -3 and rows -11 and -10, because the position
// names its upper right cell. Facing down, the cells ahead are therefore in row -12, and facing
// right in column -2.
TEST_P(CellsAhead, AreTheRowOrColumnNextToTheFootprint) {
    const CellsCase& c = GetParam();
    b.Place(tank, {-3, -10, 0});
    for (Vector2Int cell : {c.first, c.second}) {
        b.Paint(cell, MapGenerator::kSteel);
        EXPECT_FALSE(tank.IsNextPositionEmpty(true, tank.gameObject(), c.direction))
            << cell.x << "," << cell.y;
        // Cleared again so that the second cell is tested alone; otherwise the first one would go
        // on blocking and hide a missing check.
        b.Paint(cell, MapGenerator::kEmpty);
    }
    // One row or column further on, steel must make no difference, since the test looks a single
    // cell ahead.
    b.Paint(c.beyond, MapGenerator::kSteel);
    EXPECT_TRUE(tank.IsNextPositionEmpty(true, tank.gameObject(), c.direction));
}

INSTANTIATE_TEST_SUITE_P(
    FromMinus3Minus10, CellsAhead,
    ::testing::Values(CellsCase{"Down", TargetDirection::Down, {-3, -12}, {-4, -12}, {-3, -13}},
                      CellsCase{"Right", TargetDirection::Right, {-2, -10}, {-2, -11}, {-1, -10}},
                      CellsCase{"Left", TargetDirection::Left, {-5, -10}, {-5, -11}, {-6, -10}},
                      CellsCase{"Up", TargetDirection::Up, {-3, -9}, {-4, -9}, {-3, -8}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Grid, NullNeverPassesAndTheFootprintTruncatesTowardZero) {
    b.Place(tank, {0, 0, 0});
    EXPECT_FALSE(tank.IsNextPositionEmpty(true, tank.gameObject(), TargetDirection::Null));
    // -0.5 becomes 0 and 1.9 becomes 1, so the first cell is (0, 1). Rounding down would give
    // column -1 and shift the whole footprint.
    const auto cells = Movement::Footprint({-0.5f, 1.9f, 0});
    EXPECT_EQ(cells[0], (Vector2Int{0, 1}));
    EXPECT_EQ(cells[1], (Vector2Int{-1, 1}));
    EXPECT_EQ(cells[2], (Vector2Int{-1, 0}));
    EXPECT_EQ(cells[3], (Vector2Int{0, 0}));
}

// The cells are visited in order, (0, 1) and then (-1, 1), and the grass flag is written for each.
// The brick in the second cell therefore clears what the grass in the first had set.
TEST_F(Grid, GrassThenBrickLeavesTheGrassFlagOfTheLastCell) {
    b.Place(tank, {0, 0, 0});
    b.Paint({0, 1}, MapGenerator::kGrass);
    b.Paint({-1, 1}, MapGenerator::kBrick);
    EXPECT_FALSE(tank.IsNextPositionEmpty(true, tank.gameObject(), TargetDirection::Up));
    EXPECT_FALSE(tank.inGrass);
    EXPECT_EQ(tank.BrickDirection, TargetDirection::Up);
}

// From row -10 the tank looks at row -12, which is free. From row -11 it looks at row -13, where
// the eagle is.
TEST_F(Grid, TheEagleBlocksLikeAWall) {
    b.Place(tank, {-1, -10, 0});
    ASSERT_TRUE(tank.IsNextPositionEmpty(true, tank.gameObject(), TargetDirection::Down));
    b.Place(tank, {-1, -11, 0});
    EXPECT_FALSE(tank.IsNextPositionEmpty(true, tank.gameObject(), TargetDirection::Down));
    EXPECT_TRUE(tank.isBlockedbyTile);
}

TEST_F(Grid, OtherTanksBlockAndATankNeverBlocksItself) {
    b.Place(tank, {0, 0, 0});
    AddEnemyToField();
    enemy->transform().SetPosition({2, 0, 0});  // covers (1, 0) and (1, -1), right of the player
    EXPECT_FALSE(tank.IsNextPositionEmpty(true, tank.gameObject(), TargetDirection::Right));
    EXPECT_TRUE(tank.AnyTankAround);
    EXPECT_FALSE(tank.isBlockedbyTile);
    // Facing left from (2, 0), the enemy looks at column 0, which the player's footprint covers.
    EXPECT_FALSE(enemy->IsNextPositionEmpty(false, enemy->gameObject(), TargetDirection::Left))
        << "the player's tank blocks an enemy too";
    EXPECT_TRUE(enemy->IsNextPositionEmpty(false, enemy->gameObject(), TargetDirection::Up))
        << "its own footprint is no obstacle";
    // One column further right the enemy covers columns 2 and 3, so column 1 is free. The same
    // call must also clear the flag left by the earlier one.
    enemy->transform().SetPosition({3, 0, 0});
    EXPECT_TRUE(tank.IsNextPositionEmpty(true, tank.gameObject(), TargetDirection::Right));
    EXPECT_FALSE(tank.AnyTankAround);
}

// The rule needs all of its conditions together: the tutorial, an enemy, row -1 and no kill so
// far. Each later check changes one of them and expects the way to be free.
TEST_F(Grid, TutorialEnemiesWaitAtRowMinusOneUntilTheFirstKill) {
    StateManager::level_type = LevelTypes::Tutorial;
    int kills = 0;
    // The counter is captured by reference, so changing the variable below changes what the rule
    // sees.
    Movement::TutorialKills() = [&] { return kills; };
    enemy->transform().SetPosition({5, -1, 0});
    EXPECT_FALSE(enemy->IsNextPositionEmpty(false, enemy->gameObject(), TargetDirection::Left));
    enemy->transform().SetPosition({5, 0, 0});
    EXPECT_TRUE(enemy->IsNextPositionEmpty(false, enemy->gameObject(), TargetDirection::Left));
    kills = 1;
    enemy->transform().SetPosition({5, -1, 0});
    EXPECT_TRUE(enemy->IsNextPositionEmpty(false, enemy->gameObject(), TargetDirection::Left));
    b.Place(tank, {0, -5, 0});
    kills = 0;
    EXPECT_TRUE(tank.IsNextPositionEmpty(true, tank.gameObject(), TargetDirection::Left))
        << "the player is free";
}

// Speeds 6 and 7 both give 5, which puts the factor above 2/3 and at most 5/7. Zero and negative
// speeds are raised to 1, so a step always makes progress.
TEST(StepSpeed, IsTheCeilingOfFactorTimesSpeedAndNeverBelowOne) {
    const std::array<std::pair<int, int>, 7> cases{{{5, 4}, {6, 5}, {7, 5}, {8, 6}, {1, 1}, {0, 1}, {-3, 1}}};
    // The factor is static and may hold a value from an earlier test, so it is set before anything
    // is computed.
    PlayerProfile::fSpeedFactor = PlayerProfile::kDefaultSpeedFactor;
    Movement m;
    for (auto [speed, cells] : cases) {
        m.speed = speed;
        EXPECT_EQ(m.StepSpeed(), cells) << "speed " << speed;
    }
}

class Step : public Grid {
protected:
    // Runs the step on the bare tank and returns the physics steps it took.
    int Run(float movementPos, TargetDirection d) {
        enemy->StartCoroutine(enemy->Move(movementPos, d));
        int frames = 0;
        // The limit turns a step that never ends into a result of 120 instead of a hang. The loop
        // relies on Move setting isMoving before StartCoroutine returns; otherwise it would give 0
        // at once.
        while (enemy->isMoving && frames < 120) {
            b.t().Frame();
            ++frames;
        }
        return frames;
    }
};

TEST_F(Step, OneCellLeftLandsExactlyOnTheNextVertex) {
    enemy->transform().SetPosition({3, 4, 0});
    const int frames = Run(-1, TargetDirection::Left);
    EXPECT_EQ(enemy->transform().position(), (Vector3{2, 4, 0}));
    EXPECT_FLOAT_EQ(enemy->transform().rotationZ(), 90);
    // A quarter of a second is about 15 frames at 60 per second, with three frames of slack either
    // way.
    EXPECT_NEAR(frames / 60.0, 0.25, 0.05);
}

TEST_F(Step, WithCanMoveOffItOnlySnapsAndTurns) {
    enemy->transform().SetPosition({0.5f, 2.4f, 0});
    enemy->CanMove = false;
    Run(1, TargetDirection::Down);
    EXPECT_FALSE(enemy->isMoving);
    EXPECT_EQ(enemy->transform().position(), (Vector3{0, 2, 0})) << "the half goes to the even neighbour";
    // 180 and -180 degrees are the same heading, so the sign is ignored.
    EXPECT_FLOAT_EQ(std::abs(enemy->transform().rotationZ()), 180);
}

// 0.5 first snaps to 0 and the step then adds one cell, giving 1. Without the snap the tank would
// end at 1.5, still between vertices.
TEST_F(Step, ATankLeftBetweenVerticesSnapsFirst) {
    enemy->transform().SetPosition({0.5f, 2, 0});
    Run(1, TargetDirection::Right);
    EXPECT_EQ(enemy->transform().position(), (Vector3{1, 2, 0}));
}

// The least step speed of 1 is what lets this finish, and staying under 120 frames shows that the
// loop ended by itself and not at its limit.
TEST_F(Step, SpeedZeroStillEnds) {
    enemy->speed = 0;
    enemy->transform().SetPosition({0, 0, 0});
    EXPECT_LT(Run(1, TargetDirection::Up), 120);
    EXPECT_EQ(enemy->transform().position(), (Vector3{0, 1, 0}));
}

// Whatever the rhythm of the key, a step never carries the tank into the wall three cells up.
class KeyRhythm : public Grid, public ::testing::WithParamInterface<std::pair<int, int>> {};

// The wall fills both columns of the tank in row 3, so 2 is the highest position allowed. It is
// checked after every frame because a step that runs too far and snaps back would look right at
// the end.
TEST_P(KeyRhythm, NeverEndsAStepInsideAWall) {
    const auto [hold, gap] = GetParam();
    b.Place(tank, {0, 0, 0});
    b.Paint({0, 3}, MapGenerator::kSteel);
    b.Paint({-1, 3}, MapGenerator::kBrick);
    for (int round = 0; round < 6; ++round) {
        b.Key(engine::KeyCode::Up, true);
        for (int i = 0; i < hold; ++i) {
            b.t().Frame();
            ASSERT_LE(tank.transform().position().y, 2.0f);
        }
        b.Key(engine::KeyCode::Up, false);
        for (int i = 0; i < gap; ++i) {
            b.t().Frame();
            ASSERT_LE(tank.transform().position().y, 2.0f);
        }
    }
    // The key may have been released in the middle of a step, and the position is a whole number
    // only once that step is over.
    b.RunUntil([&] { return !tank.isMoving; });
    const Vector3 end = tank.transform().position();
    EXPECT_EQ(end.x, 0);
    EXPECT_EQ(end.y, std::round(end.y)) << "a step ends on a vertex";
    EXPECT_LE(end.y, 2);
    EXPECT_EQ(b.CodeAt({0, 3}), MapGenerator::kSteel);
    // Held long enough, the tank reaches the wall and stays facing it.
    b.Key(engine::KeyCode::Up, true);
    b.t().Seconds(1.5);
    b.Key(engine::KeyCode::Up, false);
    b.RunUntil([&] { return !tank.isMoving; });
    EXPECT_EQ(tank.transform().position(), (Vector3{0, 2, 0}));
    EXPECT_FLOAT_EQ(tank.transform().rotationZ(), 0);
}

// The pairs mix taps shorter than a step with holds that span several. With a gap of 0 the key
// goes up and down again without a frame in between.
INSTANTIATE_TEST_SUITE_P(HoldAndGapFrames, KeyRhythm,
                         ::testing::Values(std::pair{1, 1}, std::pair{1, 7}, std::pair{2, 3}, std::pair{7, 1},
                                           std::pair{13, 2}, std::pair{15, 15}, std::pair{31, 1},
                                           std::pair{60, 0}));

// Five frames leave the step unfinished, so the pause catches the tank between two vertices. The
// key is already up, so after resuming only the rest of that one step may run.
TEST_F(Grid, PausingFreezesAStepAndResumingFinishesIt) {
    b.Place(tank, {0, 0, 0});
    b.Key(engine::KeyCode::Up, true);
    b.t().Frames(5);
    b.Key(engine::KeyCode::Up, false);
    ASSERT_TRUE(tank.isMoving);
    engine::Time::timeScale = 0;
    const float y = tank.transform().position().y;
    b.t().Frames(60);
    EXPECT_FLOAT_EQ(tank.transform().position().y, y);
    EXPECT_TRUE(tank.isMoving);
    // The step cannot finish while the time scale is zero, so this has to come before the wait. It
    // also puts the global value back for later tests.
    engine::Time::timeScale = 1;
    b.RunUntil([&] { return !tank.isMoving; });
    EXPECT_EQ(tank.transform().position(), (Vector3{0, 1, 0}));
}

}  // namespace
