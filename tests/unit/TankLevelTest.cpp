/*
 * Checks how stage records get from a roster file to the game. The manager tests write a roster
 * through DataFixture, look stages up by Id and compare names, which shows which file was read and
 * which record won. The TankLevel tests skip the manager and parse one record directly, first for
 * the values it yields and then for the field that Problem() blames. The last test runs the same
 * Problem() check over the roster in the source tree. The level type is static state, and a change
 * to it is followed by Refresh() before the next lookup.
 */
#include <gtest/gtest.h>

#include "game/battlefield/TankLevelManager.h"
#include "game/data/DataFolders.h"
#include "game/match/StateManager.h"
#include "support/CaseName.h"
#include "support/DataFixture.h"
#include "support/RosterFixture.h"

using namespace vexmoor;
using namespace vexmoor::test;

namespace {

// Both arguments are raw JSON, so the caller supplies the quotes: "\"7\"" makes a string Id and
// "8" a number.
std::string RecordWithId(const std::string& idJson, const std::string& name = "\"Stage\"") {
    RecordFields fields;
    fields.id = idJson;
    fields.name = name;
    return Record(fields);
}

std::optional<std::string> NameOf(const std::string& id) {
    auto level = TankLevelManager::GetLevelById(id);
    return level ? level->Name() : std::optional<std::string>("<none>");
}

}  // namespace

TEST(TankLevelManager, FindsRecordsByExactIdInFileOrder) {
    DataFixture fixture;
    // Two records share Id "7" and the fourth entry is a bare string. The string is dropped, while
    // the duplicate and the numeric Id stay in the list, hence 4 of 5 below.
    fixture.WriteAsset("TankLevels.json",
                       Roster({RecordWithId("\"7\"", "\"first\""), RecordWithId("\"7\"", "\"second\""),
                               RecordWithId("8", "\"numeric\""), "\"not a record\"", RecordWithId("\"9\"")}));
    EXPECT_EQ(NameOf("7"), "first");
    // Ids are compared as text, so "07" does not equal "7" as it would if they were parsed as
    // numbers.
    EXPECT_EQ(NameOf("07"), "<none>");
    EXPECT_EQ(NameOf("8"), "<none>");  // an Id written as a number never matches
    EXPECT_EQ(TankLevelManager::AllTankLevels()->size(), 4u);
}

TEST(TankLevelManager, TheLevelTypeChoosesTheRosterFileAtEachRefresh) {
    DataFixture fixture;
    fixture.WriteAsset("TankLevels.json", Roster({RecordWithId("\"3\"", "\"campaign\"")}));
    fixture.WriteAsset("DailyLevel.json", Roster({RecordWithId("\"3\"", "\"daily\"")}));
    EXPECT_EQ(NameOf("3"), "campaign");
    // Both files hold Id "3" under different names, so the name found tells which file the refresh
    // loaded.
    StateManager::level_type = LevelTypes::Daily;
    TankLevelManager::Instance()->Refresh();
    EXPECT_EQ(NameOf("3"), "daily");
    StateManager::level_type = LevelTypes::Campaign;
    TankLevelManager::Instance()->Refresh();
    EXPECT_EQ(NameOf("3"), "campaign");
}

TEST(TankLevelManager, AWritableRosterReplacesTheShippedOneEntirely) {
    DataFixture fixture;
    fixture.WriteAsset("TankLevels.json", Roster({RecordWithId("\"1\""), RecordWithId("\"2\"")}));
    fixture.WriteData("TankLevels.json", Roster({RecordWithId("\"1\"", "\"edited\"")}));
    EXPECT_EQ(NameOf("1"), "edited");
    // Stage 2 exists only in the shipped file; finding it would mean the two rosters were merged.
    EXPECT_EQ(NameOf("2"), "<none>");
}

TEST(TankLevel, CountsSpawnOrderAndLayoutReadAsStored) {
    RecordFields fields;
    // Each character picks a type: 0 small, 3 armored, 1 fast, 2 big. The unknown "x" falls back
    // to small instead of being skipped, so five characters give five tanks.
    fields.spawnOrder = "\"0312x\"";
    // The two counts differ so that the checks show "campaign" is the one read: 5, not 9.
    fields.grunt = "{\"campaign\": 5, \"coop\": 9}";
    TankLevel level(ParseJson(Record(fields))->AsObject());
    EXPECT_EQ(level.GruntTanks(), "5");
    EXPECT_EQ(level.RunnerTanks(), "1");  // a string count reads the same
    EXPECT_EQ(level.TotalTanksInLevel(), 5 + 1 + 0 + 1);
    EXPECT_EQ(level.SpawnOrderTypes(),
              (std::vector<TankType>{TankType::SmallTank, TankType::ArmoredTank, TankType::FastTank,
                                     TankType::BigTank, TankType::SmallTank}));
    ASSERT_NE(level.LevelDataAttachments(), nullptr);
    EXPECT_EQ(level.LevelDataAttachments()->size(), 676u);
    // Compares pointers, not contents: a second call has to return the same list.
    EXPECT_EQ(level.LevelDataAttachments(), level.LevelDataAttachments());  // split once
    EXPECT_EQ(level.Problem(), std::nullopt);

    // An empty layout gives null, not an empty list, so callers have to test the pointer.
    TankLevel empty(ParseJson(R"({"LevelData": ""})")->AsObject());
    EXPECT_EQ(empty.LevelDataAttachments(), nullptr);
}

// One broken record; expectedField is the text with which the reported problem has to begin.
struct ProblemCase {
    const char* name;
    RecordFields fields;
    const char* expectedField;
};

class TankLevelProblem : public ::testing::TestWithParam<ProblemCase> {};

TEST_P(TankLevelProblem, ARecordThatCannotBeBuiltNamesTheField) {
    TankLevel level(ParseJson(Record(GetParam().fields))->AsObject());
    auto problem = level.Problem();
    ASSERT_TRUE(problem) << GetParam().name;
    // rfind with position 0 can match only at the start, so this is a prefix test and the rest of
    // the message is free to change.
    EXPECT_EQ(problem->rfind(GetParam().expectedField, 0), 0u) << *problem;
}

// Starts from the default fields and lets change spoil one of them, so the problem reported can
// come only from that field. The auto parameter makes this a template, as each lambda has its own
// type.
ProblemCase With(const char* name, const char* field, auto change) {
    RecordFields fields;
    change(fields);
    return {name, fields, field};
}

// The count cases expect the path down to "campaign", even when the whole value is the string's 3
// or the key differs only in its capital. A layout of the wrong length is blamed on "LevelData" as
// a whole, while a bad code is named by its zero-based index. Adding a comma to 675 codes makes a
// 676th that is blank, so the length is right and index 675 is at fault. Replacing the first
// character with "x" likewise keeps the length and spoils index 0.
INSTANTIATE_TEST_SUITE_P(
    Records, TankLevelProblem,
    ::testing::Values(
        With("capital Campaign", "GruntTanks.campaign",
             [](RecordFields& s) { s.grunt = R"({"Campaign": "5"})"; }),
        With("negative count", "RunnerTanks.campaign",
             [](RecordFields& s) { s.runner = R"({"campaign": -1})"; }),
        With("fraction", "SlyTanks.campaign", [](RecordFields& s) { s.sly = R"({"campaign": 2.5})"; }),
        With("count not an object", "BrawlerTanks.campaign", [](RecordFields& s) { s.brawler = "3"; }),
        With("null count", "GruntTanks.campaign", [](RecordFields& s) { s.grunt = R"({"campaign": null})"; }),
        With("spawn order a number", "SpawnOrder", [](RecordFields& s) { s.spawnOrder = "12"; }),
        With("675 codes", "LevelData", [](RecordFields& s) { s.layout = Layout({}, 675); }),
        With("677 codes", "LevelData", [](RecordFields& s) { s.layout = Layout({}, 677); }),
        With("a blank code", "LevelData[675]", [](RecordFields& s) { s.layout = Layout({}, 675) + ","; }),
        With("a word", "LevelData[0]", [](RecordFields& s) { s.layout = "x" + Layout({}).substr(1); })),
    vexmoor::test::CaseName{});

TEST(TankLevelManager, EveryShippedStageCanBeBuilt) {
    DataFixture fixture;
    // Only the resource folder is switched to the source tree. The data folder stays the fixture's
    // own, so no edited roster can stand in for the shipped one.
    DataFolders::Override(DataFolders{fixture.dataDir().string(),
                                      std::string(VEXMOOR_SOURCE_DIR) + "/resources",
                                      fixture.filesDir().string()});
    auto levels = TankLevelManager::AllTankLevels();
    ASSERT_TRUE(levels);
    ASSERT_NE(TankLevelManager::GetLevelById("0"), nullptr);  // the tutorial
    ASSERT_NE(TankLevelManager::GetLevelById("1"), nullptr);  // the first campaign stage
    for (const auto& level : *levels)
        EXPECT_EQ(level->Problem(), std::nullopt) << level->Id().value_or("?");
}
