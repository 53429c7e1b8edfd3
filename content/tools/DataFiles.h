#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/tools/LevelSource.h"
#include "content/tools/Sounds.h"
#include "content/tools/Sprites.h"

namespace vexmoor::content {

using Json = nlohmann::ordered_json;

// Everything under content/ that the shipped data files are made from.
struct ContentSources {
    std::vector<LevelSource> campaign;  // id "0" (the tutorial) first, then the campaign levels
    std::vector<LevelSource> daily;     // ids "1" to "31"
    std::vector<std::string> progressLines;
    std::vector<std::string> powerupLines;
    std::vector<std::string> analyticsLines;
    std::vector<std::string> nicknames;
    std::string cbRandom;
    ArtSources art;
    SoundSources sound;
};

// Reads content/levels and content/data under `contentDir`. Throws SourceError on a bad source.
ContentSources LoadSources(const std::filesystem::path& contentDir);

// The levels of one chapter. Chapters hold three consecutive levels.
inline constexpr int kLevelsPerChapter = 3;

// Shipped file name (relative to resources/) to document.
std::map<std::string, Json> BuildDataFiles(const ContentSources& sources);

std::string LayoutText(const std::array<int, kLayoutCells>& codes);

}  // namespace vexmoor::content
