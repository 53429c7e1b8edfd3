/*
 * Turns a stage as the editor holds it into roster JSON, and layout text back into cell codes. The
 * two problem checks work on plain text and are meant to run before PutStage, which does no
 * checking of its own. LayoutString and LayoutCodes are each other's inverse for a full grid.
 * PutStage changes only the document in memory; writing it to disk is left to the caller.
 */
#include "game/editor/RosterEdit.h"

#include <charconv>

#include "game/battlefield/TankLevel.h"
#include "game/battlefield/TankLevelManager.h"
#include "game/enemies/EnemyKinds.h"

namespace vexmoor {

namespace {

// Indexed by kind, in the same order as EditorCounts and the spawn digits 0 to 3. PutStage pairs
// kCountKeys[k] with counts[k], so a reordering here would store counts under the wrong kind.
constexpr std::array<const char*, 4> kCountKeys{KeyString::GruntTanks, KeyString::RunnerTanks,
                                                KeyString::SlyTanks, KeyString::BrawlerTanks};
constexpr const char* kCampaignMode = "Campaign";
constexpr const char* kCoopMode = "Co-Op";
constexpr const char* kNoTanks = "0";

JsonDocument NewCountObject(const std::string& levelType) {
    auto object = std::make_shared<JsonObject>();
    // The other mode's member starts at zero, so a count object always names both modes.
    object->Set(levelType == kCampaignMode ? kCoopMode : kCampaignMode, kNoTanks);
    return object;
}

bool HasId(const JsonValue& element, const std::string& id) {
    if (!element.isObject()) return false;
    const JsonValue* value = element.AsObject()->Find(KeyString::Id);
    return value && value->isString() && *value->AsString() == id;
}

}  // namespace

// Stops at the first character that fails. With order "02" and counts 3, 1, 0, 1 the '0' passes
// and the '2' is refused, because counts[2] is "0". An empty order passes. The digit test must
// come before the lookup, since it keeps the index within the four counts.
std::optional<std::string> SpawnOrderProblem(std::string_view order, const EditorCounts& counts) {
    for (char c : order) {
        if (c < '0' || c > '3')
            return "Spawn order: '" + std::string(1, c) + "' is not a kind (use the digits 0 to 3)";
        const auto kind = static_cast<std::size_t>(c - '0');
        if (counts[kind] == kNoTanks)
            return "Spawn order names " + std::string(KindOf(static_cast<TankType>(kind)).name) +
                   " tanks, but their count is 0";
    }
    return std::nullopt;
}

std::optional<std::string> StageIdProblem(std::string_view id) {
    if (id.find_first_not_of(" \t") == std::string_view::npos)
        return "Level ID: type the stage's id to save it";
    return std::nullopt;
}

std::string LayoutString(const std::vector<int>& codes) {
    std::string text;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        if (i) text += ",";
        text += std::to_string(codes[i]);
    }
    return text;
}

// For size 4, "5,x,7" gives 5, 0, 7, 0: the bad value keeps its place, so later codes do not shift
// to other cells.
std::vector<int> LayoutCodes(const std::string& levelData, std::size_t size) {
    std::vector<int> codes(size, 0);
    std::size_t start = 0;
    for (std::size_t i = 0; i < size && start <= levelData.size(); ++i) {
        std::size_t end = levelData.find(',', start);
        if (end == std::string::npos) end = levelData.size();
        int value = 0;
        const char* first = levelData.data() + start;
        const char* last = levelData.data() + end;
        // Requiring p == last refuses half-read values such as "3a", which would otherwise count
        // as 3.
        if (auto [p, error] = std::from_chars(first, last, value); error == std::errc() && p == last)
            codes[i] = value;
        start = end + 1;
    }
    return codes;
}

JsonDocument PutStage(JsonDocument& roster, const EditedStage& stage) {
    std::array<JsonDocument, 4> countObjects;
    for (auto& object : countObjects)
        object = NewCountObject(stage.levelType);

    auto record = std::make_shared<JsonObject>();
    record->Set(KeyString::Id, stage.id);
    record->Set(KeyString::SpawnOrder, stage.order);
    record->Set(KeyString::LevelData, stage.layout);

    auto array = std::make_shared<JsonArray>();
    bool replaced = false;
    if (!roster) roster = std::make_shared<JsonObject>();
    const JsonValue* oldValue = roster->Find(TankLevelManager::kRootKey);
    const JsonArrayRef old = oldValue ? oldValue->AsArray() : nullptr;
    if (old) {
        for (const JsonValue& element : old->elements) {
            // Once one record has been replaced, later ones with the same id are copied like any
            // other element.
            if (replaced || !HasId(element, stage.id)) {
                array->elements.push_back(element);
                continue;
            }
            const JsonDocument previous = element.AsObject();
            for (std::size_t k = 0; k < kCountKeys.size(); ++k)
                if (const JsonValue* counts = previous->Find(kCountKeys[k]); counts && counts->isObject())
                    countObjects[k] = counts->AsObject();
            array->elements.emplace_back(record);
            replaced = true;
        }
    }
    if (!replaced) array->elements.emplace_back(record);

    // Runs after the old count objects have been picked up, so the saved mode's count replaces the
    // old one. The record is already in the array by now, which relies on the element sharing this
    // object.
    for (std::size_t k = 0; k < kCountKeys.size(); ++k) {
        countObjects[k]->Set(stage.levelType, stage.counts[k]);
        record->Set(kCountKeys[k], countObjects[k]);
    }

    roster->Set(TankLevelManager::kRootKey, array);
    return record;
}

}  // namespace vexmoor
