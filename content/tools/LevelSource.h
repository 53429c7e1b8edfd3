#pragma once
#include <array>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/tools/Field.h"

namespace vexmoor::content {

// One map as written in content/levels: a header of "key: value" lines, a blank line, then the
// 26 x 26 grid, one character per cell.
//   .  empty   #  brick   X  steel   %  grass   ~  water   E  the base (empty ground under the Eagle)
struct LevelSource {
    std::string id;  // the record id: the file's number without leading zeros
    std::string name;
    std::string idea;             // what the map is about, for the reader; not shipped
    std::array<int, 4> counts{};  // Grunt, Runner, Sly, Brawler
    std::string spawnOrder;
    int xp = 0;
    std::array<int, kLayoutCells> codes{};
};

// Thrown with "file:line: message" when a source cannot be read.
struct SourceError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

LevelSource ParseLevelSource(const std::string& text, const std::string& fileName, const std::string& id);
// Every "NN.txt" of a folder, in id order; ids come from the file names.
std::vector<LevelSource> LoadLevelFolder(const std::filesystem::path& folder);

char CodeChar(int code);

}  // namespace vexmoor::content
