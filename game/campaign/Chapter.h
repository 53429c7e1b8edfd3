#pragma once
#include <optional>
#include <string>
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
    explicit Chapter(JsonDocument doc) : BaseModel(std::move(doc)) {}

    std::optional<std::string> ChapterId() const { return GetString(ChapterKeyString::Id); }
    int Number() const { return GetInt(ChapterKeyString::chapterNumber); }
    int firstlevelNumber() const { return GetInt(ChapterKeyString::firstlevelNumber); }
    std::string LevelsInChapterCSV() const { return GetAsString(ChapterKeyString::levelsInChapter); }
    // A fresh split at every ","; entries as written.
    std::vector<std::string> LevelsInChapter() const;
};

}  // namespace vexmoor
