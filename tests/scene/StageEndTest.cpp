// The end of a stage: the revive offer and its prices, declining and the timeout, the defeat screen,
// saving stars and the stage reached, restart to the chapter's checkpoint, "next", pause and the menu.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Objects.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/KeyCode.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/battlefield/MapGenerator.h"
#include "game/battlefield/TankLevelManager.h"
#include "game/campaign/ChapterManager.h"
#include "game/combat/Eagle.h"
#include "game/enemies/AIController.h"
#include "game/enemies/EnemyAI.h"
#include "game/match/GameManager.h"
#include "game/match/MasterTracker.h"
#include "game/match/StateManager.h"
#include "game/progress/PlayerProfile.h"
#include "game/screens/HowToPlay.h"
#include "game/screens/LevelEnd.h"
#include "game/screens/ReviewedPopupScript.h"
#include "support/BackKeyPresses.h"
#include "support/BattleFixture.h"
#include "support/DataFixture.h"
#include "support/RosterFixture.h"
#include "support/StageFlow.h"

namespace vexmoor {
namespace {

using test::BattleFixture;

// The two ways to lose: the base is destroyed, or the player's last tank is.
enum class Loss { Eagle, LastTank };

// Shared ground for the stage-end tests. The accessors look their object up on each call instead
// of storing it, so a test that restarts the stage does not hold on to an old pointer.
class StageEnd : public ::testing::Test {
protected:
    GameManager& m() { return b.match(); }
    ReviewedPopupScript& popup() { return *m().reviewedPopupScript; }
    LevelEnd& end() { return *LevelEnd::instance; }
    bool EndScreenShown() { return end().LevelCompletedMenu->activeInHierarchy(); }

    // Loses the stage as a shell on the base or the last tank's destruction would.
    void Lose(Loss how) {
        // Does by hand what a hit on the base sets off, in this order: the base is marked
        // destroyed, the match is told of the loss, and the header is written once the offer has
        // had its chance to open.
        if (how == Loss::Eagle) {
            Eagle::instance->SetDestroyed(true);
            m().LevelCompleted(false);
            Eagle::SetReviewHeader()("Base Destroyed");
            return;
        }
        // Sets the lives to one first, so that destroying the tank is the last loss whatever the
        // test did before.
        MasterTracker::PlayerLives = 1;
        test::DestroyPlayer(b);
    }
    // Stage records "1", "4" and "5" (three Grunts each), for restarts and "next".
    void WriteLevels(std::initializer_list<const char*> ids) {
        b.data.WriteAsset("TankLevels.json", test::GruntRoster(ids, 3));
        // Called after the file is written, so that the level manager can take up the new records.
        TankLevelManager::Instance()->Refresh();
    }

    BattleFixture b;
};

struct LossCase {
    const char* name;
    Loss how;
    const char* header;
};

// Runs the whole ladder of offers once for each kind of loss. The prices add up to 6500, so 3500
// of the 10000 coins remain at the fifth loss: the stage ends because the offers are used up and
// not for want of money.
TEST_F(StageEnd, EveryLossOffersARevivePricedByTheOffersMadeAndTheFifthEndsTheStage) {
    for (const LossCase& c : {LossCase{"base", Loss::Eagle, "Base Destroyed"},
                              LossCase{"last tank", Loss::LastTank, "Tank Destroyed"}}) {
        SCOPED_TRACE(c.name);
        b.UntilPlayer();
        m().RestartButton();  // a fresh attempt: four offers again
        b.UntilPlayer();
        // With an argument PlayerCoins stores the balance; without one it reads it. StageNumber
        // and ChapterNumber in the tests below follow the same pattern.
        PlayerProfile::PlayerCoins(10000);
        int coins = 10000;
        for (int price : {500, 1000, 2000, 3000}) {
            Lose(c.how);
            ASSERT_TRUE(popup().IsShowing());
            EXPECT_EQ(popup().HeaderText->text, c.header);
            EXPECT_EQ(popup().ReviveCost->text, std::to_string(price));
            EXPECT_TRUE(m().isGameOn) << "the offer does not pause the match";
            // StageResult has three states: empty while the stage is undecided, false for a loss
            // and true for a clear. An open offer must leave it empty.
            EXPECT_FALSE(m().StageResult.has_value());
            popup().RevieButtonTap();
            coins -= price;
            EXPECT_EQ(PlayerProfile::PlayerCoins(), coins);
            EXPECT_FALSE(popup().IsShowing());
            b.UntilPlayer();
            if (c.how == Loss::LastTank) {
                // Reviving the tank gives back a single life, so the next loss in the ladder is
                // again the last tank.
                EXPECT_EQ(MasterTracker::PlayerLives, 1);
            } else {
                EXPECT_FALSE(Eagle::instance->isDestroyed);
            }
        }
        Lose(c.how);
        EXPECT_FALSE(popup().IsShowing()) << "no fifth offer";
        ASSERT_TRUE(m().StageResult.has_value());
        EXPECT_FALSE(*m().StageResult);
        EXPECT_TRUE(EndScreenShown());
        EXPECT_EQ(engine::Time::timeScale, 1) << "the defeat screen runs the clock";
    }
}

// The defeat screen's HELP shows how to play over it; a tap on it, or the back key, closes it again.
TEST_F(StageEnd, HelpOnTheDefeatScreenShowsHowToPlayUntilTappedOrBack) {
    test::LineCapture log;  // the back key names the button it presses
    b.UntilPlayer();
    Lose(Loss::Eagle);
    popup().CancelButtonTap();
    b.t().Seconds(1);
    ASSERT_TRUE(EndScreenShown());
    engine::GameObject* help = nullptr;  // hidden, so found under the end screen by name
    engine::Transform& screen = end().LevelCompletedMenu->transform();
    for (int i = 0; i < screen.childCount(); ++i)
        if (screen.GetChild(i)->gameObject().name() == "HelpScreen") help = &screen.GetChild(i)->gameObject();
    ASSERT_NE(help, nullptr);
    // Presses through the Button component, which must accept the press, then runs a frame so the
    // screens can react. An ASSERT inside a lambda leaves just the lambda, so the checks after
    // each call still run.
    auto press = [&](engine::GameObject& button) {
        ASSERT_TRUE(button.GetComponent<engine::Button>()->Press());
        b.t().Frame();
    };
    for (const bool backKey : {false, true}) {
        SCOPED_TRACE(backKey ? "back key" : "tap");
        EXPECT_FALSE(help->activeInHierarchy());
        press(*end().HelpButton);
        ASSERT_TRUE(help->activeInHierarchy());
        EXPECT_EQ(engine::Find("HelpText")->GetComponent<engine::Text>()->text, kHowToPlay);
        if (backKey) {
            // A full key press: down for one frame, then up for another, so the key is not left
            // held.
            b.Key(engine::KeyCode::Escape, true);
            b.t().Frame();
            b.Key(engine::KeyCode::Escape, false);
            b.t().Frame();
        } else {
            press(*help);
        }
        EXPECT_FALSE(help->activeInHierarchy());
        EXPECT_TRUE(EndScreenShown()) << "back on the defeat screen";
    }
    // One entry for two rounds: closing by tap must not be logged as a back key press.
    EXPECT_EQ(test::BackKeyPresses(log), std::vector<std::string>{"HelpScreen"});
}

TEST_F(StageEnd, ACoopLossEndsAtOnceWithoutAnOffer) {
    b.UntilPlayer();
    // Switched on once the player is up and off again straight after the loss. The flag is static,
    // and an ASSERT that failed while it was on would leave it set for later tests.
    PlayerProfile::isLiveMode = true;
    bool told = false;
    // The flag starts false and becomes true just for a call that reports a loss, so a missing
    // call and a wrong argument both fail the check.
    GameManager::coop().RPC_LevelCompleted = [&](bool cleared) { told = !cleared; };
    Lose(Loss::Eagle);
    PlayerProfile::isLiveMode = false;
    EXPECT_FALSE(popup().IsShowing());
    ASSERT_TRUE(m().StageResult.has_value());
    EXPECT_TRUE(told) << "the partner hears of it";
    EXPECT_TRUE(end().CoopEndScreen->activeInHierarchy());
}

TEST_F(StageEnd, MoreOffersThanPricesRepeatTheLastPrice) {
    b.UntilPlayer();
    // Allows five offers and marks four as used, so this loss gets the fifth. There are four
    // prices, and the last of them, 3000, has to serve again.
    popup().iMaxTimeToShow = 5;
    popup().DeathCount = 4;
    PlayerProfile::PlayerCoins(10000);
    Lose(Loss::Eagle);
    ASSERT_TRUE(popup().IsShowing());
    EXPECT_EQ(popup().iCostForRevive, 3000);
}

TEST_F(StageEnd, ABaseReviveKeepsTheLivesAndTheStageAndRebuildsTheRingTwiceASecondApart) {
    b.UntilPlayer();
    // Two lives, so that a revive which reset the count to one or to a full three would show.
    MasterTracker::PlayerLives = 2;
    PlayerProfile::PlayerCoins(500);
    const engine::Vector2Int ring{-3, -13};
    Lose(Loss::Eagle);
    // Knocks a brick out by hand so the revive has something to restore.
    b.Paint(ring, MapGenerator::kEmpty);
    popup().RevieButtonTap();
    EXPECT_EQ(b.CodeAt(ring), MapGenerator::kBrick) << "the ring comes back at once";
    EXPECT_EQ(PlayerProfile::PlayerCoins(), 0) << "exactly the price";
    // Emptied again to catch the second rebuild on its own: still empty after 0.9 seconds, brick
    // again after 1.1.
    b.Paint(ring, MapGenerator::kEmpty);
    b.t().Seconds(0.9);
    EXPECT_EQ(b.CodeAt(ring), MapGenerator::kEmpty);
    b.t().Seconds(0.2);
    EXPECT_EQ(b.CodeAt(ring), MapGenerator::kBrick) << "and again a second later";
    EXPECT_EQ(MasterTracker::PlayerLives, 2);
    EXPECT_EQ(m().CurrentLevel, 1);
    EXPECT_TRUE(m().isGameOn);
}

struct DeclineCase {
    const char* name;
    bool tapCancel;  // else the countdown runs out
};

// Both ways of refusing must end alike: one end of the stage, one defeat screen, no coins taken.
// The difference lies in the wait, since cancelling acts at once and the timeout has a short
// closing phase.
TEST_F(StageEnd, DecliningOrTheTimeoutShowsTheDefeatScreenOnceAndLateTapsDoNothing) {
    for (const DeclineCase& c : {DeclineCase{"cancel", true}, DeclineCase{"timeout", false}}) {
        SCOPED_TRACE(c.name);
        m().RestartButton();
        b.UntilPlayer();
        PlayerProfile::PlayerCoins(5000);
        ASSERT_EQ(MasterTracker::PlayerLives, 3) << "a restart inside the stage start spawns one tank";
        // Made anew in each round, so the events found below cannot come from the round before.
        test::Published published;
        int ends = 0;
        GameManager::onLevelCompleted() = [&](bool) { ++ends; };
        Lose(Loss::Eagle);
        if (c.tapCancel) {
            popup().CancelButtonTap();
        } else {
            b.t().Seconds(9.9);
            EXPECT_TRUE(popup().IsShowing());
            // The display rounds up: with about 0.1 seconds left of ten it still shows 1, and not
            // 0 while the offer can be taken.
            EXPECT_EQ(popup().Timer->text, "1");
            b.t().Seconds(0.2);
            EXPECT_FALSE(popup().isUpdateTimer);
            // In the half second before the offer closes, the buttons are dead.
            popup().RevieButtonTap();
            popup().CancelButtonTap();
            // The countdown is over but the stage has not ended yet. Neither tap may count here:
            // no coins go, and the end is still to come.
            EXPECT_EQ(PlayerProfile::PlayerCoins(), 5000);
            EXPECT_EQ(ends, 0);
            // Brings the wait to 10.7 seconds, past the ten of the countdown and the half second
            // of closing.
            b.t().Seconds(0.6);
        }
        EXPECT_EQ(ends, 1);
        EXPECT_FALSE(popup().IsShowing());
        EXPECT_TRUE(EndScreenShown());
        // The report carries three lives because losing the base costs no tank.
        EXPECT_EQ(published.Find("//ingame/level_lost").second, "lnum=1;live=3;");
        EXPECT_TRUE(published.Find("//ingame/level_lost_1").first);
        EXPECT_TRUE(published.Find("//ingame/reviveshown").first);
        EXPECT_FALSE(published.Find("//ingame/chapter_complete").first);
        // Both buttons again after the stage has ended. The second of waiting gives a delayed end
        // or offer time to appear before the counts are checked.
        popup().CancelButtonTap();
        popup().RevieButtonTap();
        b.t().Seconds(1);
        EXPECT_EQ(ends, 1) << "nothing opens a second offer over the defeat screen";
        EXPECT_FALSE(popup().IsShowing());
        EXPECT_EQ(PlayerProfile::PlayerCoins(), 5000);
        // The callback holds a reference to ends, which dies with this round, so it is removed
        // before then.
        GameManager::onLevelCompleted() = {};
    }
}

TEST_F(StageEnd, WithoutThePriceTheReviveButtonSaysSoAndTakesNothing) {
    b.UntilPlayer();
    // One coin short of the first price of 500.
    PlayerProfile::PlayerCoins(499);
    Lose(Loss::Eagle);
    EXPECT_FALSE(popup().m_ReviveButton->GetComponent<engine::Button>()->interactable);
    EXPECT_EQ(popup().text_Revive->GetComponent<engine::Text>()->text, ReviewedPopupScript::kNoCoinsLabel);
    // Calls the method directly, past the disabled button, so the method itself has to refuse. The
    // offer stays open and the stage undecided.
    popup().RevieButtonTap();
    EXPECT_EQ(PlayerProfile::PlayerCoins(), 499);
    EXPECT_TRUE(popup().IsShowing());
    EXPECT_FALSE(m().StageResult.has_value());
}

// Two losses in a row, the second while the offer for the first is still up, and how the player
// answers.
struct OverlapCase {
    const char* name;
    Loss first, meanwhile;
    bool revive;  // else declined
};

// A loss while the offer is up waits for it: a revive stands up both the tank and the base, a decline
// ends the stage once.
TEST_F(StageEnd, ALossWhileTheOfferIsUpWaitsForTheOffer) {
    // Both orders with both answers, because the outcome must not depend on which loss came first.
    const OverlapCase cases[] = {
        {"base, then the last tank, revived", Loss::Eagle, Loss::LastTank, true},
        {"last tank, then a shell on the base, revived", Loss::LastTank, Loss::Eagle, true},
        {"base, then the last tank, declined", Loss::Eagle, Loss::LastTank, false},
        {"last tank, then a shell on the base, declined", Loss::LastTank, Loss::Eagle, false},
    };
    for (const OverlapCase& c : cases) {
        SCOPED_TRACE(c.name);
        m().RestartButton();
        b.UntilPlayer();
        PlayerProfile::PlayerCoins(10000);
        int ends = 0;
        GameManager::onLevelCompleted() = [&](bool) { ++ends; };
        Lose(c.first);
        ASSERT_TRUE(popup().IsShowing());
        // The second loss must neither close the offer nor settle the stage. Until the player
        // answers, no end is counted.
        Lose(c.meanwhile);
        EXPECT_TRUE(popup().IsShowing()) << "the offer still decides";
        EXPECT_FALSE(m().StageResult.has_value());
        EXPECT_EQ(ends, 0);
        EXPECT_TRUE(m().isGameOn);
        if (c.revive) {
            popup().RevieButtonTap();
            // One payment repairs both losses: the base stands again and the player has one life,
            // whichever of them opened the offer.
            EXPECT_FALSE(Eagle::instance->isDestroyed);
            EXPECT_EQ(MasterTracker::PlayerLives, 1);
            b.UntilPlayer();
            // Gives a loss that was merely put off time to surface. The stage must still be
            // running after it.
            b.t().Seconds(1);
            EXPECT_FALSE(m().StageResult.has_value());
            EXPECT_TRUE(m().isGameOn);
            EXPECT_EQ(engine::Time::timeScale, 1);
        } else {
            popup().CancelButtonTap();
            b.t().Seconds(1);
            ASSERT_TRUE(m().StageResult.has_value());
            EXPECT_FALSE(*m().StageResult);
            EXPECT_TRUE(EndScreenShown());
        }
        // Two losses, but at most one end: none after a revive and exactly one after a decline.
        EXPECT_EQ(ends, c.revive ? 0 : 1);
        GameManager::onLevelCompleted() = {};
    }
}

// Something that can cover the field, with the steps that bring it up.
struct OverlayCase {
    const char* name;
    std::function<void()> show;
};

// Over the revive offer, an end screen or the checkpoint shop the pause button (and the app going to
// the background) opens nothing, stops no clock and leaves the match as it is.
TEST_F(StageEnd, ThePauseMenuDoesNotOpenOverTheOfferAnEndScreenOrTheShop) {
    // The defeat screen is reached by marking the offers as used up, so the loss goes straight to
    // the end. The shop is opened by hand with the clock stopped, as a case where the clock does
    // not run.
    const OverlayCase cases[] = {
        {"revive offer", [this] { Lose(Loss::Eagle); }},
        {"defeat screen",
         [this] {
             popup().DeathCount = popup().iMaxTimeToShow;
             Lose(Loss::Eagle);
         }},
        {"checkpoint shop",
         [this] {
             m().CheckpointPowerupPopup->SetActive(true);
             engine::Time::timeScale = 0;
         }},
    };
    for (const OverlayCase& c : cases) {
        SCOPED_TRACE(c.name);
        m().RestartButton();
        b.UntilPlayer();
        PlayerProfile::PlayerCoins(10000);
        c.show();
        // Read after the overlay is up and compared later, because the right value differs by
        // case: the shop's clock stands at 0, and pausing must not change it in either direction.
        const float clock = engine::Time::timeScale;
        const bool on = m().isGameOn;
        m().PauseButton();
        m().OnApplicationPause(true);
        EXPECT_FALSE(m().PauseMenuShowing());
        EXPECT_EQ(engine::Time::timeScale, clock);
        EXPECT_EQ(m().isGameOn, on);
        // Closes the shop if this case opened it, so it does not cover the next one.
        m().CheckpointPowerupPopup->SetActive(false);
        popup().CancelButtonTap();  // an offer still up is declined before the next case restarts
    }
    // The offer's countdown runs on and a revive goes straight back to the running stage.
    m().RestartButton();
    b.UntilPlayer();
    Lose(Loss::Eagle);
    m().PauseButton();
    b.t().Seconds(1);
    // One second of waiting took one second off the offer, so the pause button did not stop its
    // clock.
    EXPECT_NEAR(popup().fTimer, ReviewedPopupScript::kOfferSeconds - 1, 0.05);
    popup().RevieButtonTap();
    EXPECT_TRUE(m().isGameOn);
    EXPECT_EQ(engine::Time::timeScale, 1);
    EXPECT_FALSE(m().PauseMenuShowing());
}

TEST_F(StageEnd, APendingTimerThawDoesNotReleaseTheEnemiesDuringTheOffer) {
    b.UntilPlayer();
    // Waits up to five seconds for an enemy, since the test needs one to freeze and the first may
    // not have spawned yet.
    ASSERT_TRUE(b.RunUntil([] { return !test::AliveEnemies().empty(); }, 5));
    auto* enemy = test::AliveEnemies()[0]->GetComponent<EnemyAI>();
    m().ActiveTanksInScene();
    m().FreezeAllMovement(true);
    // The freeze starts a second before the loss, so its five seconds run out about four seconds
    // into the offer. Waiting six passes that moment while the ten-second offer is still up.
    b.t().Seconds(1);
    Lose(Loss::Eagle);
    b.t().Seconds(6);  // past the timer's five seconds and the offer's last re-freeze
    ASSERT_TRUE(popup().IsShowing());
    // The thaw that fell due meanwhile must not have let this enemy go.
    EXPECT_TRUE(enemy->Freezing);
}

struct StarCase {
    const char* name;
    const char* type;
    int level;
    bool cleared;
    int stored, earned, stars;  // stars: what the profile holds after
    int stageBefore, stageAfter;
};

// In the campaign rows the stars kept are the larger of stored and earned. The stage kept is the
// larger of the old one and the level played, plus one if it was cleared: level 2 cleared moves
// stage 1 to 3, level 3 lost moves it to 3. The daily map changes neither.
TEST_F(StageEnd, TheStageEndStoresBetterStarsAndTheStageReachedEvenWhenLost) {
    const StarCase cases[] = {
        {"cleared, more stars", LevelTypes::Campaign, 2, true, 1, 3, 3, 1, 3},  // on to stage 3
        {"cleared, fewer stars", LevelTypes::Campaign, 1, true, 3, 1, 3, 5, 5},
        {"lost, more stars", LevelTypes::Campaign, 3, false, 0, 2, 2, 1, 3},
        {"lost, no stars", LevelTypes::Campaign, 1, false, 2, 0, 2, 1, 1},
        {"map of the day", LevelTypes::Daily, 1, true, 0, 3, 0, 1, 1},
    };
    WriteLevels({"1", "2", "3", "4"});
    int level = 1;
    GameManager::NextLevelNumberToPlay() = [] { return 1; };
    // Returns the row's own level as the chapter's first, so the restart below stays on it. It
    // reads the variable by reference, so setting level in each round is enough.
    GameManager::ChapterFirstLevel() = [&](int) { return std::optional<int>(level); };
    for (const StarCase& c : cases) {
        SCOPED_TRACE(c.name);
        b.UntilPlayer();
        level = c.level;
        // The level is held in several places, and they are brought into line before the restart.
        // The check after it makes sure the row really runs on its level.
        StateManager::level_type = c.type;
        StateManager::level_id = std::to_string(c.level);
        MasterTracker::LevelNumber = c.level;
        m().CurrentLevel = c.level;
        m().RestartButton();
        b.UntilPlayer();
        ASSERT_EQ(m().CurrentLevel, c.level);
        PlayerProfile::SetStarForLevelNumber(c.level, c.stored);
        PlayerProfile::StageNumber(c.stageBefore);
        // With the offers used up a lost row is settled at once, like a cleared one.
        popup().DeathCount = popup().iMaxTimeToShow;
        // Set after the restart and right before the end, so the new attempt cannot clear it.
        m().LevelStars = c.earned;
        m().LevelCompleted(c.cleared);
        EXPECT_EQ(PlayerProfile::GetStarForLevelNumber(c.level), c.stars);
        EXPECT_EQ(PlayerProfile::StageNumber(), c.stageAfter);
        b.t().Seconds(0.2);
    }
}

TEST_F(StageEnd, ARestartGoesBackToTheChaptersFirstLevelWithAFreshAttempt) {
    WriteLevels({"1", "4", "5"});
    StateManager::level_id = "5";
    MasterTracker::LevelNumber = 5;
    m().RestartButton();
    // First names 5 as the chapter's start to get the match onto level 5. It is changed to 4
    // afterwards, so the restart under test has to move.
    GameManager::ChapterFirstLevel() = [](int) { return std::optional<int>(5); };
    m().Restart();
    b.UntilPlayer();
    ASSERT_EQ(m().CurrentLevel, 5);

    GameManager::ChapterFirstLevel() = [](int) { return std::optional<int>(4); };
    // Values a fresh attempt would not have: the three add up to 33 here and must add up to 15
    // after the restart.
    m().BricksAroundDuration = m().FreezeDuration = m().ShieldDuration = 11;
    MasterTracker::PlayerScore = 900;
    PlayerProfile::PlayerCoins(0);
    Lose(Loss::Eagle);
    popup().CancelButtonTap();
    ASSERT_TRUE(EndScreenShown());
    // Goes through the button on the defeat screen, so its wiring is tested along with the
    // restart.
    end().RestartGreenButton->GetComponent<engine::Button>()->Press();
    EXPECT_EQ(m().CurrentLevel, 4);
    EXPECT_EQ(MapGenerator::instance->tankLevel->Id(), "4");
    EXPECT_EQ(MasterTracker::PlayerLives, 3);
    EXPECT_EQ(MasterTracker::PlayerScore, 0);
    EXPECT_EQ(m().BricksAroundDuration + m().FreezeDuration + m().ShieldDuration, 15);
    // The count of used offers starts over, so the new attempt begins at the first price again.
    EXPECT_EQ(popup().DeathCount, 0);
    EXPECT_FALSE(EndScreenShown());
    EXPECT_TRUE(m().isGameOn);
    EXPECT_EQ(engine::Time::timeScale, 1);
    EXPECT_EQ(m().StageNumberInGameText->text, "STAGE 4");
    b.UntilPlayer();
}

TEST_F(StageEnd, TheChapterBarAndARestartReadTheCampaignsChaptersWithTheDataFolderCopyFirst) {
    WriteLevels({"1", "4", "5"});
    // Must match the chapter written below, whose list runs from 4 to 13 and so has ten levels.
    constexpr int kLevels = 10;
    b.data.WriteData(
        "Chapters.json",
        R"({"Chapters": [{"chapterNum": 1, "flvlnum": 4, "lvlsInChpt": "4,5,6,7,8,9,10,11,12,13"}]})");
    // Drops chapters an earlier read may have left in the manager, so the copy just written is the
    // one used. Without a manager there is nothing to clear.
    if (auto chapters = ChapterManager::ExistingInstance()) chapters->Clear();
    b.UntilPlayer();
    popup().DeathCount = popup().iMaxTimeToShow;
    Lose(Loss::Eagle);
    // The bar is checked once the score card has finished, because it may still be moving before
    // that.
    ASSERT_TRUE(b.RunUntil([&] { return !end().ScoreCardRunning(); }, 20));
    EXPECT_GE(end().CheckpointProgressBar->value(), LevelEnd::ChapterTarget(kLevels, 0))
        << "the copy's chapter of ten levels, not the shipped one of three";
    end().RestartGreenButton->GetComponent<engine::Button>()->Press();
    EXPECT_EQ(m().CurrentLevel, 4) << "back to the copy's first level of the chapter";
}

TEST_F(StageEnd, RestartingStopsTheScoreCardSoItAddsNothingToTheNewRun) {
    b.UntilPlayer();
    // Gives the card three kills to count, so it still has work to do when the restart comes.
    AIController::instance->SmallTankDestroyed = 3;
    popup().DeathCount = popup().iMaxTimeToShow;
    Lose(Loss::Eagle);
    // Makes sure the card is in the middle of its run; on a finished card the rest would prove
    // nothing.
    ASSERT_TRUE(end().ScoreCardRunning());
    m().RestartButton();
    EXPECT_FALSE(end().ScoreCardRunning());
    // Long enough for a card that was still running to add its points to the new score.
    b.t().Seconds(8);
    EXPECT_EQ(MasterTracker::PlayerScore, 0);
}

TEST_F(StageEnd, TheScoreCardCountsTheShownRowsIntoTheScore) {
    b.UntilPlayer();
    AIController::instance->SmallTankDestroyed = 2;
    AIController::instance->ArmoredTankDestroyed = 1;
    AIController::instance->BigTankDestroyed = 5;  // the stage sends no Sly: its row stays hidden
    MasterTracker::PlayerScore = 100;
    popup().DeathCount = popup().iMaxTimeToShow;
    m().HighestKillStreak = 12;
    m().LevelKillStreak = 12;
    Lose(Loss::Eagle);
    ASSERT_TRUE(b.RunUntil([&] { return !end().ScoreCardRunning(); }, 15));
    // Carried points plus the visible rows: 100 + 2 x 100 + 1 x 400 = 700. The five big tanks add
    // nothing, because their row is hidden.
    EXPECT_EQ(MasterTracker::PlayerScore, 100 + 2 * 100 + 400);
    EXPECT_EQ(end().KillStreakText->text, "12 Tank kill streak");
    EXPECT_EQ(end().PercentageText->text, "better than 50% players");
    // Experience, unlike the score, does count the hidden row: 20 + 150 + 40 = 210.
    EXPECT_EQ(m().LevelXP, 2 * 10 + 5 * 30 + 40);
    EXPECT_EQ(end().XPText->text, std::to_string(m().LevelXP));
}

TEST_F(StageEnd, TheChapterBarShowsEachCompletedChapterOnceInTurn) {
    b.UntilPlayer();
    popup().DeathCount = popup().iMaxTimeToShow;
    // The bar starts at chapter 1 while the profile has reached 3, so chapters 1 and 2 are left to
    // be shown as completed.
    MasterTracker::FirstChapterNumber = 1;
    PlayerProfile::ChapterNumber(3);
    std::vector<std::string> shown;
    // Serves as the condition of RunUntil and records on the side. A header is stored when it
    // differs from the last one, so a text that stays up counts once, but a chapter shown again
    // later would appear twice.
    auto watch = [&] {
        const std::string now = end().WorldNumberHeader->text + " " + end().WorldBanner->text;
        if (shown.empty() || shown.back() != now) shown.push_back(now);
        return !end().ScoreCardRunning();
    };
    Lose(Loss::Eagle);
    ASSERT_TRUE(b.RunUntil(watch, 20));
    // Then the current chapter starts afresh, labelled by the gate.
    const std::string started = std::to_string(m().GateNumber - 1) + " Started";
    EXPECT_EQ(shown, (std::vector<std::string>{"1 Completed", "2 Completed", started}));
    EXPECT_EQ(end().LastWorld->text, "3");
    // The start has moved up to the chapter reached, which is why the second defeat has nothing
    // left to replay.
    EXPECT_EQ(MasterTracker::FirstChapterNumber, 3);

    GameManager::ChapterFirstLevel() = [](int) { return std::optional<int>(1); };
    m().RestartButton();
    b.UntilPlayer();
    shown.clear();
    popup().DeathCount = popup().iMaxTimeToShow;
    Lose(Loss::Eagle);
    ASSERT_TRUE(b.RunUntil(watch, 20));
    for (const auto& s : shown)
        EXPECT_EQ(s.find("Completed"), std::string::npos) << "a later defeat replays nothing: " << s;
}

struct NextCase {
    int level;
    int next;  // the level number after the clear: N records wrap after N - 1
};

// The rows build on each other: the first clear leaves the match on level 2, where the second row
// begins. With three records, level 2 is the last and leads back to 1 and not to 0.
TEST_F(StageEnd, AClearedStageStartsTheNextLevelAtOnceAndReportsTheOneJustPlayed) {
    WriteLevels({"0", "1", "2"});
    // Follows the tracker's number, so the next stage is the one the clear has just moved on to.
    GameManager::NextLevelNumberToPlay() = [] { return MasterTracker::LevelNumber; };
    for (const NextCase& c : {NextCase{1, 2}, NextCase{2, 1}}) {
        SCOPED_TRACE(c.level);
        b.UntilPlayer();
        ASSERT_EQ(m().CurrentLevel, c.level);
        test::Published published;
        m().LevelCompleted(true);
        EXPECT_EQ(MasterTracker::LevelNumber, c.next);
        EXPECT_EQ(m().CurrentLevel, c.next);
        EXPECT_FALSE(m().StageResult.has_value()) << "the next stage runs";
        EXPECT_TRUE(m().isGameOn);
        EXPECT_EQ(engine::Time::timeScale, 1);
        EXPECT_FALSE(EndScreenShown()) << "a campaign clear shows no score screen";
        ASSERT_GE(published.topics.size(), 2u);
        EXPECT_EQ(published.topics[0].first, "//ingame/level_win");
        // The report must name the level that was played, although the tracker already holds the
        // next one by the time this is checked.
        EXPECT_EQ(published.topics[0].second, "lnum=" + std::to_string(c.level) + ";live=3;score=0;");
        EXPECT_TRUE(published.Find("//ingame/level_start_" + std::to_string(c.next)).first);
        // The field leaves downward, then the next one comes in from above.
        b.t().Seconds(0.3);
        // Caught in mid-move: after 0.3 seconds the field is below its place, and after 1.5 it is
        // back at rest.
        EXPECT_LT(m().Grid_->transform().localPosition().y, 0);
        b.t().Seconds(1.2);
        EXPECT_NEAR(m().Grid_->transform().localPosition().y, 0, 1e-3);
    }
}

struct ScoreCase {
    const char* name;
    bool restart;  // else "next" after a cleared stage
    int score;     // the stage score as it starts
};

// The stage score a stage starts with is one number: the snapshot's and the pause menu's.
TEST_F(StageEnd, AStageStartsWithOneStageScoreEverywhere) {
    WriteLevels({"0", "1", "2"});
    GameManager::NextLevelNumberToPlay() = [] { return MasterTracker::LevelNumber; };
    // Two Grunts and a Runner down, 400 points carried in: 400 + 2 x 100 + 200.
    for (const ScoreCase& c : {ScoreCase{"next", false, 800}, ScoreCase{"restart", true, 0}}) {
        SCOPED_TRACE(c.name);
        b.UntilPlayer();
        AIController& d = *AIController::instance;
        // The kills are set by hand, with the other two kinds at zero, so that the expected sum
        // does not depend on the round before.
        d.SmallTankDestroyed = 2;
        d.FastTankDestroyed = 1;
        d.BigTankDestroyed = d.ArmoredTankDestroyed = 0;
        MasterTracker::PlayerScore = 400;
        if (c.restart)
            m().RestartButton();
        else
            m().LevelCompleted(true);
        // The number kept by the match and the text in the pause menu must agree: 800 carried on
        // after a clear, 0 after a restart.
        EXPECT_EQ(m().CurrentLevelScore, c.score);
        EXPECT_EQ(m().PauseMenuScore->text, std::to_string(c.score));
    }
}

TEST_F(StageEnd, PauseStopsTheClockAndTheMenuAlwaysRestartsIt) {
    b.UntilPlayer();
    m().PauseButton();
    EXPECT_EQ(engine::Time::timeScale, 0);
    EXPECT_FALSE(m().isGameOn);
    EXPECT_TRUE(m().PauseMenuShowing());
    EXPECT_TRUE(m().m_PauseRestartButton->activeInHierarchy());
    m().ResumeButton();
    EXPECT_EQ(engine::Time::timeScale, 1);
    EXPECT_TRUE(m().isGameOn);
    EXPECT_FALSE(m().PauseMenuShowing());

    // The app going to the background pauses too.
    m().OnApplicationPause(true);
    EXPECT_TRUE(m().PauseMenuShowing());
    ASSERT_EQ(engine::Time::timeScale, 0);
    // Leaves while the clock is stopped. The time scale is static, so without a reset the menu
    // scene would start frozen.
    m().ReturnToMenu();
    EXPECT_EQ(engine::Time::timeScale, 1);
    // The scene is checked one frame after leaving, when index 0 must be the active one.
    b.t().Frame();
    EXPECT_EQ(engine::SceneManager::GetActiveScene().buildIndex(), 0);
}

}  // namespace
}  // namespace vexmoor
