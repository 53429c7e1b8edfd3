// Handing out a chapter's levels, completing chapters, and the match hooks over them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "game/campaign/ChapterManager.h"
#include "game/match/GameManager.h"
#include "game/match/MasterTracker.h"
#include "game/match/StateManager.h"
#include "game/progress/PlayerProfile.h"
#include "support/DataFixture.h"
#include "support/TestEngine.h"

namespace vexmoor {
namespace {

using test::DataFixture;

// The csv goes in unescaped, so it must hold no quote or backslash. Id is written as a string
// while chapterNum and flvlnum are bare integers, so a first level of -1 reaches the loader as a
// number that is out of range.
std::string ChapterJson(int number, int first, const std::string& csv) {
    return "{\"Id\": \"" + std::to_string(number) + "\", \"chapterNum\": " + std::to_string(number) +
           ", \"flvlnum\": " + std::to_string(first) + ", \"lvlsInChpt\": \"" + csv + "\"}";
}

// Records are joined as raw text and not parsed here, so a case can pass something that is no
// chapter, such as "7", and have it sit in the array as a bare integer.
std::string ChaptersFile(const std::vector<std::string>& chapters) {
    std::string out = "{\"Chapters\": [";
    for (std::size_t i = 0; i < chapters.size(); ++i)
        out += (i ? ", " : "") + chapters[i];
    return out + "]}";
}

// Everything a chapter hands out from its start until it would start over.
std::vector<int> HandOutWholeChapter() {
    // The start returns flvlnum and leaves the rest of the chapter in LevelsInChapter: for "4,5,6"
    // it gives 4 and keeps "5" and "6". value() throws when there is no chapter to play, so
    // callers must have set one up.
    std::vector<int> out{ChapterManager::GetFristLevelNumberToPlay().value()};
    // Each next takes one level off the list. The loop has to stop at the empty list, since one
    // more call would start the chapter over; a one-level chapter never enters it.
    while (!PlayerProfile::LevelsInChapter.empty())
        out.push_back(ChapterManager::GetNextLevelNumberToPlay().value());
    return out;
}

// Only the first and the last hand-out have a fixed place. The levels between them may come in any
// order, so `levels` is compared after sorting.
struct HandOut {
    const char* name;
    int first;
    std::string csv;
    std::vector<int> levels;  // what must be handed out, first level first
    int last;                 // the level that must close the chapter
};

class ChapterManagerTest : public ::testing::Test {
protected:
    void Use(const std::vector<std::string>& chapters) {
        data.WriteAsset("Chapters.json", ChaptersFile(chapters));
    }
    DataFixture data;
};

TEST_F(ChapterManagerTest, HandsOutTheFirstLevelFirstEveryLevelOnceAndTheLastListedLast) {
    const std::vector<HandOut> cases = {
        {"the worked example", 4, "4,5,6", {4, 5, 6}, 6},
        {"a longer chapter", 10, "10,11,12,13,14,15", {10, 11, 12, 13, 14, 15}, 15},
        {"first level listed in the middle", 21, "20,21,22,23", {21, 20, 22, 23}, 23},
        {"one level", 7, "7", {7}, 7},
        {"spaces around the numbers", 4, " 4, 5 ,6", {4, 5, 6}, 6},
        {"leading zeros", 4, "04,05,06", {4, 5, 6}, 6},
        {"first level not listed", 4, "5,6", {4, 5, 6}, 6},
    };
    for (const auto& c : cases)
        for (std::uint64_t seed : {1u, 2u, 3u, 99u}) {
            SCOPED_TRACE(std::string(c.name) + ", seed " + std::to_string(seed));
            // The restart makes the next call read the chapter file anew and drops the list left
            // by the pass before. The seed is set after it, so each pass draws from a known state.
            DataFixture::RestartProcess();
            Use({ChapterJson(1, c.first, c.csv)});
            engine::Random::InitState(seed);
            const std::vector<int> got = HandOutWholeChapter();
            ASSERT_FALSE(got.empty());
            EXPECT_EQ(got.front(), c.first);
            EXPECT_EQ(got.back(), c.last);
            // Sorted vectors are compared rather than sets, so a level handed out twice shows up
            // as a difference. With flvlnum 4 and "5,6" the result must still hold 4, 5 and 6.
            std::vector<int> sorted = got, expected = c.levels;
            std::sort(sorted.begin(), sorted.end());
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(sorted, expected) << "every level once";
            // Once everything is out, the next hand-out starts the chapter over.
            EXPECT_EQ(ChapterManager::GetNextLevelNumberToPlay(), c.first);
        }
}

struct BadChapters {
    const char* name;
    std::string file;
    // The index in the path counts from zero: Chapters[1] is the second record, the broken one
    // that follows a sound first one.
    const char* field;  // the path and message the error line must hold
};

// Chapters that cannot be played, in a data-folder copy or in the shipped file.
const std::vector<BadChapters> kBadChapters = {
    {"not an array", R"({"Chapters": "oops"})", "Chapters: a string, not an array"},
    {"no array", R"({"Levels": []})", "Chapters: missing"},
    {"no chapter", R"({"Chapters": []})", "Chapters: no chapter"},
    {"an empty level list", ChaptersFile({ChapterJson(1, 1, "1,2"), ChapterJson(2, 4, "")}),
     "Chapters[1].lvlsInChpt: empty"},
    {"an entry that names no level", ChaptersFile({ChapterJson(1, 1, "1,2"), ChapterJson(2, 4, "4,x,6")}),
     "Chapters[1].lvlsInChpt: \"4,x,6\" holds \"x\", not a level number"},
    {"a negative first level", ChaptersFile({ChapterJson(1, 1, "1,2"), ChapterJson(2, -1, "4")}),
     "Chapters[1].flvlnum: -1 is below 1"},
    {"a chapter number that is no number",
     ChaptersFile({ChapterJson(1, 1, "1,2"), R"({"chapterNum": "x", "flvlnum": 4, "lvlsInChpt": "4"})"}),
     "Chapters[1].chapterNum: \"x\" is not a 32-bit integer"},
    {"a missing first level",
     ChaptersFile({ChapterJson(1, 1, "1,2"), R"({"chapterNum": 2, "lvlsInChpt": "4"})"}),
     "Chapters[1].flvlnum: missing"},
    {"a level list that is a number",
     ChaptersFile({ChapterJson(1, 1, "1,2"), R"({"chapterNum": 2, "flvlnum": 4, "lvlsInChpt": 4})"}),
     "Chapters[1].lvlsInChpt: an integer, not a string"},
    {"a record that is no object", ChaptersFile({ChapterJson(1, 1, "1,2"), "7"}),
     "Chapters[1]: an integer, not an object"},
};

TEST_F(ChapterManagerTest, ACopyWithAChapterThatCannotBePlayedIsRefusedForTheShippedOne) {
    Use({ChapterJson(1, 1, "1,2,3"), ChapterJson(2, 4, "4,5,6")});
    const std::string copy = (data.dataDir() / "Chapters.json").string();
    for (const BadChapters& c : kBadChapters) {
        SCOPED_TRACE(c.name);
        DataFixture::RestartProcess();
        data.WriteData("Chapters.json", c.file);
        // The capture must be open before the first AllChapters call, because that call loads the
        // file and logs the refusal.
        test::LogCapture log;
        ASSERT_NE(ChapterManager::AllChapters(), nullptr);
        EXPECT_EQ(ChapterManager::AllChapters()->size(), 2u);
        EXPECT_EQ(ChapterManager::FirstLevelOfChapter(2), 4) << "the shipped chapters are played";
        // Some of the refused copies also hold a chapter 2 that starts at 4, so the source path is
        // what proves which file was loaded.
        EXPECT_EQ(ChapterManager::Instance()->source(), (data.assetsDir() / "Chapters.json").string());
        EXPECT_TRUE(log.HasError({copy, c.field, "using the shipped"})) << log.AllErrors();
        EXPECT_EQ(log.errors().size(), 1u) << log.AllErrors();
    }
    // A sound copy is played as it is.
    DataFixture::RestartProcess();
    data.WriteData("Chapters.json", ChaptersFile({ChapterJson(1, 9, "9,10")}));
    EXPECT_EQ(ChapterManager::FirstLevelOfChapter(1), 9);
    // The copy replaces the shipped file as a whole: chapter 2, which only the shipped one has, is
    // not merged in.
    EXPECT_EQ(ChapterManager::FirstLevelOfChapter(2), std::nullopt);
}

TEST_F(ChapterManagerTest, AShippedChapterThatCannotBePlayedIsLeftOutAndReported) {
    const std::string shipped = (data.assetsDir() / "Chapters.json").string();
    for (const BadChapters& c : kBadChapters) {
        SCOPED_TRACE(c.name);
        DataFixture::RestartProcess();
        data.WriteAsset("Chapters.json", c.file);
        test::LogCapture log;
        auto all = ChapterManager::AllChapters();
        EXPECT_TRUE(log.HasError({shipped, c.field})) << log.AllErrors();
        // A path such as Chapters[1].flvlnum blames one record, and chapter 1 with "1,2" survives.
        // "Chapters: missing" blames the list itself, and then a null or an empty result both
        // pass.
        if (std::string(c.field).starts_with("Chapters[")) {
            ASSERT_NE(all, nullptr);
            ASSERT_EQ(all->size(), 1u) << "the sound chapter stays";
            EXPECT_EQ(ChapterManager::FirstLevelOfChapter(1), 1);
            EXPECT_EQ(ChapterManager::FirstLevelOfChapter(2), std::nullopt);
        } else {
            EXPECT_TRUE(!all || all->empty());
        }
    }
}

TEST_F(ChapterManagerTest, StartingTwiceGivesTheSameLevelAndList) {
    Use({ChapterJson(1, 4, "4,5,6")});
    EXPECT_EQ(ChapterManager::GetFristLevelNumberToPlay(), 4);
    const auto list = PlayerProfile::LevelsInChapter;
    EXPECT_EQ(ChapterManager::GetFristLevelNumberToPlay(), 4);
    EXPECT_EQ(PlayerProfile::LevelsInChapter, list);
    // The second start must rebuild the list, not append to it. With three levels the list can be
    // compared exactly: 4 is out and 6 is held for last, which leaves 5 as the only one between,
    // whatever the seed.
    EXPECT_EQ(list, (std::vector<std::string>{"5", "6"}));
}

// Completion takes a win, a campaign match, a started chapter and an empty list; the steps below
// take these away one at a time.
TEST_F(ChapterManagerTest, OnlyAStartedChapterWhoseLastLevelIsClearedCompletes) {
    Use({ChapterJson(1, 1, "1,2,3"), ChapterJson(2, 4, "4,5,6"), ChapterJson(3, 7, "7")});
    // A fresh launch resumes mid-chapter without starting it: the empty list must not count as done.
    EXPECT_FALSE(ChapterManager::UpdateChapterInfo(true));
    EXPECT_EQ(PlayerProfile::ChapterNumber(), 1);

    HandOutWholeChapter();
    EXPECT_FALSE(ChapterManager::UpdateChapterInfo(false)) << "a loss never completes";
    StateManager::level_type = LevelTypes::Daily;
    EXPECT_FALSE(ChapterManager::UpdateChapterInfo(true)) << "a map of the day never completes";
    StateManager::level_type = LevelTypes::Campaign;
    EXPECT_TRUE(ChapterManager::UpdateChapterInfo(true));
    EXPECT_EQ(PlayerProfile::ChapterNumber(), 2);
    // The list is still empty here, so booking the completion must have cleared the start.
    EXPECT_FALSE(ChapterManager::UpdateChapterInfo(true)) << "a completion is booked once";

    // Mid-chapter clears do not complete; a stage entered without a start clears the start.
    ChapterManager::GetFristLevelNumberToPlay();
    EXPECT_FALSE(ChapterManager::UpdateChapterInfo(true));
    ChapterManager::GetNextLevelNumberToPlay();
    ChapterManager::GetNextLevelNumberToPlay();
    // Level 4 was the start and the two calls handed out 5 and 6, so the list is empty. Only the
    // cleared start keeps the next win from completing the chapter.
    ChapterManager::EnterWithoutStart();
    EXPECT_FALSE(ChapterManager::UpdateChapterInfo(true));
    EXPECT_EQ(ChapterManager::GetNextLevelNumberToPlay(), 4)
        << "\"next\" then starts the chapter at its first level";

    // The chapter number is saved; the working list is not.
    DataFixture::RestartProcess();
    EXPECT_EQ(PlayerProfile::ChapterNumber(), 2);
    EXPECT_TRUE(PlayerProfile::LevelsInChapter.empty());
    EXPECT_FALSE(ChapterManager::UpdateChapterInfo(true));
}

TEST_F(ChapterManagerTest, NextAfterAStageEnteredWithoutAStartStartsTheChapter) {
    Use({ChapterJson(1, 1, "1,2,3"), ChapterJson(2, 4, "4,5,6")});
    PlayerProfile::ChapterNumber(2);
    struct Case {
        int cleared;
        int next;
    };
    // Resumed mid-chapter: back to the chapter's first level. Cleared its first level: that one counts.
    for (const Case c : {Case{5, 4}, Case{6, 4}, Case{4, 5}}) {
        SCOPED_TRACE(c.cleared);
        ChapterManager::EnterWithoutStart();
        // What counts is whether the cleared level is the chapter's first. After 5 or 6 the
        // chapter starts and gives 4; after 4 the start counts as played and the level behind it,
        // 5, is given.
        EXPECT_EQ(ChapterManager::NextLevelAfter(c.cleared), c.next);
        EXPECT_TRUE(ChapterManager::ChapterStarted);
    }
    // A started chapter simply goes on.
    EXPECT_EQ(ChapterManager::NextLevelAfter(5), 6);
    EXPECT_TRUE(ChapterManager::UpdateChapterInfo(true));
}

TEST_F(ChapterManagerTest, TheLastChapterCompletesButThePlayerStaysInIt) {
    Use({ChapterJson(1, 1, "1,2,3"), ChapterJson(2, 4, "4")});
    PlayerProfile::ChapterNumber(2);
    EXPECT_EQ(HandOutWholeChapter(), std::vector<int>{4});
    EXPECT_TRUE(ChapterManager::UpdateChapterInfo(true));
    // There is no chapter 3 to move on to, so the number stays at 2, and the empty list makes the
    // next call start the chapter over.
    EXPECT_EQ(PlayerProfile::ChapterNumber(), 2);
    EXPECT_EQ(ChapterManager::GetNextLevelNumberToPlay(), 4) << "the campaign goes on in the last chapter";
}

TEST_F(ChapterManagerTest, ASavePastTheLastChapterPlaysTheLastChapter) {
    Use({ChapterJson(1, 1, "1,2,3"), ChapterJson(2, 4, "4,5,6")});
    PlayerProfile::ChapterNumber(9);
    // The lookup by number is strict and gives null for 9, while the start falls back to the last
    // chapter, number 2.
    EXPECT_EQ(ChapterManager::GetChapterByNumber(9), nullptr);
    EXPECT_EQ(ChapterManager::GetFristLevelNumberToPlay(), 4);
    test::TestEngine game;  // the match hooks belong to a running engine
    ChapterManager::InstallMatchHooks();
    // ChapterFirstLevel() returns the installed hook and the second pair of parentheses calls it.
    // The hook does not fall back to the last chapter.
    EXPECT_EQ(GameManager::ChapterFirstLevel()(9), std::nullopt) << "the gate label takes its plain branch";
    EXPECT_EQ(GameManager::ChapterFirstLevel()(2), 4);
}

TEST_F(ChapterManagerTest, WithoutChaptersTheMatchKeepsItsLevelNumber) {
    test::TestEngine game;  // the match hooks belong to a running engine
    for (const std::string& file : {std::string("{\"Chapters\": []}"), std::string("{}")}) {
        SCOPED_TRACE(file);
        DataFixture::RestartProcess();
        data.WriteAsset("Chapters.json", file);
        test::LogCapture log;
        ChapterManager::InstallMatchHooks();
        // With no chapter to draw from, the next and first level hooks give back the number the
        // match already holds, while the manager's own call returns no value.
        MasterTracker::LevelNumber = 12;
        EXPECT_EQ(ChapterManager::GetFristLevelNumberToPlay(), std::nullopt);
        EXPECT_EQ(GameManager::NextLevelNumberToPlay()(), 12);
        EXPECT_EQ(GameManager::FirstLevelNumberToPlay()(), 12);
        EXPECT_FALSE(GameManager::UpdateChapterInfo()(true));
        EXPECT_TRUE(log.HasError({"Chapters.json", "the campaign has no chapters"})) << log.AllErrors();
    }
}

}  // namespace
}  // namespace vexmoor
