/*
 * Reads the content folder into one ContentSources and turns that into the JSON documents to ship.
 * LoadSources splits the line-based data into lines and keeps art and sound texts whole. The
 * fields of progress, powerup and analytics lines are checked only later, when BuildDataFiles
 * hands them to their builders, so a malformed line there passes loading. Json is an ordered type,
 * so keys are shipped in the order they are written here.
 */
#include "content/tools/DataFiles.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "content/tools/AnalyticsCatalogue.h"

namespace vexmoor::content {
namespace {

// Lines of a text source, without comments and blank lines.
std::vector<std::string> ReadLines(const std::filesystem::path& path) {
    std::ifstream file(path);
    if (!file) throw SourceError(fmt::format("{}: cannot be read", path.string()));
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(file, line)) {
        // Only a '#' in the first column marks a comment; further along the line it is data.
        if (line.empty() || line[0] == '#') continue;
        lines.push_back(line);
    }
    return lines;
}

// Splits at runs of whitespace, so the columns of a source may be padded with spaces or tabs
// without producing empty words.
std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

// "4-9" into its two ends.
std::pair<int, int> ParseRange(const std::string& text, const std::string& where) {
    auto dash = text.find('-');
    // A missing dash, an end without digits and a number too large for int all throw types derived
    // from std::logic_error, so one handler reports them with the source's name.
    try {
        if (dash == std::string::npos) throw std::invalid_argument(text);
        return {std::stoi(text.substr(0, dash)), std::stoi(text.substr(dash + 1))};
    } catch (const std::logic_error&) {
        throw SourceError(fmt::format("{}: \"{}\" is not a level range", where, text));
    }
}

Json Count(int n) { return Json{{"campaign", n}}; }

// Serves both the campaign and the daily levels. The indexes into counts follow the order in which
// ParseLevelSource fills them: grunt, runner, sly, brawler. Counts are shipped as numbers inside
// an object, but the XP as a string.
Json RosterFile(const std::vector<LevelSource>& levels) {
    Json records = Json::array();
    for (const auto& level : levels) {
        records.push_back(Json{{"Id", level.id},
                               {"name", level.name},
                               {"LevelData", LayoutText(level.codes)},
                               {"GruntTanks", Count(level.counts[0])},
                               {"RunnerTanks", Count(level.counts[1])},
                               {"SlyTanks", Count(level.counts[2])},
                               {"BrawlerTanks", Count(level.counts[3])},
                               {"SpawnOrder", level.spawnOrder},
                               {"LevelXP", std::to_string(level.xp)}});
    }
    return Json{{"TankLevels", records}};
}

// Groups levels 1 to lastLevel; level 0 belongs to no chapter. The last chapter may be short:
// lastLevel 7 gives "1,2,3", "4,5,6" and "7". With lastLevel 0 the list is empty.
Json Chapters(int lastLevel) {
    Json chapters = Json::array();
    for (int first = 1, number = 1; first <= lastLevel; first += kLevelsPerChapter, ++number) {
        std::string list;
        for (int l = first; l < first + kLevelsPerChapter && l <= lastLevel; ++l)
            list += (list.empty() ? "" : ",") + std::to_string(l);
        chapters.push_back(Json{{"id", fmt::format("chapter_{}", number)},
                                {"Id", std::to_string(number)},
                                {"chapterNum", number},
                                {"flvlnum", first},
                                {"lvlsInChpt", list}});
    }
    return Json{{"Chapters", chapters}};
}

Json LevelCatalogue(const std::vector<LevelSource>& campaign) {
    Json levels = Json::array();
    for (const auto& level : campaign) {
        if (level.id == "0") continue;  // the tutorial is not on the level selection
        // LoadLevelFolder makes each id from a parsed number, so std::stoi can read it back. The
        // sprite name matches the file name, without extension, that GenerateResources gives the
        // level's thumbnail.
        levels.push_back(Json{{"id", "level_" + level.id},
                              {"Id", level.id},
                              {"lnum", std::stoi(level.id)},
                              {"name", level.name},
                              {"spriteName", "lvl" + level.id}});
    }
    return Json{{"Levels", levels}};
}

// Neighbouring lines with the same range are merged into one band, each adding its stats under its
// kind. Lines "1-3 a ..." and "1-3 b ..." give one band with the keys a and b. A kind repeated
// within a band replaces the earlier stats.
Json Progress(const std::vector<std::string>& lines) {
    static constexpr const char* kStatKeys[] = {"s", "fr", "fw", "cdd", "cds", "r", "h"};
    // Runs parallel to kStatKeys, so both arrays must change together, as must the "seven stats"
    // in the error text. Only fr and fw keep a fraction.
    static constexpr bool kIntegral[] = {true, false, false, true, true, true, true};
    Json bands = Json::array();
    for (const auto& line : lines) {
        auto words = Words(line);
        if (words.size() != 2 + std::size(kStatKeys))
            throw SourceError(
                fmt::format("progress.txt: \"{}\" needs a range, a kind and seven stats", line));
        auto [lo, hi] = ParseRange(words[0], "progress.txt");
        // Only the last band is compared, so a range that returns after another one opens a second
        // band. The empty test must come first because back() needs an element.
        if (bands.empty() || bands.back()["min_ms"] != lo || bands.back()["max_ms"] != hi)
            bands.push_back(Json{{"min_ms", lo}, {"max_ms", hi}});
        Json stats = Json::object();
        for (size_t i = 0; i < std::size(kStatKeys); ++i) {
            const auto& w = words[2 + i];
            if (kIntegral[i])
                stats[kStatKeys[i]] = std::stoi(w);
            else
                stats[kStatKeys[i]] = std::stod(w);
        }
        bands.back()[words[1]] = stats;
    }
    return Json{{"Progress", bands}};
}

Json Powerups(const std::vector<std::string>& lines) {
    Json items = Json::array();
    for (const auto& line : lines) {
        auto words = Words(line);
        // The size is tested first, so words[1] exists when it is read. Everything from the third
        // word on is a kind, and their names are not checked here.
        if (words.size() < 3 || (words[1] != "random" && words[1] != "fixed"))
            throw SourceError(
                fmt::format("powerups.txt: \"{}\" needs a range, random or fixed, and kinds", line));
        auto [lo, hi] = ParseRange(words[0], "powerups.txt");
        // Going through a vector keeps this a JSON array even when the line names a single kind.
        Json kinds = std::vector<std::string>(words.begin() + 2, words.end());
        items.push_back(Json{
            {"min_stage", lo}, {"max_stage", hi}, {"powerup", kinds}, {"isRandom", words[1] == "random"}});
    }
    return Json{{"Powerup", items}};
}

// Every provider line gets one group that includes the whole event catalogue, so an event added to
// the catalogue reaches all providers without a change to analytics.txt.
Json Analytics(const std::vector<std::string>& lines) {
    Json catalogue = Json::array();
    for (const auto& event : AnalyticsEvents())
        catalogue.push_back(event.name);
    Json settings = Json::array();
    for (const auto& line : lines) {
        auto words = Words(line);
        if (words.size() != 3 || (words[1] != "active" && words[1] != "inactive"))
            throw SourceError(
                fmt::format("analytics.txt: \"{}\" needs a provider, active or inactive, and a group", line));
        settings.push_back(Json{{"prov", words[0]},
                                {"isact", words[1] == "active"},
                                {"excl", Json::array()},
                                {"grp", Json::array({Json{{"id", words[2]}, {"incl", catalogue}}})}});
    }
    return Json{{"analytics", settings}};
}

}  // namespace

std::string LayoutText(const std::array<int, kLayoutCells>& codes) {
    std::string text;
    // The parsed codes are single digits, so 676 of them with 675 commas need 1351 characters,
    // just within this reserve.
    text.reserve(2 * kLayoutCells);
    for (int i = 0; i < kLayoutCells; ++i) {
        if (i) text += ',';
        text += std::to_string(codes[i]);
    }
    return text;
}

ContentSources LoadSources(const std::filesystem::path& contentDir) {
    ContentSources s;
    s.campaign = LoadLevelFolder(contentDir / "levels" / "campaign");
    s.daily = LoadLevelFolder(contentDir / "levels" / "daily");
    auto data = contentDir / "data";
    s.progressLines = ReadLines(data / "progress.txt");
    s.powerupLines = ReadLines(data / "powerups.txt");
    s.analyticsLines = ReadLines(data / "analytics.txt");
    s.nicknames = ReadLines(data / "nicknames.txt");
    auto cb = ReadLines(data / "cb_random.txt");
    // ReadLines has already dropped lines that start with '#', so the text itself cannot begin
    // with that character: it would be taken for a comment and the count would be zero.
    if (cb.size() != 1) throw SourceError("cb_random.txt: expected one line");
    s.cbRandom = cb[0];
    // stored save-file hashes depend on this text, so its shape is fixed: 31 printable ASCII characters
    constexpr size_t kCbRandomLength = 31;
    if (s.cbRandom.size() != kCbRandomLength ||
        !std::all_of(s.cbRandom.begin(), s.cbRandom.end(), [](char ch) { return ch >= ' ' && ch <= '~'; }))
        throw SourceError("cb_random.txt: expected 31 printable ASCII characters");
    // Reads a file unchanged, in binary mode, with its comments and blank lines, because the
    // parsers of these texts get the whole file. GridBook::Parse, for one, skips such lines
    // itself.
    auto whole = [&](const std::filesystem::path& path) {
        std::ifstream file(path, std::ios::binary);
        if (!file) throw SourceError(fmt::format("{}: cannot be read", path.string()));
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    };
    auto art = contentDir / "art";
    s.art = {whole(art / "palette.txt"), whole(art / "glyphs.txt"), whole(art / "emblems.txt")};
    s.sound.effects = whole(contentDir / "sound" / "effects.txt");
    // Each song is stored under its file name without the extension, so renaming a file renames
    // the song.
    for (const auto& entry : std::filesystem::directory_iterator(contentDir / "sound" / "music"))
        if (entry.path().extension() == ".txt")
            s.sound.songs[entry.path().stem().string()] = whole(entry.path());
    return s;
}

// The map is sorted by path, which gives GenerateResources a fixed order for the documents.
std::map<std::string, Json> BuildDataFiles(const ContentSources& s) {
    std::map<std::string, Json> files;
    // The tutorial takes one entry, so 31 sources mean a last level of 30. This holds as long as
    // the campaign files are numbered from 0 without gaps.
    int lastLevel = static_cast<int>(s.campaign.size()) - 1;
    files["TankLevels.json"] = RosterFile(s.campaign);
    files["DailyLevel.json"] = RosterFile(s.daily);
    files["Chapters.json"] = Chapters(lastLevel);
    files["Levels.json"] = LevelCatalogue(s.campaign);
    files["TankProgress.json"] = Progress(s.progressLines);
    files["PowerupDistribution.json"] = Powerups(s.powerupLines);
    files["jsons/analytics.json"] = Analytics(s.analyticsLines);
    files["NickNames.json"] = Json{{"Names", s.nicknames}};
    return files;
}

}  // namespace vexmoor::content
