#pragma once
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace vexmoor::content {

// One thing wrong with the shipped content, named by file, record and field.
struct Problem {
    std::string file;    // relative to resources/, e.g. "TankLevels.json"
    std::string record;  // e.g. "Id 7", "chapter 3", "band 2"; empty for the file as a whole
    std::string field;   // e.g. "LevelData"; empty when the record as a whole is wrong
    std::string message;
    std::string Text() const;
};

// What the validator judges: the parsed data files and the set of files present.
struct ShippedContent {
    std::map<std::string, nlohmann::ordered_json> files;  // by relative path
    std::set<std::string> paths;                          // every file under resources/, '/'-separated
};

// The data files the validator reads, relative to resources/.
const std::vector<std::string>& ValidatedDataFiles();

// Reads every data file and lists every path under `resources`; unreadable files become problems.
ShippedContent ReadShipped(const std::filesystem::path& resources, std::vector<Problem>& problems);

// Judges the content we ship, which is stricter than what the game's loaders accept: every stage
// must be playable and fair, every catalogue entry must have its record, picture and chapter.
std::vector<Problem> Validate(const ShippedContent& content);

}  // namespace vexmoor::content
