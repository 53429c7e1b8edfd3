/*
 * Checks the table that makes enemy tanks stronger as levels rise. A test writes
 * TankProgress.json, drops the loaded table, asks for the band that holds a level, and then reads
 * that band's stats by tank tag or applies them to a SmartAI. The table is shared through a single
 * instance, so it has to be cleared after the file is written and before the next lookup;
 * otherwise bands from an earlier file could answer.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "game/data/JsonValue.h"
#include "game/enemies/SmartAI.h"
#include "game/enemies/TankProgressionManager.h"
#include "support/DataFixture.h"

namespace vexmoor {
namespace {

class TankProgressionTest : public ::testing::Test {
protected:
    void SetUp() override { Reload(); }
    // Clears the shared table so that bands from this test's file do not reach whichever test runs
    // next.
    void TearDown() override {
        if (auto table = TankProgressionManager::ExistingInstance()) table->Clear();
    }
    // Only drops what is loaded; the file is read again by a later lookup. With no instance yet
    // there is nothing to clear.
    void Reload() {
        if (auto table = TankProgressionManager::ExistingInstance()) table->Clear();
    }
    // The band that level picks, by its "min_ms" and "max_ms"; nullopt when none does.
    std::optional<std::pair<int, int>> BandOf(int level) {
        auto band = TankProgressionManager::GetTankValues("GruntTank", level);
        if (!band) return std::nullopt;
        return std::pair{band->min_milestone(), band->max_milestone()};
    }
    test::DataFixture data;
};

TEST_F(TankProgressionTest, TheFirstBandInFileOrderThatHoldsTheLevelWins) {
    // The third band overlaps the first at 5 and the second at 6 and 7, yet loses each time
    // because it stands later in the file. Both ends of a band count as inside. Level 11 falls in
    // a gap, and 0 and 13 lie outside the table. The last band has no "grunt" and is still found
    // at 12, so the milestones alone decide.
    data.WriteAsset("TankProgress.json", R"({"Progress": [
        {"min_ms": 1, "max_ms": 5, "grunt": {"s": 1}},
        {"min_ms": 6, "max_ms": 10, "grunt": {"s": 2}},
        {"min_ms": 5, "max_ms": 7, "grunt": {"s": 3}},
        {"min_ms": 12, "max_ms": 12}]})");
    Reload();
    const struct {
        int level;
        std::optional<std::pair<int, int>> band;
    } cases[] = {
        {1, std::pair{1, 5}},  {5, std::pair{1, 5}},    {6, std::pair{6, 10}},
        {7, std::pair{6, 10}}, {10, std::pair{6, 10}},  {0, std::nullopt},
        {11, std::nullopt},    {12, std::pair{12, 12}}, {13, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BandOf(c.level), c.band) << "level " << c.level;
}

TEST_F(TankProgressionTest, EveryShippedBandIsFoundAtBothEdgesWithAllFourKinds) {
    data.WriteAsset("TankProgress.json",
                    test::DataFixture::ReadFile(std::filesystem::path(VEXMOOR_SOURCE_DIR) / "resources" /
                                                "TankProgress.json"));
    Reload();
    auto bands = TankProgressionManager::AllProgress();
    // Without this check an empty table would skip the loop and pass.
    ASSERT_TRUE(bands && !bands->empty());
    for (const auto& band : *bands) {
        for (int level : {band->min_milestone(), band->max_milestone()}) {
            auto found = TankProgressionManager::GetTankValues("", level);
            ASSERT_TRUE(found) << "level " << level;
            // Comparing the start shows that the lookup returned this band and not an earlier one
            // overlapping its edge.
            EXPECT_EQ(found->min_milestone(), band->min_milestone()) << "level " << level;
        }
        for (const char* tag : {"Small", "Fast", "Big", "Armored"})
            EXPECT_TRUE(band->StatsForTag(tag)) << tag << " in band from " << band->min_milestone();
        EXPECT_FALSE(band->StatsForTag("Player"));
    }
}

// One stats object applied to a tank made with the template's values.
struct StatsCase {
    const char* json;
    int speed, smartSteps, smartStepsDrop, radius;
    float reload, wait;
    std::vector<std::string> refused = {};  // keys whose value is logged as no number
};

TEST_F(TankProgressionTest, StatsOverwriteOnlyTheKeysGivenWithIntegersRoundedHalfToEven) {
    // Expected values for absent keys come from a default SmartAI, so changing those defaults does
    // not break the rows.
    const SmartAI t;  // the template's values
    // The keys map as s to speed, cds to smart_steps, cdd to smart_steps_drop, r to
    // min_distance_follow, fr to ReloadingTime and fw to bullet_wait. Halves go to the even
    // neighbour: 2.5 gives 2, 3.5 gives 4 and 1.5 gives 2. Numbers written as strings are
    // accepted. A word, a null or 1e30, which no int can hold, is refused with an error and the
    // old value stays. Unknown keys such as "h", "S" and "speed" are ignored silently.
    const StatsCase cases[] = {
        {R"({"s": 3, "h": 9})", 3, t.smart_steps, t.smart_steps_drop, t.min_distance_follow, t.ReloadingTime,
         t.bullet_wait},
        {R"({"fr": 0.75, "s": 2.5})", 2, t.smart_steps, t.smart_steps_drop, t.min_distance_follow, 0.75f,
         t.bullet_wait},
        {R"({"s": 3.5, "cds": "7", "cdd": 1.5, "r": "2.5", "fw": "0.25"})", 4, 7, 2, 2, t.ReloadingTime,
         0.25f},
        {R"({"s": "fast", "cds": null, "r": 6})",
         t.speed,
         t.smart_steps,
         t.smart_steps_drop,
         6,
         t.ReloadingTime,
         t.bullet_wait,
         {"s", "cds"}},
        {R"({"S": 9, "speed": 9})", t.speed, t.smart_steps, t.smart_steps_drop, t.min_distance_follow,
         t.ReloadingTime, t.bullet_wait},
        {R"({"s": 1e30})",
         t.speed,
         t.smart_steps,
         t.smart_steps_drop,
         t.min_distance_follow,
         t.ReloadingTime,
         t.bullet_wait,
         {"s"}},
    };
    for (const auto& c : cases) {
        // Each row becomes the only band, holding just level 1. The stats stand under "grunt" in
        // the file but are fetched with the tag "Small".
        data.WriteAsset(
            "TankProgress.json",
            std::string(R"({"Progress": [{"min_ms": 1, "max_ms": 1, "grunt": )") + c.json + "}]}");
        Reload();
        auto band = TankProgressionManager::GetTankValues("", 1);
        ASSERT_TRUE(band) << c.json;
        // A new tank for each row, so that values applied by one row cannot pass for defaults in
        // the next.
        SmartAI tank;
        // Created after the table is loaded, so the count covers only what ApplyStats logs.
        test::LogCapture log;
        TankProgressionManager::ApplyStats(band->StatsForTag("Small"), tank);
        EXPECT_EQ(log.errors().size(), c.refused.size()) << c.json << "\n" << log.AllErrors();
        for (const std::string& key : c.refused)
            EXPECT_TRUE(log.HasError({"TankProgress.json", "\"" + key + "\" is not a number"})) << c.json;
        EXPECT_EQ(tank.speed, c.speed) << c.json;
        EXPECT_EQ(tank.smart_steps, c.smartSteps) << c.json;
        EXPECT_EQ(tank.smart_steps_drop, c.smartStepsDrop) << c.json;
        EXPECT_EQ(tank.min_distance_follow, c.radius) << c.json;
        EXPECT_FLOAT_EQ(tank.ReloadingTime, c.reload) << c.json;
        EXPECT_FLOAT_EQ(tank.bullet_wait, c.wait) << c.json;
    }
}

}  // namespace
}  // namespace vexmoor
