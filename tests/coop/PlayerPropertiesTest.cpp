// The table of player properties at work: whatever another client wrote under a key reads as a value the
// game could have written there — the default for an absent key or a value of another kind, the range's
// ends for ints past them — with the bounds that depend on the catalogue and the running stage.
#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "engine/core/Objects.h"
#include "engine/core/SceneManager.h"
#include "game/battlefield/MapGenerator.h"
#include "game/coop/NetGameManager.h"
#include "game/coop/PlayerProperties.h"
#include "support/TestEngine.h"

namespace {

using namespace vexmoor;

constexpr std::int32_t kLowest = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kHighest = std::numeric_limits<std::int32_t>::max();

TEST(PlayerProperties, IntsReadAsTheGameCouldHaveWrittenThem) {
    test::TestEngine t;
    auto& map = engine::SceneManager::GetActiveScene().CreateGameObject("map").AddComponent<MapGenerator>();
    map.roster.SmallTanks = 5;
    map.roster.FastTanks = 4;
    map.roster.BigTanks = 3;
    map.roster.ArmoredTanks = 0;
    const std::int32_t stages = NetGameManager::HighestCoopStage();
    ASSERT_GT(stages, 1);

    struct Case {
        const PlayerProperty& property;
        std::int32_t fallback, lowest, highest;
    } cases[] = {
        {props::Level, 1, 1, stages},
        {props::Live, 0, 0, 9},
        {props::Score, 0, 0, kHighest},
        {props::AIInScene, 0, 0, kHighest},
        {props::SmallKills, 0, 0, 5},
        {props::FastKills, 0, 0, 4},
        {props::BigKills, 0, 0, 3},
        {props::ArmoredKills, 0, 0, 0},  // none of the kind in the stage: every count reads 0
        {props::PreviousScore, 0, 0, kHighest},
        {props::PosIndex, 0, 0, 1},
        {props::Star, 0, 0, 3},
    };
    for (const Case& c : cases) {
        const char* key = c.property.key;
        SCOPED_TRACE(key);
        EXPECT_EQ(ReadInt({}, c.property), c.fallback) << "absent";
        EXPECT_EQ(ReadInt({{key, "3"}}, c.property), c.fallback) << "a string";
        EXPECT_EQ(ReadInt({{key, true}}, c.property), c.fallback) << "a bool";
        EXPECT_EQ(ReadInt({{key, kLowest}}, c.property), c.lowest);
        EXPECT_EQ(ReadInt({{key, c.lowest - 1}}, c.property), c.lowest);
        EXPECT_EQ(ReadInt({{key, kHighest}}, c.property), c.highest);
        EXPECT_EQ(ReadInt({{key, c.highest}}, c.property), c.highest) << "the top of the range stays";
        EXPECT_EQ(ReadInt({{"other", c.highest}}, c.property), c.fallback) << "another key";
    }

    // Without a stage running, kill counts keep only their floor.
    engine::Destroy(map.gameObject());
    t.Frame();
    EXPECT_EQ(ReadInt({{props::SmallKills.key, 40}}, props::SmallKills), 40);
    EXPECT_EQ(ReadInt({{props::SmallKills.key, -1}}, props::SmallKills), 0);
}

TEST(PlayerProperties, StringsReadOnlyAsStrings) {
    for (const PlayerProperty* property : {&props::Name, &props::Avatar}) {
        SCOPED_TRACE(property->key);
        EXPECT_EQ(ReadString({}, *property), std::nullopt);
        EXPECT_EQ(ReadString({{property->key, 7}}, *property), std::nullopt);
        EXPECT_EQ(ReadString({{property->key, ""}}, *property), "");
        EXPECT_EQ(ReadString({{property->key, "Ada"}}, *property), "Ada");
    }
}

TEST(PlayerProperties, EveryKeyIsDistinct) {
    std::set<std::string> keys;
    for (const PlayerProperty* property : kPlayerProperties)
        EXPECT_TRUE(keys.insert(property->key).second) << property->key;
}

}  // namespace
