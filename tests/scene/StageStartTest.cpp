// The battle scene's stage start: the real-time wait, the battlefield sliding in, the player's tank
// dropping in, lives and reserve, the gate label, and a stage that cannot be built.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/combat/PlayeMovement.h"
#include "game/match/GameManager.h"
#include "game/match/MasterTracker.h"
#include "game/match/StateManager.h"
#include "game/progress/PlayerProfile.h"
#include "support/BattleFixture.h"

using namespace vexmoor;
using namespace vexmoor::test;

// The checks follow the start in time order, so each block relies on the seconds that the blocks
// above it have already let pass.
TEST(StageStart, SlidesTheFieldInAndDropsThePlayerInWithItsShield) {
    BattleFixture b;
    GameManager& m = b.match();
    EXPECT_EQ(GameManager::instance, &m);
    EXPECT_TRUE(m.isGameOn);
    EXPECT_TRUE(m.StageStart);
    EXPECT_EQ(m.CurrentLevel, 1);
    EXPECT_FLOAT_EQ(PlayerProfile::fSpeedFactor, 0.7f);
    EXPECT_FLOAT_EQ(m.Grid_->transform().localPosition().y, GameManager::kParkedHeight);
    // Lives and the reserve show at once; a kind with none left is hidden.
    EXPECT_EQ(m.SmallTankCountText->text, "X 2");
    EXPECT_EQ(m.FastTankCountText->text, "X 1");
    EXPECT_EQ(m.ArmoredTankCountText->text, "X 1");
    EXPECT_FALSE(m.BigTankCountText->gameObject().activeSelf());
    EXPECT_FALSE(m.BigTankCounterRef->activeSelf());
    // Asserted first because an empty list would let the loop below pass without checking a single
    // icon.
    ASSERT_EQ(m.PlayerTankReserveImage.size(), 3u);
    for (const auto& icon : m.PlayerTankReserveImage)
        EXPECT_EQ(icon->sprite(), m.PlayerTankImage);
    EXPECT_EQ(m.StageNumberInGameText->text, "STAGE 1");

    // The wait is real time: with the game's time stopped the field still comes after half a second.
    engine::Time::timeScale = 0;
    // Stops 0.1 seconds short of the half-second wait, so the field must still be parked here.
    b.t().Seconds(0.4);
    EXPECT_FLOAT_EQ(m.Grid_->transform().localPosition().y, GameManager::kParkedHeight);
    engine::Time::timeScale = 1;
    // Covers the last 0.1 seconds of the wait and leaves 1.1 seconds for the slide to reach height
    // 0.
    b.t().Seconds(1.2);
    EXPECT_NEAR(m.Grid_->transform().localPosition().y, 0, 1e-4);
    EXPECT_FALSE(m.StageStart) << "the first spawn clears it";

    PlayeMovement& tank = b.UntilPlayer();
    EXPECT_EQ(tank.transform().position(), (engine::Vector3{-5, -13, 0}));
    EXPECT_TRUE(tank.isShieldOn);
    EXPECT_EQ(MasterTracker::PlayerLives, 3) << "the first spawn uses no life";
    EXPECT_EQ(m.PlayerRef[0], &tank.gameObject());
    // An assert, since the next check reads element 0 and must not run on an empty list.
    ASSERT_EQ(m.ActiveTanks.size(), 1u) << "the weapon under the tank shares the tag but is no tank";
    EXPECT_EQ(m.ActiveTanks[0], &tank.gameObject());
    // The shield was still up at the check above, so it has to run out within these 5.1 seconds.
    b.t().Seconds(5.1);
    EXPECT_FALSE(tank.isShieldOn) << "the spawn shield lasts ShieldDuration";
}

// One row of the gate table. When labelShown is false the label text is not compared, so such a
// row can leave it empty.
struct GateCase {
    const char* name;
    const char* levelType;
    int level;
    int chapter;
    bool labelShown;
    const char* label;
    bool checkpoint;
    int gateBefore = 0;  // the count an earlier stage of the session left
};

class GateLabel : public ::testing::TestWithParam<GateCase> {};

TEST_P(GateLabel, FollowsTheChapterAndTheLevelType) {
    const GateCase& c = GetParam();
    BattleFixture b({}, true, c.level, c.levelType);
    // The chapter lives in the profile of the fixture's fresh data folder; start the stage again with it.
    PlayerProfile::ChapterNumber(c.chapter);
    // Set after the fixture's own start and just before the second one, so the result depends on
    // the row's count and not on what the first start left behind.
    b.match().GateNumber = c.gateBefore;
    b.match().BeginGame();
    GameManager& m = b.match();
    // activeInHierarchy also counts a label as hidden when a parent is switched off, which
    // activeSelf would miss.
    EXPECT_EQ(m.GateNumberText->gameObject().activeInHierarchy(), c.labelShown);
    if (c.labelShown) {
        EXPECT_EQ(m.GateNumberText->text, c.label);
    }
    EXPECT_EQ(m.isCheckPoint, c.checkpoint);
    if (c.checkpoint) {
        // The checkpoint carries the number of the chapter just finished: level 4 in chapter 2
        // expects "CHECKPOINT 1".
        EXPECT_EQ(m.CheckpointNumberText->text, "CHECKPOINT " + std::to_string(c.chapter - 1));
    }
}

// Level 3 closes chapter 1 and shows the checkpoint label while isCheckPoint stays false; the flag
// is expected at level 4, the first stage of chapter 2. The two rows for level 1 differ in
// gateBefore alone and expect the same label, so a leftover count must not shift it. Each name
// becomes part of the test's name, so it must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Stages, GateLabel,
    ::testing::Values(GateCase{"FirstStage", "campaign", 1, 1, true, "Stage 1", false},
                      GateCase{"LastOfChapter", "campaign", 3, 1, true, "CHECKPOINT ", false},
                      GateCase{"FirstOfLaterChapter", "campaign", 4, 2, true, "Stage 4", true},
                      GateCase{"ResumedInsideTheChapter", "campaign", 2, 1, true, "Stage 2", false},
                      GateCase{"FirstStageRestarted", "campaign", 1, 1, true, "Stage 1", false, 1},
                      GateCase{"DailyHidesIt", "daily", 5, 1, false, "", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StageStart, ADailyStageIsTitledByItsRecordName) {
    BattleFixture b({}, true, 7, LevelTypes::Daily);
    // A campaign start of level 1 is titled "STAGE 1"; here the level number 7 must not appear in
    // the title.
    EXPECT_EQ(b.match().StageNumberInGameText->text, "Stage");
    EXPECT_TRUE(b.match().isGameOn);
}

TEST(StageStart, AStageThatCannotBeBuiltGoesBackToTheMenuInsteadOfPosingAsRunning) {
    // Declared before the fixture, so it is listening through both stage starts and outlives the
    // fixture.
    LogCapture log;
    BattleFixture b({}, true, 1);
    // The fixture wrote record "1" only; a stage start that asks for another finds nothing to build.
    MasterTracker::LevelNumber = 99;
    b.match().BeginGame();
    EXPECT_FALSE(b.match().isGameOn);
    EXPECT_EQ(b.match().Convey_Text->text, "Stage unavailable");
    // The flag and the text are checked straight after the call, but the change of scene is given
    // two frames to happen.
    b.t().Frames(2);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().buildIndex(), 0);
    EXPECT_TRUE(log.HasError({"no stage with Id \"99\""}));
}

TEST(StageStart, TheReserveIsSentToThePartnerOnlyInALiveMatchInARoom) {
    BattleFixture b;
    std::vector<std::array<int, 4>> sent;
    bool inRoom = false;
    // Captures inRoom by reference, so flipping the local later changes the answer without
    // installing the hook again.
    GameManager::coop().IsInRoom = [&] { return inRoom; };
    GameManager::coop().SendUpdateTankCount = [&](int s, int f, int g, int a) {
        sent.push_back({s, f, g, a});
    };
    b.match().UpdateTankReserve();
    PlayerProfile::isLiveMode = true;
    b.match().UpdateTankReserve();
    EXPECT_TRUE(sent.empty()) << "single player, or live but not in a room, stays local";
    inRoom = true;
    b.match().UpdateTankReserve();
    // The arguments are the counts that remain, not amounts to take away: from 2 small, 1 fast and
    // 1 armored, passing 1, 0, 1, 1 sends {1, 1, 0, 1}. Note that the order here differs from the
    // order sent, and with four plain ints the compiler cannot catch a swap.
    b.match().RemoveTankReserve(1, 0, 1, 1);  // small, big, fast, armored
    // The flag is static and would otherwise carry live mode over into whatever runs after this
    // test.
    PlayerProfile::isLiveMode = false;
    EXPECT_EQ(sent, (std::vector<std::array<int, 4>>{{2, 1, 0, 1}, {1, 1, 0, 1}}))
        << "sent as small, fast, big, armored";
}

TEST(StageStart, TheRemoteReserveShowsAndHidesEachKind) {
    BattleFixture b;
    GameManager& m = b.match();
    // The order is small, fast, big, armored, as in the message sent. Big starts hidden at zero,
    // so its 2 tests showing a kind again, while small and armored drop to zero and test hiding.
    m.RPC_UpdateTankCount(0, 3, 2, 0);
    EXPECT_FALSE(m.SmallTankCounterRef->activeSelf());
    EXPECT_TRUE(m.FastTankCounterRef->activeSelf());
    EXPECT_EQ(m.FastTankCountText->text, "X 3");
    EXPECT_TRUE(m.BigTankCountText->gameObject().activeSelf()) << "shown again when the count comes back";
    EXPECT_EQ(m.BigTankCountText->text, "X 2");
    EXPECT_FALSE(m.ArmoredTankCountText->gameObject().activeSelf());
}
