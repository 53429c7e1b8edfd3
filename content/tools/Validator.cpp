/*
 * Checks the game's data files and the pictures they refer to, and lists what is wrong as Problem
 * records instead of stopping at the first fault. ReadShipped loads the JSON files and collects
 * the paths present under the resources folder; Validate then works on that snapshot alone. The
 * campaign roster is checked first, because its ids give the last level number and its layouts are
 * compared with the daily maps. The chapter check in turn yields the level-to-chapter map that the
 * catalogue check needs. The checks share one Report, which appends to a single list.
 */
#include "content/tools/Validator.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <fstream>
#include <functional>
#include <optional>
#include <queue>

#include "content/tools/AnalyticsCatalogue.h"
#include "content/tools/Field.h"

namespace vexmoor::content {
namespace {

using Json = nlohmann::ordered_json;

constexpr int kDaysInMonth = 31;
constexpr int kLevelsPerChapterShipped = 3;  // the gate and checkpoint logic count chapters of three
constexpr int kAvatarCount = 3;
// This table and kKindNames share one order: the index is the kind digit used in SpawnOrder, so
// entries must be moved together.
constexpr std::array<const char*, 4> kCountKeys{"GruntTanks", "RunnerTanks", "SlyTanks", "BrawlerTanks"};
constexpr std::array<const char*, 4> kKindNames{"Grunt", "Runner", "Sly", "Brawler"};
constexpr std::array<const char*, 4> kProgressKinds{"grunt", "runner", "sly", "brawler"};
constexpr std::array<const char*, 7> kStatKeys{"s", "fr", "fw", "cdd", "cds", "r", "h"};
constexpr std::array<const char*, 5> kPowerupNames{"grenade", "shield", "timer", "shovel", "life"};
constexpr std::array<const char*, 2> kProviders{"Flurry", "Amplitude"};
constexpr const char* kPlayerGroup = "1";

// Holds a reference to the caller's list, which must outlive it. Problems keep the order in which
// the checks find them.
class Report {
public:
    explicit Report(std::vector<Problem>& out) : out_(out) {}
    void Add(std::string file, std::string record, std::string field, std::string message) {
        out_.push_back({std::move(file), std::move(record), std::move(field), std::move(message)});
    }

private:
    std::vector<Problem>& out_;
};

// Plain decimal: digits only, no sign, no leading zeros.
std::optional<int> Decimal(const std::string& text) {
    // A lone "0" passes, while "07" is refused as having a leading zero.
    if (text.empty() || (text.size() > 1 && text[0] == '0')) return std::nullopt;
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // std::from_chars stops at the first character it cannot use, so the end test refuses "12a"; a
    // number too large for int is caught by `ec`.
    if (ec != std::errc{} || end != text.data() + text.size() || value < 0) return std::nullopt;
    return value;
}

// A count as the roster reader takes it: a JSON integer or a string of digits.
std::optional<int> CountValue(const Json& v) {
    // A JSON number with a fraction part, even 3.0, is not an integer here and ends as no value.
    if (v.is_number_integer() && v.get<long long>() >= 0) return static_cast<int>(v.get<long long>());
    if (v.is_string()) {
        const auto& s = v.get_ref<const std::string&>();
        if (s == "0") return 0;
        return Decimal(s);
    }
    return std::nullopt;
}

// Finds the array under `rootKey` in a loaded file. The pointer refers into `c`, so it is valid as
// long as the content is unchanged. Null means there is nothing to check, and callers return at
// once.
const Json* Array(const ShippedContent& c, Report& r, const std::string& file, const char* rootKey) {
    auto it = c.files.find(file);
    if (it == c.files.end()) return nullptr;  // reported when read
    const Json& doc = it->second;
    if (!doc.is_object() || !doc.contains(rootKey) || !doc[rootKey].is_array()) {
        r.Add(file, "", rootKey, "missing or not an array");
        return nullptr;
    }
    return &doc[rootKey];
}

// Brick passes here but not in FreeForSpawn: a tank can shoot its way through a brick, but it
// cannot appear on top of one.
bool Passable(int code) {
    return code != static_cast<int>(TileCode::Steel) && code != static_cast<int>(TileCode::Water);
}
bool FreeForSpawn(int code) {
    return code == static_cast<int>(TileCode::Empty) || code == static_cast<int>(TileCode::Grass);
}
bool IsEagleCell(Cell c) { return std::find(kEagleCells.begin(), kEagleCells.end(), c) != kEagleCells.end(); }
bool IsRingCell(Cell c) { return std::find(kEagleRing.begin(), kEagleRing.end(), c) != kEagleRing.end(); }

// Whether a tank standing on `start` can drive next to the base. Bricks can be shot away, so they
// count as open; steel, water, the field's edge and the base itself do not.
bool EagleReachable(const std::vector<int>& codes, Cell start) {
    // A tank position is a vertex, and the tank covers the cells of its Footprint. InField must be
    // tested first, since LayoutIndex is used on the same cell to read `codes`.
    auto fits = [&](Cell v) {
        for (Cell c : Footprint(v))
            if (!InField(c) || IsEagleCell(c) || !Passable(codes[LayoutIndex(c)])) return false;
        return true;
    };
    // One covered cell in the ring is enough to count as next to the base.
    auto touchesRing = [](Cell v) {
        for (Cell c : Footprint(v))
            if (IsRingCell(c)) return true;
        return false;
    };
    if (!fits(start)) return false;
    // Vertices run up to kMaxCell + 1, one past the last cell, so the table of visited ones is a
    // row and a column larger than the field.
    constexpr int kSpan = kFieldSize + 1;
    std::vector<bool> seen(kSpan * kSpan, false);
    auto key = [](Cell v) { return (v.y - kMinCell) * kSpan + (v.x - kMinCell); };
    std::queue<Cell> open;
    open.push(start);
    // Vertices are marked when queued, not when taken out, so none enters the queue twice and the
    // search ends.
    seen[key(start)] = true;
    while (!open.empty()) {
        Cell v = open.front();
        open.pop();
        if (touchesRing(v)) return true;
        for (Cell d : {Cell{1, 0}, Cell{-1, 0}, Cell{0, 1}, Cell{0, -1}}) {
            Cell n{v.x + d.x, v.y + d.y};
            // This bound also protects key(), which would give a wrong or outside index for a
            // vertex off the field.
            if (n.x <= kMinCell || n.x > kMaxCell + 1 || n.y <= kMinCell || n.y > kMaxCell + 1) continue;
            if (seen[key(n)] || !fits(n)) continue;
            seen[key(n)] = true;
            open.push(n);
        }
    }
    return false;
}

std::string CellName(Cell c) { return fmt::format("({}, {})", c.x, c.y); }

// The layout rules: 676 known codes, free spawns, a free base with at most bricks around it, and a
// way from every enemy spawn to the base.
void CheckLayout(Report& r, const std::string& file, const std::string& rec, const Json& data,
                 std::vector<int>& codes) {
    // Fills `codes` as it reads. The early returns leave it short of kLayoutCells, which is how
    // CheckRosterFile tells an unusable layout from a complete one. Faults found after parsing,
    // such as a blocked spawn, still leave a complete one.
    if (!data.is_string()) {
        r.Add(file, rec, "LevelData", "missing or not a string");
        return;
    }
    const auto& text = data.get_ref<const std::string&>();
    std::vector<std::string> pieces;
    // Empty pieces are kept, so "1,2," splits into three and a trailing comma shows up as a wrong
    // count.
    for (size_t start = 0;;) {
        auto comma = text.find(',', start);
        pieces.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    // The tests below index `codes` by cell, so a layout of another length must not get past this
    // point.
    if (pieces.size() != static_cast<size_t>(kLayoutCells)) {
        r.Add(file, rec, "LevelData", fmt::format("{} codes, expected {}", pieces.size(), kLayoutCells));
        return;
    }
    for (size_t i = 0; i < pieces.size(); ++i) {
        auto code = Decimal(pieces[i]);
        if (pieces[i] == "0") code = 0;
        if (!code || *code > kHighestTileCode) {
            r.Add(file, rec, "LevelData",
                  fmt::format("value {} \"{}\" is not a tile code 0 to {}", i, pieces[i], kHighestTileCode));
            // One bad value ends the check, because the position tests need the whole map.
            return;
        }
        codes.push_back(*code);
    }
    // Reports each blocked cell of the footprint separately, so one spawn can give several
    // problems.
    auto checkSpawn = [&](Cell vertex, const std::string& what) {
        for (Cell c : Footprint(vertex))
            if (!FreeForSpawn(codes[LayoutIndex(c)]))
                r.Add(file, rec, "LevelData",
                      fmt::format("{} is blocked at cell {} (value {})", what, CellName(c), LayoutIndex(c)));
    };
    for (size_t i = 0; i < kEnemySpawnVertices.size(); ++i)
        checkSpawn(kEnemySpawnVertices[i], fmt::format("enemy spawn {}", i));
    checkSpawn(kPlayerSpawnVertex, "player spawn");
    checkSpawn(kPartnerSpawnVertex, "partner spawn");
    for (Cell c : kEagleCells)
        if (codes[LayoutIndex(c)] != static_cast<int>(TileCode::Empty))
            r.Add(file, rec, "LevelData", fmt::format("base cell {} is not empty", CellName(c)));
    // EagleReachable stops at the ring and does not look at the step from there to the base, so
    // the ring's own contents are tested here.
    for (Cell c : kEagleRing) {
        int code = codes[LayoutIndex(c)];
        if (code != static_cast<int>(TileCode::Empty) && code != static_cast<int>(TileCode::Brick))
            r.Add(file, rec, "LevelData",
                  fmt::format("cell {} next to the base holds code {}; only empty or brick", CellName(c),
                              code));
    }
    // Uses the same search for each enemy spawn; a spawn that stands on steel or water fails at
    // once and is reported here as well as above.
    for (size_t i = 0; i < kEnemySpawnVertices.size(); ++i)
        if (!EagleReachable(codes, kEnemySpawnVertices[i]))
            r.Add(file, rec, "LevelData", fmt::format("the base cannot be reached from enemy spawn {}", i));
    if (!EagleReachable(codes, kPlayerSpawnVertex))
        r.Add(file, rec, "LevelData", "the player spawn is cut off from the base");
}

// The director queues, for each spawn-order digit, the full remaining count of that kind, and then
// spawns as many tanks as the roster holds from the front of that queue. The first `total` entries
// must therefore be exactly the roster.
void CheckRoster(Report& r, const std::string& file, const std::string& rec, const Json& record,
                 std::array<int, 4>& counts) {
    // A bad count does not end the loop, so faults in all four kinds are reported in one run. The
    // flag then stops the queue test, which would be meaningless with a count missing.
    bool countsOk = true;
    for (size_t k = 0; k < kCountKeys.size(); ++k) {
        const char* key = kCountKeys[k];
        if (!record.contains(key) || !record[key].is_object() || !record[key].contains("campaign")) {
            r.Add(file, rec, key, "needs an object with a \"campaign\" member");
            countsOk = false;
            continue;
        }
        auto n = CountValue(record[key]["campaign"]);
        if (!n) {
            r.Add(file, rec, std::string(key) + ".campaign", "is not a decimal count");
            countsOk = false;
            continue;
        }
        counts[k] = *n;
    }
    if (!record.contains("SpawnOrder") || !record["SpawnOrder"].is_string()) {
        r.Add(file, rec, "SpawnOrder", "missing or not a string");
        return;
    }
    if (!countsOk) return;
    const auto& order = record["SpawnOrder"].get_ref<const std::string&>();
    // The digits must be known to be 0 to 3 before the code below uses them as indexes into
    // `counts`.
    for (char ch : order)
        if (ch < '0' || ch > '3') {
            r.Add(file, rec, "SpawnOrder", fmt::format("'{}' is not a kind digit 0 to 3", ch));
            return;
        }
    int total = 0;
    for (size_t k = 0; k < 4; ++k) {
        total += counts[k];
        // A kind with tanks but no digit would never enter the queue. Naming it here is clearer
        // than the mismatch reported at the end, which may follow as well.
        if (counts[k] > 0 && order.find(static_cast<char>('0' + k)) == std::string::npos)
            r.Add(file, rec, "SpawnOrder",
                  fmt::format("{} tanks are in the roster but not in the spawn order", kKindNames[k]));
    }
    if (total == 0) {
        r.Add(file, rec, "", "the roster is empty; the stage would be cleared at once");
        return;
    }
    // Rebuilds the director's queue. With 2 Grunt and 1 Runner, the order "01" gives 0, 0, 1,
    // which matches. The order "001" gives 0, 0, 0, 0, 1, whose first three entries are all Grunt,
    // so the Runner is lost and the record is reported.
    std::vector<int> queue;
    for (char ch : order)
        queue.insert(queue.end(), counts[ch - '0'], ch - '0');
    std::array<int, 4> spawned{};
    // The queue can be shorter than `total` when a kind is absent from the order, so both limits
    // are needed.
    for (int i = 0; i < total && i < static_cast<int>(queue.size()); ++i)
        ++spawned[queue[i]];
    if (spawned != counts)
        r.Add(file, rec, "SpawnOrder",
              fmt::format("the queue spawns {} Grunt, {} Runner, {} Sly, {} Brawler instead of the roster",
                          spawned[0], spawned[1], spawned[2], spawned[3]));
}

// What later checks need from a roster file: the ids in file order, repeated ones included, and
// the layouts that parsed completely, by id.
struct RosterSummary {
    std::vector<std::string> ids;
    std::map<std::string, std::vector<int>> layouts;
};

// Serves both the campaign and the daily file, which share one record format. Rules that hold for
// just one of them are in CheckCampaignIds and CheckDaily.
RosterSummary CheckRosterFile(const ShippedContent& c, Report& r, const std::string& file) {
    RosterSummary summary;
    const Json* records = Array(c, r, file, "TankLevels");
    if (!records) return summary;
    for (size_t i = 0; i < records->size(); ++i) {
        const Json& record = (*records)[i];
        std::string rec = fmt::format("record {}", i);
        if (!record.is_object()) {
            r.Add(file, rec, "", "is not an object");
            continue;
        }
        if (!record.contains("Id") || !record["Id"].is_string()) {
            r.Add(file, rec, "Id", "missing or not a string");
            // Without an id the record cannot be named or entered in the summary, so its other
            // fields are not checked.
            continue;
        }
        const auto& id = record["Id"].get_ref<const std::string&>();
        rec = "Id " + id;
        if (!Decimal(id) && id != "0") r.Add(file, rec, "Id", "is not a plain decimal number");
        if (std::find(summary.ids.begin(), summary.ids.end(), id) != summary.ids.end())
            r.Add(file, rec, "Id", "appears twice; the later record can never be played");
        // The id is kept even if it is malformed or repeated. Validate derives the last level from
        // the number of ids, so dropping one here would shift the range the other checks use.
        summary.ids.push_back(id);
        if (!record.contains("name") || !record["name"].is_string() ||
            record["name"].get<std::string>().empty())
            r.Add(file, rec, "name", "missing or empty");
        if (!record.contains("LevelXP") || !record["LevelXP"].is_string() ||
            !(Decimal(record["LevelXP"].get<std::string>()) || record["LevelXP"] == "0"))
            r.Add(file, rec, "LevelXP", "missing or not a decimal string");
        std::array<int, 4> counts{};
        CheckRoster(r, file, rec, record, counts);
        std::vector<int> codes;
        // A missing LevelData is passed on as a JSON null, which CheckLayout reports as not a
        // string.
        CheckLayout(r, file, rec, record.contains("LevelData") ? record["LevelData"] : Json(), codes);
        // Incomplete layouts stay out, so CheckDaily compares whole maps. A repeated id replaces
        // the earlier layout.
        if (codes.size() == static_cast<size_t>(kLayoutCells)) summary.layouts[id] = codes;
    }
    return summary;
}

void CheckCampaignIds(Report& r, const RosterSummary& s) {
    // Compares position with id, starting from 0. One record left out therefore reports each of
    // the records after it.
    for (size_t i = 0; i < s.ids.size(); ++i)
        if (s.ids[i] != std::to_string(i))
            r.Add("TankLevels.json", "Id " + s.ids[i], "Id",
                  fmt::format("record {} should have id \"{}\": the campaign runs through the ids in order",
                              i, i));
}

void CheckDaily(const ShippedContent& c, Report& r, const RosterSummary& daily,
                const RosterSummary& campaign) {
    // A day needs both a roster record and a picture, and the two are looked up separately so that
    // either can be reported alone.
    for (int day = 1; day <= kDaysInMonth; ++day) {
        auto id = std::to_string(day);
        if (std::find(daily.ids.begin(), daily.ids.end(), id) == daily.ids.end())
            r.Add("DailyLevel.json", "Id " + id, "", fmt::format("day {} has no map", day));
        auto picture = fmt::format("DailyLevel/lvl_daily_{}.png", day);
        if (!c.paths.contains(picture)) r.Add(picture, "", "", fmt::format("day {} has no picture", day));
    }
    // Compares each daily map with each campaign map, code by code. Maps that differ in a single
    // cell count as different.
    for (const auto& [id, layout] : daily.layouts)
        for (const auto& [cid, clayout] : campaign.layouts)
            if (layout == clayout)
                r.Add("DailyLevel.json", "Id " + id, "LevelData",
                      fmt::format("is the same map as campaign level {}", cid));
}

// Chapters of three consecutive levels, numbered from 1, covering every campaign level once.
std::map<int, int> CheckChapters(const ShippedContent& c, Report& r, int lastLevel) {
    // The returned map sends a level to its chapter number. If the file is unusable it is empty,
    // and CheckCatalogue then reports its levels as belonging to no chapter.
    const std::string file = "Chapters.json";
    std::map<int, int> chapterOfLevel;
    const Json* chapters = Array(c, r, file, "Chapters");
    if (!chapters) return chapterOfLevel;
    int expectedNumber = 1;
    // The expected number follows the position, also past a skipped record, so one bad chapter
    // does not make the following ones look misnumbered.
    for (size_t i = 0; i < chapters->size(); ++i, ++expectedNumber) {
        const Json& ch = (*chapters)[i];
        std::string rec = fmt::format("chapter {}", i + 1);
        if (!ch.is_object() || !ch.contains("chapterNum") || !ch["chapterNum"].is_number_integer()) {
            r.Add(file, rec, "chapterNum", "missing or not an integer");
            continue;
        }
        int number = ch["chapterNum"].get<int>();
        // From here on problems name the chapter by its own number instead of its position.
        rec = fmt::format("chapter {}", number);
        if (number != expectedNumber)
            r.Add(file, rec, "chapterNum",
                  fmt::format("expected {}: chapters are numbered in order from 1", expectedNumber));
        if (!ch.contains("lvlsInChpt") || !ch["lvlsInChpt"].is_string()) {
            r.Add(file, rec, "lvlsInChpt", "missing or not a string");
            continue;
        }
        std::vector<int> levels;
        std::string list = ch["lvlsInChpt"].get<std::string>();
        // Splits at commas like CheckLayout. A piece that is not a number is reported and dropped,
        // so the list can then also fail the count below.
        for (size_t start = 0;;) {
            auto comma = list.find(',', start);
            auto piece = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            auto level = Decimal(piece);
            if (!level)
                r.Add(file, rec, "lvlsInChpt", fmt::format("\"{}\" is not a level number", piece));
            else
                levels.push_back(*level);
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
        if (levels.size() != static_cast<size_t>(kLevelsPerChapterShipped))
            r.Add(file, rec, "lvlsInChpt",
                  fmt::format("holds {} levels; the battle scene counts chapters of {}", levels.size(),
                              kLevelsPerChapterShipped));
        // The first chapter to list a level keeps it; a later claim is reported with the number of
        // that first chapter and does not replace it.
        for (int level : levels) {
            if (level < 1 || level > lastLevel)
                r.Add(file, rec, "lvlsInChpt", fmt::format("level {} is not a campaign level", level));
            else if (chapterOfLevel.contains(level))
                r.Add(file, rec, "lvlsInChpt",
                      fmt::format("level {} is already in chapter {}", level, chapterOfLevel[level]));
            else
                chapterOfLevel[level] = number;
        }
        // Compares with the first level that parsed, so an unreadable first piece can bring a
        // second problem here.
        if (!ch.contains("flvlnum") || !ch["flvlnum"].is_number_integer())
            r.Add(file, rec, "flvlnum", "missing or not an integer");
        else if (levels.empty() || ch["flvlnum"].get<int>() != levels.front())
            r.Add(file, rec, "flvlnum", "must be the first level listed in lvlsInChpt");
    }
    // Runs after all chapters are read, since a level may be listed in any of them.
    for (int level = 1; level <= lastLevel; ++level)
        if (!chapterOfLevel.contains(level))
            r.Add(file, "", "lvlsInChpt", fmt::format("level {} is in no chapter", level));
    return chapterOfLevel;
}

// Checks the catalogue in both directions: each entry must have its roster record, pictures and
// chapter, and each level from 1 to `lastLevel` must have an entry.
void CheckCatalogue(const ShippedContent& c, Report& r, const RosterSummary& campaign,
                    const std::map<int, int>& chapterOfLevel, int lastLevel) {
    const std::string file = "Levels.json";
    const Json* levels = Array(c, r, file, "Levels");
    if (!levels) return;
    std::set<int> listed;
    for (size_t i = 0; i < levels->size(); ++i) {
        const Json& lv = (*levels)[i];
        if (!lv.is_object() || !lv.contains("lnum") || !lv["lnum"].is_number_integer()) {
            r.Add(file, fmt::format("entry {}", i), "lnum", "missing or not an integer");
            continue;
        }
        int n = lv["lnum"].get<int>();
        std::string rec = fmt::format("lnum {}", n);
        // A repeated entry is reported but still checked in full, as its name and picture may
        // differ from the first one.
        if (!listed.insert(n).second) r.Add(file, rec, "lnum", "listed twice");
        // Level 0 is refused even though the roster holds an id "0", because the catalogue, like
        // the chapters, counts from 1.
        if (std::find(campaign.ids.begin(), campaign.ids.end(), std::to_string(n)) == campaign.ids.end() ||
            n == 0)
            r.Add(file, rec, "lnum", "has no roster record in TankLevels.json");
        if (!c.paths.contains(fmt::format("THUMBNAILS/lvl{}.png", n)))
            r.Add(file, rec, "lnum", fmt::format("has no thumbnail THUMBNAILS/lvl{}.png", n));
        if (!chapterOfLevel.contains(n)) r.Add(file, rec, "lnum", "belongs to no chapter");
        if (!lv.contains("name") || !lv["name"].is_string() || lv["name"].get<std::string>().empty())
            r.Add(file, rec, "name", "missing or empty");
        // This picture is looked up apart from the numbered thumbnail above, as `spriteName` may
        // name another file in the folder.
        if (!lv.contains("spriteName") || !lv["spriteName"].is_string() ||
            !c.paths.contains("THUMBNAILS/" + lv["spriteName"].get<std::string>() + ".png"))
            r.Add(file, rec, "spriteName", "names no picture under THUMBNAILS/");
    }
    for (int level = 1; level <= lastLevel; ++level)
        if (!listed.contains(level))
            r.Add(file, "", "Levels", fmt::format("level {} is missing from the catalogue", level));
}

// Bands (or power-up items) must cover levels 1 to `lastLevel` in order, without gaps or overlaps.
void CheckCoverage(Report& r, const std::string& file, const Json& items, const char* minKey,
                   const char* maxKey, const char* what, int lastLevel,
                   const std::function<void(const Json&, const std::string&)>& body) {
    // `next` is the lowest level not yet covered. With ranges 1 to 5 and 8 to 10 and a last level
    // of 12, it goes from 1 to 6, so levels 6 to 7 are reported at the second range; it then
    // becomes 11, and 11 to 12 are reported after the loop.
    int next = 1;
    for (size_t i = 0; i < items.size(); ++i) {
        const Json& item = items[i];
        std::string rec = fmt::format("{} {}", what, i + 1);
        if (!item.is_object() || !item.contains(minKey) || !item[minKey].is_number_integer() ||
            !item.contains(maxKey) || !item[maxKey].is_number_integer()) {
            r.Add(file, rec, fmt::format("{}/{}", minKey, maxKey), "missing or not integers");
            // A range without usable bounds leaves `next` alone and skips `body`, so its levels
            // are likely to be reported as a gap too.
            continue;
        }
        int lo = item[minKey].get<int>(), hi = item[maxKey].get<int>();
        if (lo > hi) r.Add(file, rec, minKey, fmt::format("{} is above {} {}", lo, maxKey, hi));
        if (lo > next)
            r.Add(file, rec, minKey, fmt::format("levels {} to {} are covered by no {}", next, lo - 1, what));
        if (lo < next) r.Add(file, rec, minKey, fmt::format("overlaps the {} before it", what));
        // Taking the larger value keeps `next` from moving back when a range lies inside the one
        // before it.
        next = std::max(next, hi + 1);
        // The caller's own checks run even if the range itself was faulty, so both kinds of
        // problem appear in one pass.
        body(item, rec);
    }
    if (next <= lastLevel)
        r.Add(file, "", maxKey, fmt::format("levels {} to {} are covered by no {}", next, lastLevel, what));
}

void CheckProgress(const ShippedContent& c, Report& r, int lastLevel) {
    const std::string file = "TankProgress.json";
    const Json* bands = Array(c, r, file, "Progress");
    if (!bands) return;
    // The range rules are shared with the power-ups; the function passed in adds what is
    // particular to a band, once per band.
    CheckCoverage(r, file, *bands, "min_ms", "max_ms", "band", lastLevel,
                  [&](const Json& band, const std::string& rec) {
                      for (const char* kind : kProgressKinds) {
                          if (!band.contains(kind) || !band[kind].is_object()) {
                              r.Add(file, rec, kind, "missing: every band needs stats for every kind");
                              continue;
                          }
                          for (const char* stat : kStatKeys) {
                              // A missing stat becomes a JSON null, so the number test below
                              // covers absent and mistyped values alike.
                              const Json& v = band[kind].contains(stat) ? band[kind][stat] : Json();
                              if (!v.is_number() || v.get<double>() < 0)
                                  r.Add(file, rec, fmt::format("{}.{}", kind, stat),
                                        "missing or not a number of zero or more");
                          }
                          // Speed has a stricter limit than the other stats: 0 passes the test
                          // above but fails here. A missing speed is left to the loop, so it is
                          // not reported twice.
                          if (band[kind].contains("s") && band[kind]["s"].is_number() &&
                              band[kind]["s"].get<double>() < 1)
                              r.Add(file, rec, fmt::format("{}.s", kind),
                                    "a tank needs a speed of at least 1");
                      }
                  });
}

void CheckPowerups(const ShippedContent& c, Report& r, int lastLevel) {
    const std::string file = "PowerupDistribution.json";
    const Json* items = Array(c, r, file, "Powerup");
    if (!items) return;
    // Items are checked like progress bands, with stages in place of levels and the same last
    // level as the upper end.
    CheckCoverage(
        r, file, *items, "min_stage", "max_stage", "item", lastLevel,
        [&](const Json& item, const std::string& rec) {
            if (!item.contains("isRandom") || !item["isRandom"].is_boolean())
                r.Add(file, rec, "isRandom", "missing or not a boolean");
            if (!item.contains("powerup") || !item["powerup"].is_array() || item["powerup"].empty()) {
                r.Add(file, rec, "powerup", "missing or empty");
                // Leaves just this item's check; CheckCoverage goes on with the next one.
                return;
            }
            // The type is tested before the text is read, because get<std::string>() throws on
            // another type. dump() can print any value, so the message shows what was found.
            for (const Json& p : item["powerup"])
                if (!p.is_string() || std::find(kPowerupNames.begin(), kPowerupNames.end(),
                                                p.get<std::string>()) == kPowerupNames.end())
                    r.Add(file, rec, "powerup",
                          fmt::format("{} is not a power-up that can be dropped", p.dump()));
        });
}

void CheckAnalytics(const ShippedContent& c, Report& r) {
    const std::string file = "jsons/analytics.json";
    const Json* settings = Array(c, r, file, "analytics");
    if (!settings) return;
    // Event names are gathered once into a set, which then serves as the reference for the lists
    // of all providers.
    std::set<std::string> catalogue;
    for (const auto& e : AnalyticsEvents())
        catalogue.insert(e.name);
    std::set<std::string> seen;
    // Reports unknown names and returns the known ones, so a misspelt event has no effect on the
    // delivery test further down.
    auto names = [&](const Json& list, const std::string& rec, const std::string& field) {
        std::set<std::string> out;
        if (!list.is_array()) {
            r.Add(file, rec, field, "not an array");
            return out;
        }
        for (const Json& n : list) {
            if (!n.is_string() || !catalogue.contains(n.get<std::string>()))
                r.Add(file, rec, field, fmt::format("{} is not a catalogued event", n.dump()));
            else
                out.insert(n.get<std::string>());
        }
        return out;
    };
    for (const Json& s : *settings) {
        if (!s.is_object() || !s.contains("prov") || !s["prov"].is_string()) {
            r.Add(file, "", "prov", "a setting without a provider name");
            continue;
        }
        std::string prov = s["prov"].get<std::string>();
        std::string rec = "prov " + prov;
        if (std::find(kProviders.begin(), kProviders.end(), prov) == kProviders.end())
            r.Add(file, rec, "prov", "is not a known provider");
        if (!seen.insert(prov).second) r.Add(file, rec, "prov", "has two settings");
        // Needs the JSON value true itself; an absent member or the text "true" counts as
        // inactive.
        bool active = s.contains("isact") && s["isact"] == true;
        auto excluded = s.contains("excl") ? names(s["excl"], rec, "excl") : std::set<std::string>{};
        // Unset and empty mean different things: without a group "1" there is no restriction,
        // while a group "1" with an empty list lets no event through.
        std::optional<std::set<std::string>> included;
        if (s.contains("grp")) {
            if (!s["grp"].is_array())
                r.Add(file, rec, "grp", "not an array");
            else
                for (const Json& g : s["grp"]) {
                    if (!g.is_object() || !g.contains("id") || !g["id"].is_string()) {
                        r.Add(file, rec, "grp", "a group without a string id");
                        continue;
                    }
                    auto incl =
                        g.contains("incl") ? names(g["incl"], rec, "grp.incl") : std::set<std::string>{};
                    // The first group with this id decides. Other groups have their names checked
                    // but do not affect delivery.
                    if (g["id"] == kPlayerGroup && !included) included = incl;
                }
        }
        // An inactive provider is still checked for form above, but events that do not reach it
        // are no problem.
        if (!active) continue;
        // An event gets through if it is not excluded and, where an include list applies, is on
        // it. If both rules stop it, the problem names "excl".
        for (const auto& e : AnalyticsEvents())
            if (excluded.contains(e.name) || (included && !included->contains(e.name)))
                r.Add(file, rec, excluded.contains(e.name) ? "excl" : "grp.incl",
                      fmt::format("event {} never reaches this provider", e.name));
    }
}

// Covers what a new player is given: a nickname from the list and one of the numbered avatars,
// whose files must be present.
void CheckNicknames(const ShippedContent& c, Report& r) {
    const std::string file = "NickNames.json";
    const Json* names = Array(c, r, file, "Names");
    if (!names) return;
    if (names->empty()) r.Add(file, "", "Names", "is empty; new players need a nickname");
    std::set<std::string> seen;
    for (size_t i = 0; i < names->size(); ++i) {
        const Json& n = (*names)[i];
        // Empty strings are caught here and so are not also reported as duplicates of each other.
        if (!n.is_string() || n.get<std::string>().empty())
            r.Add(file, fmt::format("name {}", i), "Names", "not a non-empty string");
        else if (!seen.insert(n.get<std::string>()).second)
            r.Add(file, "name " + n.get<std::string>(), "Names", "listed twice");
    }
    for (int a = 1; a <= kAvatarCount; ++a) {
        auto path = fmt::format("AVATAR/Avatar_{}.png", a);
        if (!c.paths.contains(path))
            r.Add(path, "", "", "the menu picks this avatar for new players; it is missing");
    }
}

}  // namespace

// Joins the parts that are set, for example "Levels.json, lnum 4, name: missing or empty".
// Problems about a whole file leave record and field empty.
std::string Problem::Text() const {
    std::string text = file;
    if (!record.empty()) text += ", " + record;
    if (!field.empty()) text += ", " + field;
    return text + ": " + message;
}

// These names are both paths below the resources folder and the keys the checks look up. A check
// for a file not listed here would find no entry in Array and return without a report.
const std::vector<std::string>& ValidatedDataFiles() {
    static const std::vector<std::string> files = {
        "TankLevels.json",   "DailyLevel.json",          "Chapters.json",        "Levels.json",
        "TankProgress.json", "PowerupDistribution.json", "jsons/analytics.json", "NickNames.json"};
    return files;
}

// Appends to `problems` without clearing it. A file that is missing or does not parse gets its
// problem here and has no entry in `files`, which is why Array stays silent about it.
ShippedContent ReadShipped(const std::filesystem::path& resources, std::vector<Problem>& problems) {
    ShippedContent content;
    for (const auto& name : ValidatedDataFiles()) {
        std::ifstream file(resources / name);
        if (!file) {
            problems.push_back({name, "", "", "missing"});
            continue;
        }
        try {
            // The right side is evaluated before the subscript, so a parse error is thrown before
            // an entry for this name is created.
            content.files[name] = Json::parse(file);
        } catch (const Json::parse_error& e) {
            problems.push_back({name, "", "", std::string("not valid JSON: ") + e.what()});
        }
    }
    // The folder is tested first because the iterator throws on a missing one. Paths are stored
    // relative and with forward slashes, so lookups such as "THUMBNAILS/lvl1.png" work on Windows
    // as well.
    if (std::filesystem::is_directory(resources))
        for (const auto& entry : std::filesystem::recursive_directory_iterator(resources))
            if (entry.is_regular_file())
                content.paths.insert(entry.path().lexically_relative(resources).generic_string());
    return content;
}

// Returns just the problems found in the content; those from ReadShipped are in the caller's own
// list and have to be joined with these.
std::vector<Problem> Validate(const ShippedContent& content) {
    std::vector<Problem> problems;
    Report r(problems);
    auto campaign = CheckRosterFile(content, r, "TankLevels.json");
    auto daily = CheckRosterFile(content, r, "DailyLevel.json");
    CheckCampaignIds(r, campaign);
    // Ids start at 0, so 31 records make level 30 the last. With no records this is -1, and the
    // loops that run from level 1 to the last one do nothing.
    int lastLevel = static_cast<int>(campaign.ids.size()) - 1;
    CheckDaily(content, r, daily, campaign);
    auto chapterOfLevel = CheckChapters(content, r, lastLevel);
    CheckCatalogue(content, r, campaign, chapterOfLevel, lastLevel);
    CheckProgress(content, r, lastLevel);
    CheckPowerups(content, r, lastLevel);
    CheckAnalytics(content, r);
    CheckNicknames(content, r);
    return problems;
}

}  // namespace vexmoor::content
