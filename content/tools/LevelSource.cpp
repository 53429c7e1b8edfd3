/*
 * Turns numbered level texts into LevelSource records and rejects those that break the format. A
 * text is a header of "key: value" lines, an empty line, and then 26 rows of 26 map characters.
 * ParseLevelSource checks one text, while LoadLevelFolder finds the files and orders them by
 * number. That order puts level 0 at the front of the campaign.
 */
#include "content/tools/LevelSource.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <map>
#include <sstream>

namespace vexmoor::content {
namespace {

// Lies outside the tile codes, like the -2 that CodeOfChar returns for an unknown character.
// ParseLevelSource replaces it with Empty, so it does not reach the stored layout.
constexpr int kEagleMark = -1;

int CodeOfChar(char c) {
    switch (c) {
        case '.':
            return static_cast<int>(TileCode::Empty);
        case '#':
            return static_cast<int>(TileCode::Brick);
        case 'X':
            return static_cast<int>(TileCode::Steel);
        case '%':
            return static_cast<int>(TileCode::Grass);
        case '~':
            return static_cast<int>(TileCode::Water);
        case 'E':
            return kEagleMark;
        default:
            return -2;
    }
}

int ParseCount(const std::string& value, const std::string& where) {
    int n = 0;
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
    // The whole value must be digits: "12 " and "3x" stop before the end, while an empty or too
    // large value sets ec.
    if (ec != std::errc{} || end != value.data() + value.size() || n < 0)
        throw SourceError(fmt::format("{}: \"{}\" is not a count", where, value));
    return n;
}

}  // namespace

// Goes the opposite way to CodeOfChar, so the characters must stand in TileCode order. Base cells
// come back as '.', since they are stored as Empty.
char CodeChar(int code) {
    static constexpr char kChars[] = {'.', '#', 'X', '%', '~'};
    return code >= 0 && code <= kHighestTileCode ? kChars[code] : '?';
}

LevelSource ParseLevelSource(const std::string& text, const std::string& fileName, const std::string& id) {
    LevelSource level;
    level.id = id;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    std::map<std::string, std::string> header;
    while (std::getline(in, line)) {
        ++lineNo;
        // The first empty line ends the header and is consumed, so the next line read is the top
        // map row.
        if (line.empty()) break;
        // Only the first ": " separates, so "name: A: B" gives the value "A: B". A repeated key
        // keeps its last value, and keys that are not asked for below are ignored.
        auto colon = line.find(": ");
        if (colon == std::string::npos)
            throw SourceError(fmt::format("{}:{}: expected \"key: value\"", fileName, lineNo));
        header[line.substr(0, colon)] = line.substr(colon + 2);
    }
    auto need = [&](const char* key) -> const std::string& {
        auto it = header.find(key);
        if (it == header.end()) throw SourceError(fmt::format("{}: header lacks \"{}\"", fileName, key));
        return it->second;
    };
    level.name = need("name");
    level.idea = need("idea");
    static constexpr const char* kCountKeys[] = {"grunt", "runner", "sly", "brawler"};
    // This order fixes what each index of counts means, and RosterFile depends on it.
    for (int k = 0; k < 4; ++k)
        level.counts[k] = ParseCount(need(kCountKeys[k]), fileName + ": " + kCountKeys[k]);
    level.spawnOrder = need("order");
    level.xp = ParseCount(need("xp"), fileName + ": xp");

    int row = 0;
    int eagleMarks = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        // Every line after the header counts as a row, so even an extra empty line after the 26th
        // is rejected. The check also keeps the index below within codes.
        if (row >= kFieldSize)
            throw SourceError(fmt::format("{}:{}: more than {} rows", fileName, lineNo, kFieldSize));
        if (static_cast<int>(line.size()) != kFieldSize)
            throw SourceError(fmt::format("{}:{}: row has {} cells, expected {}", fileName, lineNo,
                                          line.size(), kFieldSize));
        for (int col = 0; col < kFieldSize; ++col) {
            int code = CodeOfChar(line[col]);
            if (code == -2)
                throw SourceError(
                    fmt::format("{}:{}: unknown map character '{}'", fileName, lineNo, line[col]));
            // Rows run from the top down. Row 24, column 12 gives index 636, which CellOfIndex
            // turns into (-2, -13), one of the base cells.
            int index = row * kFieldSize + col;
            if (code == kEagleMark) {
                if (std::find(kEagleCells.begin(), kEagleCells.end(), CellOfIndex(index)) ==
                    kEagleCells.end())
                    throw SourceError(fmt::format("{}:{}: 'E' outside the base cells", fileName, lineNo));
                ++eagleMarks;
                code = static_cast<int>(TileCode::Empty);
            }
            level.codes[index] = code;
        }
        ++row;
    }
    if (row != kFieldSize)
        throw SourceError(fmt::format("{}: {} rows, expected {}", fileName, row, kFieldSize));
    // Marks outside the base have already been rejected and each cell is visited once, so a count
    // of four means that all base cells are marked.
    if (eagleMarks != static_cast<int>(kEagleCells.size()))
        throw SourceError(fmt::format("{}: the base must be marked with four 'E'", fileName));
    return level;
}

std::vector<LevelSource> LoadLevelFolder(const std::filesystem::path& folder) {
    std::vector<std::pair<int, std::filesystem::path>> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".txt") continue;
        auto stem = entry.path().stem().string();
        int number = 0;
        auto [end, ec] = std::from_chars(stem.data(), stem.data() + stem.size(), number);
        if (ec != std::errc{} || end != stem.data() + stem.size())
            throw SourceError(
                fmt::format("{}: level files are named by their number", entry.path().string()));
        files.emplace_back(number, entry.path());
    }
    // Directory iteration has no fixed order. Sorting by number also puts 2 before 10, which
    // sorting by name would not.
    std::sort(files.begin(), files.end());
    std::vector<LevelSource> levels;
    for (const auto& [number, path] : files) {
        // In binary mode a carriage return stays in the line and counts as a 27th cell, so the
        // sources need plain newlines.
        std::ifstream file(path, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        // The id comes from the number and not the file name, so "07.txt" gets the id "7".
        levels.push_back(ParseLevelSource(text.str(), path.filename().string(), std::to_string(number)));
    }
    return levels;
}

}  // namespace vexmoor::content
