#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/BaseModel.h"

namespace vexmoor {

// Key names of a chapter record.
struct ChapterKeyString {
    static constexpr const char* Id = "Id";
    static constexpr const char* chapterNumber = "chapterNum";
    static constexpr const char* firstlevelNumber = "flvlnum";
    static constexpr const char* levelsInChapter = "lvlsInChpt";
};

// One chapter of the campaign: its number, the level that opens it and all its levels as "4,5,6".
class Chapter : public BaseModel {
public:
    static constexpr int kMaxLevelNumber = 1'000'000;

    explicit Chapter(JsonDocument doc) : BaseModel(std::move(doc)) {}

    std::optional<std::string> ChapterId() const { return GetString(ChapterKeyString::Id); }
    int Number() const { return GetInt(ChapterKeyString::chapterNumber); }
    int firstlevelNumber() const { return GetInt(ChapterKeyString::firstlevelNumber); }
    std::string LevelsInChapterCSV() const { return GetAsString(ChapterKeyString::levelsInChapter); }
    // A fresh split at every ","; entries as written.
    std::vector<std::string> LevelsInChapter() const;

    // The level an entry of the list names: "4", " 5" and "05" all do; nullopt for anything else.
    static std::optional<int> LevelNumberOf(std::string_view entry);
    // Why the record cannot be played, starting with the field's name; nullopt when it can.
    std::optional<std::string> Problem() const;
};

// What is wrong with a chapters document, each with the path of the field in the file
// ("Chapters[2].flvlnum: ..."); `index` is the record's position in the array, -1 for the file as a whole.
struct ChapterFileProblem {
    int index;
    std::string text;
};
std::vector<ChapterFileProblem> ChapterFileProblems(const JsonDocument& doc);

}  // namespace vexmoor
