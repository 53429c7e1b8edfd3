// A whole stage headless: cleared to "Stage Cleared", the tank driven into the open gate, the next level
// of the chapter started, and the stars on disk.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/KeyCode.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/battlefield/MapGenerator.h"
#include "game/battlefield/TankLevelManager.h"
#include "game/campaign/DailyMap.h"
#include "game/combat/PlayeMovement.h"
#include "game/enemies/AIController.h"
#include "game/match/GameManager.h"
#include "game/match/MasterTracker.h"
#include "game/match/StateManager.h"
#include "game/progress/PlayerProfile.h"
#include "game/screens/LevelEnd.h"
#include "game/screens/LoadNextLevel.h"
#include "game/screens/ReviewedPopupScript.h"
#include "support/BattleFixture.h"
#include "support/RosterFixture.h"
#include "support/StageFlow.h"

namespace vexmoor {
namespace {

// Writes into the fixture's own data folder, so the fixture must exist first. The refresh comes
// after the write, because the level manager would otherwise go on with the roster it already had.
void ThreeStages(test::BattleFixture& b) {
    b.data.WriteAsset("TankLevels.json", test::GruntRoster({"0", "1", "2"}, 2));
    TankLevelManager::Instance()->Refresh();
}

TEST(GateRun, AClearedStageDrivenIntoTheGateStartsTheNextLevelAndKeepsItsStarsOnDisk) {
    test::BattleFixture b;
    ThreeStages(b);
    // The gate asks this hook which level comes next; answering with the tracker's number makes
    // the tracker decide, and it stands at 2 once the gate has been passed.
    GameManager::NextLevelNumberToPlay() = [] { return MasterTracker::LevelNumber; };
    GameManager& m = b.match();
    PlayeMovement& tank = b.UntilPlayer();
    ASSERT_TRUE(test::ClearStage(b));
    EXPECT_EQ(m.Convey_Text->text, "Stage Cleared");
    // Set by hand between the clear and the gate, since the stars are stored for the level being
    // left: level 1 has 2 stars on disk further down.
    m.LevelStars = 2;  // what the stage's kill streak earned

    // Placed below the gate in its column, so that holding Up is enough to drive in.
    b.Place(tank, {-1, 7, 0});
    b.Key(engine::KeyCode::Up, true);
    ASSERT_TRUE(b.RunUntil([&] { return m.CurrentLevel == 2; }, 6)) << "the tank drove out through the gate";
    // Released before the next tank appears; a key still held would move it off the spawn position
    // compared below.
    b.Key(engine::KeyCode::Up, false);
    EXPECT_EQ(MasterTracker::LevelNumber, 2);
    EXPECT_TRUE(m.isGameOn);
    EXPECT_FALSE(m.StageResult.has_value());
    EXPECT_EQ(m.StageNumberInGameText->text, "STAGE 2");
    EXPECT_FALSE(LevelEnd::instance->LevelCompletedMenu->activeInHierarchy());
    PlayeMovement& next = b.UntilPlayer();
    EXPECT_EQ(next.transform().position(), (engine::Vector3{-5, -13, 0}));
    // The map is back at its resting height, so the new stage does not start from a shifted grid.
    EXPECT_NEAR(m.Grid_->transform().localPosition().y, 0, 1e-3);

    test::DataFixture::RestartProcess();  // read the save file afresh
    EXPECT_EQ(PlayerProfile::GetStarForLevelNumber(1), 2);
    EXPECT_EQ(PlayerProfile::StageNumber(), 2) << "the stage reached is the one the gate led to";
}

TEST(GateRun, ATankFacingAsideTurnsUpFirstAndOnlyThePlayersTankCounts) {
    test::BattleFixture b;
    ThreeStages(b);
    GameManager& m = b.match();
    PlayeMovement& tank = b.UntilPlayer();
    int ends = 0;
    // Adding the bool counts cleared endings alone; a lost one would add 0.
    GameManager::onLevelCompleted() = [&](bool cleared) { ends += cleared; };
    ASSERT_TRUE(test::ClearStage(b));
    b.Place(tank, {-1, 10, 0});
    // No key is pressed in this test, so the turn and the drive are the gate's doing. Facing left
    // is a quarter turn from up. After 0.3 s the angle is below 90 but the tank still stands at y
    // = 10; after 0.8 s it has moved, and by 1.3 s the stage has ended once.
    tank.LookAtDirection(TargetDirection::Left);
    b.t().Seconds(0.3);
    EXPECT_LT(std::abs(tank.transform().rotationZ()), 90) << "turning up";
    EXPECT_NEAR(tank.transform().position().y, 10, 1e-3) << "not driving yet";
    b.t().Seconds(0.5);
    EXPECT_GT(tank.transform().position().y, 10);
    EXPECT_EQ(ends, 0);
    b.t().Seconds(0.5);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(m.CurrentLevel, 2);
}

// A map of the day's end screen shows the map's name and how it went, where the player sees them; it has
// no chapter bar.
void ExpectDailyBanner(const LevelEnd& end, const std::string& banner) {
    const std::string name = MapGenerator::instance->tankLevel->Name().value_or("");
    // An empty name would let the header comparison pass with nothing on screen, so the map is
    // required to have one.
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(end.WorldBanner->text, banner);
    EXPECT_EQ(end.WorldNumberHeader->text, name);
    EXPECT_TRUE(end.WorldBanner->gameObject().activeInHierarchy());
    EXPECT_TRUE(end.WorldNumberHeader->gameObject().activeInHierarchy());
    EXPECT_FALSE(end.CheckpointProgressBar->gameObject().activeInHierarchy());
}

TEST(GateRun, AWonMapOfTheDayShowsTheVictoryAndPaysItsRewardOnce) {
    test::BattleFixture b({}, true, 7, LevelTypes::Daily);
    GameManager& m = b.match();
    // A known purse and an unplayed day make the reward due. XP is compared with its value before
    // the stage instead of a fixed number.
    PlayerProfile::PlayerCoins(50);
    PlayerProfile::DailyPlayed(false);
    const int xp = PlayerProfile::PlayerXP();
    PlayeMovement& tank = b.UntilPlayer();
    ASSERT_TRUE(test::ClearStage(b));
    b.Place(tank, {-1, 8, 0});
    b.Key(engine::KeyCode::Up, true);
    ASSERT_TRUE(b.RunUntil([] { return LevelEnd::instance->LevelCompletedMenu->activeInHierarchy(); }, 5));
    b.Key(engine::KeyCode::Up, false);
    LevelEnd& end = *LevelEnd::instance;
    EXPECT_EQ(end.LevelCompletedMessageText->text, "VICTORY");
    EXPECT_TRUE(end.RestartGreenButton->activeInHierarchy());
    EXPECT_FALSE(end.NextButton->activeInHierarchy());
    ASSERT_TRUE(m.StageResult.has_value()) << "the snapshot tells the stage was won";
    EXPECT_TRUE(*m.StageResult);
    // The texts and totals are read after the score card has finished running, since they may
    // still be changing while it does.
    ASSERT_TRUE(b.RunUntil([&] { return !end.ScoreCardRunning(); }, 15));
    ExpectDailyBanner(end, "COMPLETED");
    EXPECT_EQ(PlayerProfile::PlayerXP(), xp + DailyMap::kRewardXP);
    EXPECT_TRUE(PlayerProfile::DailyPlayed());
    EXPECT_EQ(end.CoinsText->text, std::to_string(PlayerProfile::PlayerCoins()));
    EXPECT_EQ(m.PlayerCoinText->text, std::to_string(PlayerProfile::PlayerCoins()));
    const int coins = PlayerProfile::PlayerCoins();

    // Restart replays the same map as a fresh attempt: the reward survives, the first run's kills go.
    AIController::instance->SmallTankDestroyed = 2;
    // The score and the kill count are given values that are not zero, so the restart has
    // something visible to reset.
    MasterTracker::PlayerScore = 700;
    end.RestartGreenButton->GetComponent<engine::Button>()->Press();
    EXPECT_EQ(PlayerProfile::PlayerCoins(), coins);
    EXPECT_EQ(AIController::instance->SmallTankDestroyed, 0);
    EXPECT_EQ(MasterTracker::PlayerScore, 0);
    EXPECT_EQ(m.CurrentLevel, 7);
    EXPECT_TRUE(m.isGameOn);
    EXPECT_EQ(PlayerProfile::GetStarForLevelNumber(7), 0) << "a map of the day stores no stars";

    PlayeMovement& again = b.UntilPlayer();
    ASSERT_TRUE(test::ClearStage(b));
    // Taken after the second clear and before the gate, so coins from kills are already included
    // and any rise from here on would be a second reward.
    const int afterKills = PlayerProfile::PlayerCoins();  // the kills' coins are the scoring's
    b.Place(again, {-1, 8, 0});
    b.Key(engine::KeyCode::Up, true);
    ASSERT_TRUE(b.RunUntil([] { return LevelEnd::instance->LevelCompletedMenu->activeInHierarchy(); }, 5));
    b.Key(engine::KeyCode::Up, false);
    ASSERT_TRUE(b.RunUntil([&] { return !end.ScoreCardRunning(); }, 15));
    EXPECT_EQ(PlayerProfile::PlayerCoins(), afterKills) << "the reward is paid once a day";
    // After two wins the total still holds a single reward.
    EXPECT_EQ(PlayerProfile::PlayerXP(), xp + DailyMap::kRewardXP);
}

TEST(GateRun, ALostMapOfTheDayPaysNoReward) {
    test::BattleFixture b({}, true, 7, LevelTypes::Daily);
    GameManager& m = b.match();
    PlayerProfile::PlayerCoins(50);
    PlayerProfile::DailyPlayed(false);
    b.UntilPlayer();
    // Brings the popup's count to its limit before the loss, so that the stage goes on to the end
    // screen instead of stopping at the popup.
    m.reviewedPopupScript->DeathCount = m.reviewedPopupScript->iMaxTimeToShow;
    m.LevelCompleted(false);
    LevelEnd& end = *LevelEnd::instance;
    ASSERT_TRUE(b.RunUntil([&] { return !end.ScoreCardRunning(); }, 15));
    ExpectDailyBanner(end, "FAILED");
    EXPECT_EQ(PlayerProfile::PlayerCoins(), 50);
    // A loss leaves the day unplayed, so the reward can still be won later.
    EXPECT_FALSE(PlayerProfile::DailyPlayed());
}

}  // namespace
}  // namespace vexmoor
