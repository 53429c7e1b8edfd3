/*
 * Checks the player profile's getters and setters against the key-value store beneath them. A
 * parameterized test walks a table of keys and shows that the first read of a missing key writes
 * its default, while the other tests cover setters, stars, a stored null and values that live only
 * in the process. Two things are watched besides the values: whether "hash_key" appears or
 * changes, which marks a key as important, and whether a value is still there after a simulated
 * restart.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/platform/AtomicFile.h"
#include "game/progress/LocalStorage.h"
#include "game/progress/PlayerProfile.h"
#include "support/DataFixture.h"

using namespace vexmoor;
using namespace vexmoor::test;

namespace {

// Fetches the instance anew on each use, so no test holds a reference across a restart.
LocalStorage& Store() { return LocalStorage::Instance(); }

struct DefaultCase {
    // Also becomes the test's name, so it must be unique and made of letters, digits and
    // underscores, as GoogleTest requires.
    const char* key;
    std::function<std::string()> read;  // the getter's value as text
    // Text, so that one table can hold numbers, booleans, strings and missing values.
    std::string expected;
    // True when writing this key must also create "hash_key".
    bool important;
};

std::string Text(bool b) { return b ? "true" : "false"; }

class ProfileDefaults : public ::testing::TestWithParam<DefaultCase> {
protected:
    DataFixture fixture_;
};

}  // namespace

TEST_P(ProfileDefaults, TheFirstReadWritesTheDefault) {
    const auto& c = GetParam();
    // Has to come before the read, because the read itself creates the key.
    EXPECT_FALSE(Store().HasKey(c.key));
    EXPECT_EQ(c.read(), c.expected) << c.key;
    EXPECT_TRUE(Store().HasKey(c.key)) << c.key;
    EXPECT_EQ(Store().HasKey("hash_key"), c.important) << c.key;
    // The second read must find the same value after the process state is dropped.
    DataFixture::RestartProcess();
    EXPECT_EQ(c.read(), c.expected) << c.key << " after a restart";
}

// "<null>" stands for an empty optional. For those two keys the test still expects the key to
// exist after the read, so a stored null differs from a missing key.
INSTANTIATE_TEST_SUITE_P(
    Keys, ProfileDefaults,
    ::testing::Values(
        DefaultCase{"player_name", [] { return PlayerProfile::PlayerName().value_or("<null>"); }, "<null>",
                    true},
        DefaultCase{"player_avatar", [] { return PlayerProfile::PlayerAvatar().value_or("<null>"); },
                    "<null>", false},
        DefaultCase{"player_level", [] { return std::to_string(PlayerProfile::PlayerLevel()); }, "1", true},
        DefaultCase{"level_number", [] { return std::to_string(PlayerProfile::StageNumber()); }, "1", true},
        DefaultCase{"chapter_number", [] { return std::to_string(PlayerProfile::ChapterNumber()); }, "1",
                    false},
        DefaultCase{"vibration", [] { return Text(PlayerProfile::Vibration()); }, "true", false},
        DefaultCase{"sound_fx", [] { return Text(PlayerProfile::SoundFX()); }, "true", false},
        DefaultCase{"music", [] { return Text(PlayerProfile::Music()); }, "true", false},
        DefaultCase{"joystick_preference", [] { return Text(PlayerProfile::JoystickEnabled()); }, "true",
                    false},
        DefaultCase{"first_time", [] { return Text(PlayerProfile::FirstTimeUser()); }, "true", false},
        DefaultCase{"non_first_time", [] { return Text(PlayerProfile::NonFirsttimeUser()); }, "false", false},
        DefaultCase{"player_xp", [] { return std::to_string(PlayerProfile::PlayerXP()); }, "100", false},
        DefaultCase{"player_coins", [] { return std::to_string(PlayerProfile::PlayerCoins()); }, "100",
                    false},
        DefaultCase{"last_daily_played", [] { return PlayerProfile::LastDailyPlayed(); }, "0000000000", true},
        DefaultCase{"daily_played", [] { return Text(PlayerProfile::DailyPlayed()); }, "false", true}),
    [](const auto& info) { return std::string(info.param.key); });

TEST(PlayerProfile, SettersReachTheSaveFileAndImportantOnesTheHash) {
    DataFixture fixture;
    PlayerProfile::PlayerCoins(500);
    EXPECT_FALSE(Store().HasKey("hash_key"));
    PlayerProfile::DailyPlayed(true);
    const auto afterDaily = Store().GetString("hash_key");
    // Stops here if no hash was written; otherwise the later inequality could pass by comparing
    // against an empty optional.
    ASSERT_TRUE(afterDaily);
    PlayerProfile::StageNumber(4);
    // A second important setter must change the hash, not just leave one in place, while the coin
    // change below must leave it as it is.
    EXPECT_NE(Store().GetString("hash_key"), afterDaily);
    const auto afterStage = Store().GetString("hash_key");
    PlayerProfile::PlayerCoins(-20);  // no checks: callers test balances
    EXPECT_EQ(Store().GetString("hash_key"), afterStage);

    DataFixture::RestartProcess();
    EXPECT_EQ(PlayerProfile::PlayerCoins(), -20);
    EXPECT_TRUE(PlayerProfile::DailyPlayed());
    EXPECT_EQ(PlayerProfile::StageNumber(), 4);
}

TEST(PlayerProfile, StarsAreStoredAsGivenAndReadWithoutWriting) {
    DataFixture fixture;
    // Unlike the getters in the table above, this one returns 0 for a missing key and leaves the
    // store untouched.
    EXPECT_EQ(PlayerProfile::GetStarForLevelNumber(12), 0);
    EXPECT_FALSE(Store().HasKey("LevelStars_12"));
    PlayerProfile::SetStarForLevelNumber(12, 3);
    // The lower value replaces the 3, since the setter does not compare.
    PlayerProfile::SetStarForLevelNumber(12, 1);  // the caller keeps the best
    EXPECT_EQ(PlayerProfile::GetStarForLevelNumber(12), 1);
    EXPECT_EQ(Store().GetInt("LevelStars_12"), 1);
}

TEST(PlayerProfile, AStoredNullLastDailyPlayedReadsAsTheDefault) {
    DataFixture fixture;
    // The key exists but holds null. The getter treats that like a missing key and writes the
    // default over it, which the second check reads directly from the store.
    Store().SetString("last_daily_played", std::nullopt);
    EXPECT_EQ(PlayerProfile::LastDailyPlayed(), "0000000000");
    EXPECT_EQ(Store().GetString("last_daily_played"), "0000000000");
}

TEST(PlayerProfile, ProcessValuesStartFreshAndAreNotSaved) {
    DataFixture fixture;
    EXPECT_FLOAT_EQ(PlayerProfile::fSpeedFactor, 0.7f);
    EXPECT_FALSE(PlayerProfile::isLiveMode);
    PlayerProfile::isLiveMode = true;
    PlayerProfile::fSpeedFactor = 0.9f;
    // An empty store shows that neither assignment above was written to it.
    EXPECT_TRUE(Store().GetSerializedData().empty());
}
