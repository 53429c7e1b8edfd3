/*
 * Loads the shipped resources once, breaks one thing in a copy of them and checks that the
 * validator names the file, record and field at fault. Each case in the table carries its own edit
 * and the problem it must cause; the parameterised test copies the shared content, applies the
 * edit, validates and looks for that problem. The shipped content has to pass as it is, since the
 * cases rely on their edit being the only thing wrong. Reading is tested apart, on a folder that
 * holds one cut-off file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "content/tools/Field.h"
#include "content/tools/Validator.h"
#include "support/ScratchDir.h"

namespace fs = std::filesystem;
using vexmoor::content::Cell;
using vexmoor::content::LayoutIndex;
using vexmoor::content::Problem;
using vexmoor::content::ShippedContent;
using Json = nlohmann::ordered_json;

namespace {

const fs::path kResources = fs::path(VEXMOOR_SOURCE_DIR) / "resources";

const ShippedContent& Shipped() {
    // Read on first use and kept for the whole run. Callers get a const reference, so a test that
    // edits the content has to copy it first.
    static const ShippedContent content = [] {
        std::vector<Problem> problems;
        auto c = vexmoor::content::ReadShipped(kResources, problems);
        // front() is reached only when the list is not empty, because the message is built only
        // after a failure.
        EXPECT_TRUE(problems.empty()) << problems.front().Text();
        return c;
    }();
    return content;
}

std::string AllText(const std::vector<Problem>& problems) {
    std::string text;
    for (const auto& p : problems)
        text += p.Text() + "\n";
    return text;
}

Json& Record(ShippedContent& c, const std::string& file, const char* root, size_t index) {
    // The index counts from zero and is not the id: index 5 of TankLevels.json is Id 5, but index
    // 0 of DailyLevel.json is Id 1. An unknown file throws, whereas operator[] on a JSON value
    // that can change adds a missing root or index as null.
    return c.files.at(file)[root][index];
}

// The layout of a roster record as codes, edited by `edit` and written back.
void EditLayout(ShippedContent& c, const std::string& file, size_t index,
                const std::function<void(std::vector<int>&)>& edit) {
    Json& record = Record(c, file, "TankLevels", index);
    std::vector<int> codes;
    std::string text = record["LevelData"];
    for (size_t start = 0;;) {
        auto comma = text.find(',', start);
        // At the last code `comma` is npos, so the count is huge and substr takes the rest of the
        // text; the break then ends the loop.
        codes.push_back(std::stoi(text.substr(start, comma - start)));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    // The edit may also change the number of codes: dropping one leaves 675 of the 676, and the
    // join below writes whatever is left.
    edit(codes);
    std::string out;
    for (size_t i = 0; i < codes.size(); ++i)
        out += (i ? "," : "") + std::to_string(codes[i]);
    record["LevelData"] = out;
}

// Cell coordinates can be negative, as in (-2, 10), so LayoutIndex has to turn them into a place
// in the list of codes.
void Put(std::vector<int>& codes, Cell c, int code) { codes[LayoutIndex(c)] = code; }

// A full row of water at height y with an opening `gap` cells wide, left of the middle.
void WaterWall(std::vector<int>& codes, int y, int gap) {
    // The opening starts at x = -6: a gap of 2 empties cells -6 and -5, a gap of 0 leaves no
    // opening. Cells in the opening are set to 0, so a tile of the map cannot block them.
    for (int x = vexmoor::content::kMinCell; x <= vexmoor::content::kMaxCell; ++x)
        Put(codes, {x, y}, x >= -6 && x < -6 + gap ? 0 : 4);
}

constexpr int kWater = 4, kSteel = 2;

// `file`, `record` and `field` must match exactly and are empty where the problem names none;
// `message` has only to occur somewhere in the reported text.
struct BrokenCase {
    const char* name;
    std::function<void(ShippedContent&)> breakIt;
    const char* file;
    const char* record;
    const char* field;
    const char* message;  // a part of the expected message; nullptr: no problem expected
};

class ContentValidator : public ::testing::TestWithParam<BrokenCase> {};

TEST(ContentValidator, ShippedContentPasses) {
    auto problems = vexmoor::content::Validate(Shipped());
    EXPECT_TRUE(problems.empty()) << AllText(problems);
}

TEST_P(ContentValidator, NamesFileRecordAndFieldOfWhatIsBroken) {
    const auto& c = GetParam();
    ShippedContent content = Shipped();
    c.breakIt(content);
    auto problems = vexmoor::content::Validate(content);
    if (!c.message) {
        // This branch guards against a validator that is too strict: the two-cell ford must raise
        // no problem at all.
        EXPECT_TRUE(problems.empty()) << c.name << "\n" << AllText(problems);
        return;
    }
    bool found = false;
    // Any of the problems may match, but a single one must fit all four parts. Further problems
    // caused by the same edit are ignored.
    for (const auto& p : problems)
        found |= p.file == c.file && p.record == c.record && p.field == c.field &&
                 p.message.find(c.message) != std::string::npos;
    EXPECT_TRUE(found) << c.name << ": expected " << c.file << ", " << c.record << ", " << c.field << ": ..."
                       << c.message << "...\ngot:\n"
                       << AllText(problems);
}

// Reports number some records from one: index 1 of Progress is "band 2" and index 2 of Chapters is
// "chapter 3". The ranges follow from the shipped bounds: band 1 ends at level 3, so a min_ms of 5
// in band 2 leaves just level 4 uncovered, and erasing index 14 uncovers levels 43 to 45. The
// water cases belong together: gaps of 0 and 1 cut the base off, a gap of 2 does not, since a tank
// needs two cells.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, ContentValidator,
    ::testing::Values(
        BrokenCase{"layout of 675 codes",
                   [](ShippedContent& c) { EditLayout(c, "TankLevels.json", 5, [](auto& codes) { codes.pop_back(); }); },
                   "TankLevels.json", "Id 5", "LevelData", "675 codes, expected 676"},
        BrokenCase{"unknown tile code",
                   [](ShippedContent& c) { EditLayout(c, "TankLevels.json", 5, [](auto& codes) { codes[40] = 7; }); },
                   "TankLevels.json", "Id 5", "LevelData", "value 40 \"7\" is not a tile code"},
        BrokenCase{"steel on an enemy spawn",
                   [](ShippedContent& c) { EditLayout(c, "TankLevels.json", 3, [](auto& codes) { Put(codes, {-2, 10}, kSteel); }); },
                   "TankLevels.json", "Id 3", "LevelData", "enemy spawn 1 is blocked at cell (-2, 10)"},
        BrokenCase{"brick on the player spawn",
                   [](ShippedContent& c) { EditLayout(c, "DailyLevel.json", 0, [](auto& codes) { Put(codes, {-5, -14}, 1); }); },
                   "DailyLevel.json", "Id 1", "LevelData", "player spawn is blocked"},
        BrokenCase{"steel ring walls the base in",
                   [](ShippedContent& c) { EditLayout(c, "TankLevels.json", 8, [](auto& codes) { Put(codes, {-2, -12}, kSteel); }); },
                   "TankLevels.json", "Id 8", "LevelData", "next to the base holds code 2"},
        BrokenCase{"water across the field cuts the base off",
                   [](ShippedContent& c) { EditLayout(c, "TankLevels.json", 2, [](auto& codes) { WaterWall(codes, -4, 0); }); },
                   "TankLevels.json", "Id 2", "LevelData", "cannot be reached from enemy spawn 0"},
        BrokenCase{"a one-cell ford is too narrow for a tank",
                   [](ShippedContent& c) { EditLayout(c, "TankLevels.json", 2, [](auto& codes) { WaterWall(codes, -4, 1); }); },
                   "TankLevels.json", "Id 2", "LevelData", "cannot be reached from enemy spawn 2"},
        BrokenCase{"a two-cell ford lets tanks through",
                   [](ShippedContent& c) { EditLayout(c, "TankLevels.json", 2, [](auto& codes) { WaterWall(codes, -4, 2); }); },
                   "", "", "", nullptr},
        BrokenCase{"kind missing from the spawn order",
                   [](ShippedContent& c) { Record(c, "TankLevels.json", "TankLevels", 10)["SpawnOrder"] = "01"; },
                   "TankLevels.json", "Id 10", "SpawnOrder", "Sly tanks are in the roster but not in the spawn order"},
        BrokenCase{"a repeated kind makes the queue spawn the wrong tanks",
                   [](ShippedContent& c) { Record(c, "TankLevels.json", "TankLevels", 10)["SpawnOrder"] = "0021"; },
                   "TankLevels.json", "Id 10", "SpawnOrder", "the queue spawns 9 Grunt, 0 Runner, 0 Sly"},
        BrokenCase{"an empty roster",
                   [](ShippedContent& c) {
                       auto& r = Record(c, "TankLevels.json", "TankLevels", 1);
                       // Counts are stored as strings. Grunts are the only kind in this level, so
                       // setting them to zero empties the roster.
                       r["GruntTanks"]["campaign"] = "0";
                   },
                   "TankLevels.json", "Id 1", "", "the roster is empty"},
        BrokenCase{"a count object read with the wrong mode word",
                   [](ShippedContent& c) { Record(c, "TankLevels.json", "TankLevels", 4)["RunnerTanks"] = Json{{"Campaign", 1}}; },
                   "TankLevels.json", "Id 4", "RunnerTanks", "\"campaign\" member"},
        BrokenCase{"an id with a leading zero",
                   [](ShippedContent& c) { Record(c, "TankLevels.json", "TankLevels", 7)["Id"] = "07"; },
                   "TankLevels.json", "Id 07", "Id", "not a plain decimal"},
        BrokenCase{"a daily map that is a campaign map",
                   [](ShippedContent& c) {
                       // The layout text is copied whole, so the daily map with Id 3 equals
                       // campaign level 9. The report goes to the daily record.
                       Record(c, "DailyLevel.json", "TankLevels", 2)["LevelData"] = Record(c, "TankLevels.json", "TankLevels", 9)["LevelData"];
                   },
                   "DailyLevel.json", "Id 3", "LevelData", "same map as campaign level 9"},
        BrokenCase{"a day without a map",
                   [](ShippedContent& c) { c.files.at("DailyLevel.json")["TankLevels"].erase(30); },
                   "DailyLevel.json", "Id 31", "", "day 31 has no map"},
        BrokenCase{"a day without a picture", [](ShippedContent& c) { c.paths.erase("DailyLevel/lvl_daily_17.png"); },
                   "DailyLevel/lvl_daily_17.png", "", "", "day 17 has no picture"},
        BrokenCase{"a missing thumbnail", [](ShippedContent& c) { c.paths.erase("THUMBNAILS/lvl7.png"); }, "Levels.json",
                   "lnum 7", "lnum", "no thumbnail THUMBNAILS/lvl7.png"},
        BrokenCase{"a catalogue level without a roster record",
                   [](ShippedContent& c) {
                       // Level 46 is one past the last, 45, so no roster record carries its
                       // number. Any other problem this entry raises does not matter, since the
                       // test asks for one match.
                       c.files.at("Levels.json")["Levels"].push_back(Json{{"lnum", 46}, {"name", "Extra"}, {"spriteName", "lvl1"}});
                   },
                   "Levels.json", "lnum 46", "lnum", "no roster record"},
        BrokenCase{"a campaign level left out of the catalogue",
                   [](ShippedContent& c) { c.files.at("Levels.json")["Levels"].erase(44); }, "Levels.json", "", "Levels",
                   "level 45 is missing"},
        BrokenCase{"a chapter short of a level",
                   [](ShippedContent& c) { Record(c, "Chapters.json", "Chapters", 1)["lvlsInChpt"] = "4,5"; }, "Chapters.json",
                   "", "lvlsInChpt", "level 6 is in no chapter"},
        BrokenCase{"a chapter opening on another level than its first",
                   [](ShippedContent& c) { Record(c, "Chapters.json", "Chapters", 2)["flvlnum"] = 8; }, "Chapters.json",
                   "chapter 3", "flvlnum", "first level listed"},
        BrokenCase{"a gap between progression bands",
                   [](ShippedContent& c) { Record(c, "TankProgress.json", "Progress", 1)["min_ms"] = 5; }, "TankProgress.json",
                   "band 2", "min_ms", "levels 4 to 4 are covered by no band"},
        BrokenCase{"bands that stop before the last level",
                   [](ShippedContent& c) { c.files.at("TankProgress.json")["Progress"].erase(14); }, "TankProgress.json", "",
                   "max_ms", "levels 43 to 45 are covered by no band"},
        BrokenCase{"a band without stats for a kind",
                   [](ShippedContent& c) { Record(c, "TankProgress.json", "Progress", 0).erase("sly"); }, "TankProgress.json",
                   "band 1", "sly", "every band needs stats for every kind"},
        BrokenCase{"a stat that is not a number",
                   [](ShippedContent& c) { Record(c, "TankProgress.json", "Progress", 3)["runner"]["fr"] = "fast"; },
                   "TankProgress.json", "band 4", "runner.fr", "not a number"},
        BrokenCase{"power-ups that skip levels",
                   [](ShippedContent& c) { Record(c, "PowerupDistribution.json", "Powerup", 1)["min_stage"] = 6; },
                   "PowerupDistribution.json", "item 2", "min_stage", "levels 4 to 5"},
        BrokenCase{"an event kept from a provider",
                   [](ShippedContent& c) { Record(c, "jsons/analytics.json", "analytics", 0)["excl"] = Json::array({"level_win"}); },
                   "jsons/analytics.json", "prov Flurry", "excl", "event level_win never reaches"},
        BrokenCase{"an unknown event in a group",
                   [](ShippedContent& c) {
                       // grp is a list of groups and the edit goes to the first; the report names
                       // the field grp.incl, without the group's index.
                       Record(c, "jsons/analytics.json", "analytics", 1)["grp"][0]["incl"].push_back("level_win_71");
                   },
                   "jsons/analytics.json", "prov Amplitude", "grp.incl", "\"level_win_71\" is not a catalogued event"},
        BrokenCase{"a missing avatar", [](ShippedContent& c) { c.paths.erase("AVATAR/Avatar_2.png"); }, "AVATAR/Avatar_2.png", "",
                   "", "missing"}),
    [](const auto& info) {
        std::string name = info.param.name;
        // GoogleTest takes only letters, digits and underscores in a parameter name and needs each
        // to be unique. "layout of 675 codes" becomes layout_of_675_codes, so two case names must
        // not differ in punctuation alone.
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST(ContentValidator, ReportsUnreadableFilesByName) {
    const vexmoor::test::ScratchDir dir("vexmoor-content-unreadable");
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // ReadShipped opens the file.
    std::ofstream(dir / "Chapters.json") << "{\"Chapters\": [";
    std::vector<Problem> problems;
    // The returned content is dropped, as unreadable files are reported through `problems`.
    // Reading goes on past the first one, so both messages below can appear.
    vexmoor::content::ReadShipped(dir.path(), problems);
    std::string text = AllText(problems);
    EXPECT_NE(text.find("Chapters.json: not valid JSON"), std::string::npos) << text;
    EXPECT_NE(text.find("TankLevels.json: missing"), std::string::npos) << text;
}

}  // namespace
