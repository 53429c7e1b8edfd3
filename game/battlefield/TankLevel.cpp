/*
 * Reads one roster record lazily and checks it as a whole. The getters throw or return nothing on
 * bad data, while Problem runs the same parsing first and turns the first failure into a message,
 * so a caller that gets nullopt can use the counts and the layout without further checks. The
 * split layout is kept in the record and reused.
 */
#include "game/battlefield/TankLevel.h"

#include <climits>

namespace vexmoor {

namespace {
constexpr const char* kCountKeys[] = {KeyString::GruntTanks, KeyString::RunnerTanks, KeyString::SlyTanks,
                                      KeyString::BrawlerTanks};
}

std::string TankLevel::CountText(const char* key) const {
    // counts must outlive value, which points into it. A missing object and a missing member give
    // the same message, such as "GruntTanks.campaign: missing".
    JsonDocument counts = GetObject(key);
    const JsonValue* value = counts ? counts->Find(fetch_type) : nullptr;
    if (!value) throw JsonValueError(std::string(key) + "." + fetch_type + ": missing");
    try {
        return value->TextForm();
    } catch (const JsonValueError& e) {
        // Thrown again with the path in front, since the inner error does not know which count it
        // was reading.
        throw JsonValueError(std::string(key) + "." + fetch_type + ": " + e.what());
    }
}

int TankLevel::ParseCount(const std::string& text, const char* field) {
    // The range makes the cast below lossless. Negative numbers pass here; Problem is what refuses
    // them.
    auto n = ParseInteger(text, INT_MIN, INT_MAX);
    if (!n) throw JsonValueError(std::string(field) + ": \"" + text + "\" is not a decimal integer");
    return static_cast<int>(*n);
}

// Throws if even one of the four counts is missing or not an integer.
int TankLevel::TotalTanksInLevel() const {
    return ParseCount(GruntTanks(), KeyString::GruntTanks) +
           ParseCount(RunnerTanks(), KeyString::RunnerTanks) + ParseCount(SlyTanks(), KeyString::SlyTanks) +
           ParseCount(BrawlerTanks(), KeyString::BrawlerTanks);
}

const std::vector<std::string>* TankLevel::LevelDataAttachments() {
    if (_LevelDataAttachments) return &*_LevelDataAttachments;
    auto csv = LevelDataAttachmentsCSV();
    // Nothing is cached on this path, so a later call looks at the record again.
    if (!csv || csv->empty()) return nullptr;
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;) {
        std::size_t comma = csv->find(',', start);
        // At the last piece comma is npos, and substr cuts the oversized length at the end of the
        // text. Empty pieces are kept: "1,,2" gives three, and a trailing comma adds an empty one.
        pieces.push_back(csv->substr(start, comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    _LevelDataAttachments = std::move(pieces);
    return &*_LevelDataAttachments;
}

std::vector<TankType> TankLevel::SpawnOrderTypes() const {
    std::vector<TankType> order;
    // "012" gives a SmallTank, a FastTank and a BigTank group, '0' going through the default case.
    // A missing order gives an empty list.
    for (char c : SpawnOrder().value_or("")) {
        switch (c) {
            case '1':
                order.push_back(TankType::FastTank);
                break;
            case '2':
                order.push_back(TankType::BigTank);
                break;
            case '3':
                order.push_back(TankType::ArmoredTank);
                break;
            default:
                order.push_back(TankType::SmallTank);
                break;
        }
    }
    return order;
}

std::optional<std::string> TankLevel::Problem() {
    try {
        for (const char* key : kCountKeys) {
            const std::string field = std::string(key) + "." + fetch_type;
            if (ParseCount(CountText(key), field.c_str()) < 0) return field + ": a count cannot be negative";
        }
    } catch (const JsonValueError& e) {
        return e.what();
    }
    if (!SpawnOrder()) return std::string(KeyString::SpawnOrder) + ": missing or not a string";
    const auto* layout = LevelDataAttachments();
    if (!layout) return std::string(KeyString::LevelData) + ": missing, empty or not a string";
    if (layout->size() != static_cast<std::size_t>(kLayoutSize))
        return std::string(KeyString::LevelData) + ": " + std::to_string(layout->size()) + " codes, not " +
               std::to_string(kLayoutSize);
    // Only the form of a code is checked, not its meaning: 9 passes, and the generator treats it
    // as empty ground.
    for (std::size_t i = 0; i < layout->size(); ++i)
        if (!ParseInteger((*layout)[i], INT_MIN, INT_MAX))
            return std::string(KeyString::LevelData) + "[" + std::to_string(i) + "]: \"" + (*layout)[i] +
                   "\" is not a decimal integer";
    return std::nullopt;
}

}  // namespace vexmoor
