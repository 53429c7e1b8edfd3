// The map of the day: which map, the reward flag and its re-arming rule, the reward, the countdown.
#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "engine/core/SceneManager.h"
#include "game/battlefield/TankLevel.h"
#include "game/campaign/DailyMap.h"
#include "game/match/MasterTracker.h"
#include "game/match/StateManager.h"
#include "game/progress/PlayerProfile.h"
#include "support/DataFixture.h"
#include "support/RosterFixture.h"
#include "support/TestEngine.h"

namespace vexmoor {
namespace {

using engine::Clock;
using engine::LocalDateTime;
using test::DataFixture;

LocalDateTime At(const char* text) { return Clock::Parse(text).value(); }

// Works with a daily file whose only record is day 4. StartAt fixes the process-wide clock and
// then starts the map, so tests choose "today" by the time they pass.
class DailyMapTest : public ::testing::Test {
protected:
    DailyMapTest() {
        test::RecordFields day;
        // The fields are pasted in as raw JSON, so a text carries its own quotes. The runner count
        // is a quoted "1" on purpose: it has to be counted like the plain numbers.
        day.id = "\"4\"";
        day.name = "\"Fourth Fort\"";
        day.grunt = "{\"campaign\": 2}";
        day.runner = "{\"campaign\": \"1\"}";
        day.sly = "{\"campaign\": 3}";
        day.brawler = "{\"campaign\": 4}";
        data.WriteAsset("DailyLevel.json", test::Roster({test::Record(day)}));
        data.WriteAsset("TankLevels.json", test::Roster({test::Record({})}));
        // A start asks for this scene by name. The empty builder gives the request a target
        // without building a battle.
        t.engine().scenes().Register("TankScene", [](engine::Scene&) {});
    }
    // The clock is static and would otherwise stay at the test's time for whatever runs next.
    ~DailyMapTest() override { Clock::UseSystemClock(); }

    // A start of today's map at `when`, as the card's begin button makes it.
    void StartAt(const char* when) {
        Clock::Set(At(when));
        DailyMap::LoadMapOfTheDay();
    }

    DataFixture data;
    test::TestEngine t;
};

TEST_F(DailyMapTest, AStartSetsTheDailyStageAndRecordsTheStartTime) {
    // Leftovers of an earlier stage, set so that the reset to 3 lives and a score of 0 can be
    // seen.
    MasterTracker::PlayerLives = 1;
    MasterTracker::PlayerScore = 900;
    StartAt("2026-03-04T10:00:05");
    EXPECT_EQ(StateManager::level_type, LevelTypes::Daily);
    EXPECT_EQ(StateManager::level_id, "4");
    EXPECT_EQ(MasterTracker::PlayerLives, 3);
    EXPECT_EQ(MasterTracker::PlayerScore, 0);
    EXPECT_EQ(PlayerProfile::LastDailyPlayed(),
              std::to_string(Clock::ToEpochSeconds(At("2026-03-04T10:00:05"))));
    EXPECT_TRUE(t.engine().scenes().hasPendingLoad()) << "the battle scene is on its way";
}

// Both the day number and the month number have to change. From 3 March to 3 April only the month
// does, so the flag stays and PayReward(50) returns 50. To 5 April both do, so the flag is cleared
// and it returns 150.
TEST_F(DailyMapTest, TheRewardIsReArmedOnlyWhenDayAndMonthBothDiffer) {
    struct Case {
        const char* last;
        const char* today;
        bool paysAgain;
    };
    const Case cases[] = {
        {"2026-03-03T20:00:00", "2026-03-04T09:00:00", false},  // next day, same month
        {"2026-03-03T20:00:00", "2026-03-03T22:00:00", false},  // same day
        {"2026-03-03T20:00:00", "2026-04-03T09:00:00", false},  // same day of another month
        {"2026-03-03T20:00:00", "2026-04-05T09:00:00", true},
        {"2026-12-31T23:59:59", "2027-01-01T00:00:01", true},
        {"1970-01-01T00:00:00", "2026-03-04T12:00:00", true},  // the stored default "0000000000"
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.last) + " then " + c.today);
        DataFixture::RestartProcess();
        PlayerProfile::LastDailyPlayed(std::to_string(Clock::ToEpochSeconds(At(c.last))));
        // The flag starts as already paid, so it can only read false later if the start re-armed
        // it.
        PlayerProfile::DailyPlayed(true);
        // Rewards add up from row to row, so each row compares against the balances it began with.
        const int coins = PlayerProfile::PlayerCoins(), xp = PlayerProfile::PlayerXP();
        // The flag survives an app restart between the two starts.
        DataFixture::RestartProcess();
        StartAt(c.today);
        EXPECT_EQ(PlayerProfile::DailyPlayed(), !c.paysAgain);
        EXPECT_EQ(DailyMap::PayReward(50), c.paysAgain ? 150 : 50);
        // The coins and the XP grow by the bonus of 100 only; the 50 passed in is returned but not
        // credited here.
        EXPECT_EQ(PlayerProfile::PlayerCoins(), coins + (c.paysAgain ? 100 : 0));
        EXPECT_EQ(PlayerProfile::PlayerXP(), xp + (c.paysAgain ? 100 : 0));
        EXPECT_TRUE(PlayerProfile::DailyPlayed());
        EXPECT_EQ(DailyMap::PayReward(50), 50) << "paid once";
    }
}

TEST_F(DailyMapTest, ANewPlayerIsPaidOnceAndOnlyForADailyStage) {
    StartAt("2026-03-04T10:00:00");
    // Changed after the start, so the stage type alone decides: the campaign call gives back 30
    // and leaves the flag unset, and the daily call that follows can still pay 30 + 100.
    StateManager::level_type = LevelTypes::Campaign;
    EXPECT_EQ(DailyMap::PayReward(30), 30);
    EXPECT_FALSE(PlayerProfile::DailyPlayed());
    StateManager::level_type = LevelTypes::Daily;
    EXPECT_EQ(DailyMap::PayReward(30), 130);
    // Started again and left without clearing: the start still moves, the flag stays.
    StartAt("2026-03-05T08:00:00");
    // From 4 to 5 March the month is the same, so the new start does not re-arm the reward.
    EXPECT_TRUE(PlayerProfile::DailyPlayed());
    EXPECT_EQ(PlayerProfile::LastDailyPlayed(),
              std::to_string(Clock::ToEpochSeconds(At("2026-03-05T08:00:00"))));
}

TEST_F(DailyMapTest, AStoredStartThatIsNotANumberIsReadAsNever) {
    PlayerProfile::LastDailyPlayed("soon");
    PlayerProfile::DailyPlayed(true);
    test::LogCapture log;
    StartAt("2026-03-04T10:00:00");
    // The unreadable start does not block the player: the flag is cleared, so the reward can be
    // earned again, and the log names both the key and the bad value.
    EXPECT_FALSE(PlayerProfile::DailyPlayed());
    EXPECT_TRUE(log.HasError({"last_daily_played", "soon"})) << log.AllErrors();
}

TEST_F(DailyMapTest, ThePreviewReadsTheDailyFileAndCountsEveryKind) {
    auto record = DailyMap::Preview(4);
    ASSERT_NE(record, nullptr);
    // Looking at the preview already switches the stage type to daily, before any start.
    EXPECT_EQ(StateManager::level_type, LevelTypes::Daily);
    EXPECT_EQ(record->Name(), "Fourth Fort");
    EXPECT_EQ(DailyMap::EnemyCount(*record), 2 + 1 + 3 + 4);
    test::LogCapture log;
    // A day without a record gives null and a logged error, so callers have to check the result
    // before using it.
    EXPECT_EQ(DailyMap::Preview(31), nullptr);
    EXPECT_TRUE(log.HasError({"DailyLevel", "day 31"})) << log.AllErrors();
}

// At 20:52:51 there are 11229 seconds left, which is 3 hours, 7 minutes and 9 seconds, shown as
// 3:7:9. Exactly at midnight a whole day is left, so the text reads 24:0:0 and not 0:0:0.
TEST(DailyCountdown, ShowsTheTimeToMidnightWithoutPadding) {
    const std::pair<const char*, const char*> cases[] = {
        {"2026-12-22T23:59:30", "Next Map in 0:0:30"},
        {"2026-12-22T20:52:51", "Next Map in 3:7:9"},
        {"2026-12-22T00:00:00", "Next Map in 24:0:0"},
        {"2026-12-22T23:59:59", "Next Map in 0:0:1"},
    };
    for (const auto& [now, shown] : cases)
        EXPECT_EQ(DailyMap::CountdownText(At(now)), shown) << now;
}

}  // namespace
}  // namespace vexmoor
