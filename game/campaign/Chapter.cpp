/*
 * Checks chapter records and splits their level lists. ChapterFileProblems tests the document's
 * outer shape, then asks each record for its Problem, which checks the two numbers before the
 * level list. Each record reports just its first problem, as text that starts with the field's
 * name so that the file path can be put in front. The results let a loader refuse the document or
 * leave out single records.
 */
#include "game/campaign/Chapter.h"

namespace vexmoor {

namespace {

constexpr const char* kRootKey = "Chapters";
constexpr int kFirstChapter = 1;
constexpr int kFirstLevel = 1;

// "an integer", "a string": the kind of a value as an error line names it.
std::string KindOf(const JsonValue& value) {
    const std::string name = JsonValue::KindName(value.kind());
    return (std::string("aeiou").find(name.front()) != std::string::npos ? "an " : "a ") + name;
}

// Tests presence first, so an absent key reads as "missing"; a value GetInt cannot read is
// reported through the exception's own text.
std::optional<std::string> WholeNumberProblem(const BaseModel& record, const char* key, int min) {
    const JsonDocument& doc = record.GetRaw();
    if (!doc || !doc->Contains(key)) return std::string(key) + ": missing";
    try {
        const int value = record.GetInt(key);
        if (value < min)
            return std::string(key) + ": " + std::to_string(value) + " is below " + std::to_string(min);
    } catch (const JsonValueError& e) {
        return std::string(e.what());  // names the key
    }
    return std::nullopt;
}

}  // namespace

std::vector<std::string> Chapter::LevelsInChapter() const {
    std::vector<std::string> out;
    const std::string csv = LevelsInChapterCSV();
    std::size_t start = 0;
    // Yields one entry more than there are commas: "4,,6" gives "4", "" and "6", and an empty text
    // gives a single empty entry.
    while (true) {
        const std::size_t comma = csv.find(',', start);
        out.push_back(csv.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

std::optional<int> Chapter::LevelNumberOf(std::string_view entry) {
    auto value = ParseInteger(entry, kFirstLevel, kMaxLevelNumber);
    if (!value) return std::nullopt;
    // The cast cannot overflow, as the accepted range ends at kMaxLevelNumber.
    return static_cast<int>(*value);
}

std::optional<std::string> Chapter::Problem() const {
    if (auto problem = WholeNumberProblem(*this, ChapterKeyString::chapterNumber, kFirstChapter))
        return problem;
    if (auto problem = WholeNumberProblem(*this, ChapterKeyString::firstlevelNumber, kFirstLevel))
        return problem;
    const std::string key = ChapterKeyString::levelsInChapter;
    const JsonValue* list = Find(key);
    if (!list) return key + ": missing";
    if (!list->isString()) return key + ": " + KindOf(*list) + ", not a string";
    // Without this test an empty list would be split into one empty entry and reported as a bad
    // level number.
    if (list->AsString()->empty()) return key + ": empty";
    for (const std::string& entry : LevelsInChapter())
        if (!LevelNumberOf(entry))
            return key + ": \"" + *list->AsString() + "\" holds \"" + entry + "\", not a level number";
    return std::nullopt;
}

std::vector<ChapterFileProblem> ChapterFileProblems(const JsonDocument& doc) {
    // A null document yields no problems, so callers must check for it themselves.
    if (!doc) return {};
    const JsonValue* root = doc->Find(kRootKey);
    if (!root) return {{-1, std::string(kRootKey) + ": missing"}};
    if (!root->isArray()) return {{-1, std::string(kRootKey) + ": " + KindOf(*root) + ", not an array"}};
    const auto& records = root->AsArray()->elements;
    if (records.empty()) return {{-1, std::string(kRootKey) + ": no chapter"}};
    std::vector<ChapterFileProblem> out;
    // Indices come out in ascending order; LoadChapters erases in reverse so that the remaining
    // ones stay valid.
    for (std::size_t i = 0; i < records.size(); ++i) {
        const std::string path = std::string(kRootKey) + "[" + std::to_string(i) + "]";
        if (!records[i].isObject()) {
            out.push_back({static_cast<int>(i), path + ": " + KindOf(records[i]) + ", not an object"});
        } else if (auto problem = Chapter(records[i].AsObject()).Problem()) {
            // A third record with a first level of 0 gives "Chapters[2].flvlnum: 0 is below 1".
            out.push_back({static_cast<int>(i), path + "." + *problem});
        }
    }
    return out;
}

}  // namespace vexmoor
