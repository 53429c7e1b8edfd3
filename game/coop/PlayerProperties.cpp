/*
 * Turns a room member's property table into typed values under the limits of a PlayerProperty
 * entry. ReadInt looks up the key, falls back when no int is there, then clamps; ReadString leaves
 * absence to the caller. Computed limits are worked out at each read, so one stored kill count can
 * read differently once another stage runs.
 */
#include "game/coop/PlayerProperties.h"

#include <algorithm>
#include <stdexcept>

#include <fmt/format.h>

#include "game/battlefield/MapGenerator.h"
#include "game/coop/NetGameManager.h"

namespace vexmoor {

namespace {

// A kill count can't exceed the running stage's roster of that kind.
std::int32_t Roster(int StageRoster::*kind) {
    const MapGenerator* map = MapGenerator::instance.get();
    return map ? map->roster.*kind : kNoBound;
}

}  // namespace

namespace property_bounds {
std::int32_t CoopStages() { return NetGameManager::HighestCoopStage(); }
std::int32_t SmallTanks() { return Roster(&StageRoster::SmallTanks); }
std::int32_t FastTanks() { return Roster(&StageRoster::FastTanks); }
std::int32_t BigTanks() { return Roster(&StageRoster::BigTanks); }
std::int32_t ArmoredTanks() { return Roster(&StageRoster::ArmoredTanks); }
}  // namespace property_bounds

std::int32_t ReadInt(const net::Table& properties, const PlayerProperty& property) {
    // Tests the entry the caller chose, not the received data, so a peer's value can't cause this
    // throw.
    if (property.kind != PropertyKind::Int)
        throw std::logic_error(fmt::format("\"{}\" read as an int", property.key));
    auto it = properties.find(property.key);
    const std::int32_t* v = it == properties.end() ? nullptr : it->second.get<std::int32_t>();
    const std::int32_t value = v ? *v : property.fallback;
    // std::clamp needs low <= high, and a computed bound may fall below min: with a highest stage
    // of 0, Level (min 1) clamps to 1..1.
    return std::clamp(value, property.min, std::max(property.min, property.Highest()));
}

std::optional<std::string> ReadString(const net::Table& properties, const PlayerProperty& property) {
    if (property.kind != PropertyKind::String)
        throw std::logic_error(fmt::format("\"{}\" read as a string", property.key));
    auto it = properties.find(property.key);
    if (it == properties.end()) return std::nullopt;
    const std::string* v = it->second.get<std::string>();
    return v ? std::optional<std::string>(*v) : std::nullopt;
}

}  // namespace vexmoor
