// Every co-op player property in one table: its key, kind, range and default. NetGameManager reads every
// property through its entry, so what another client wrote reads as a value the game itself could have
// written: an absent key or a value of another kind reads as the default, an int out of range is clamped.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "net/Value.h"

namespace vexmoor {

enum class PropertyKind : std::uint8_t { Int, String };

inline constexpr std::int32_t kMaxCoopLives = 9;  // more than any stage can give
inline constexpr std::int32_t kMaxCoopStars = 3;
inline constexpr std::int32_t kCoopSpawnSlots = 2;
inline constexpr std::int32_t kNoBound = std::numeric_limits<std::int32_t>::max();

// Highest values that depend on the game's data: the campaign's co-op stages and the running stage's
// roster of each kind (without a stage, no bound).
namespace property_bounds {
std::int32_t CoopStages();
std::int32_t SmallTanks();
std::int32_t FastTanks();
std::int32_t BigTanks();
std::int32_t ArmoredTanks();
}  // namespace property_bounds

struct PlayerProperty {
    const char* key = "";  // in the room: a peer of the same game version reads the same keys
    PropertyKind kind = PropertyKind::Int;
    std::int32_t fallback = 0;  // absent or of another kind (ints only)
    std::int32_t min = 0, max = kNoBound;
    std::int32_t (*bound)() = nullptr;  // the highest value where it is computed; replaces max

    std::int32_t Highest() const { return bound ? bound() : max; }
};

// name, key, kind, default, lowest, highest, computed highest.
#define VEXMOOR_PLAYER_PROPERTIES(P)                                         \
    P(Name, "pn", String, 0, 0, 0, nullptr)                                  \
    P(Level, "pl", Int, 1, 1, kNoBound, property_bounds::CoopStages)         \
    P(Live, "plv", Int, 0, 0, kMaxCoopLives, nullptr)                        \
    P(Avatar, "pa", String, 0, 0, 0, nullptr)                                \
    P(Score, "scr", Int, 0, 0, kNoBound, nullptr)                            \
    P(AIInScene, "ais", Int, 0, 0, kNoBound, nullptr)                        \
    P(SmallKills, "s", Int, 0, 0, kNoBound, property_bounds::SmallTanks)     \
    P(FastKills, "f", Int, 0, 0, kNoBound, property_bounds::FastTanks)       \
    P(BigKills, "b", Int, 0, 0, kNoBound, property_bounds::BigTanks)         \
    P(ArmoredKills, "a", Int, 0, 0, kNoBound, property_bounds::ArmoredTanks) \
    P(PreviousScore, "ps", Int, 0, 0, kNoBound, nullptr)                     \
    P(PosIndex, "pos", Int, 0, 0, kCoopSpawnSlots - 1, nullptr)              \
    P(Star, "st", Int, 0, 0, kMaxCoopStars, nullptr)

namespace props {
#define VEXMOOR_PROPERTY_ENTRY(id, key, kind, fallback, min, max, bound) \
    inline constexpr PlayerProperty id{key, PropertyKind::kind, fallback, min, max, bound};
VEXMOOR_PLAYER_PROPERTIES(VEXMOOR_PROPERTY_ENTRY)
#undef VEXMOOR_PROPERTY_ENTRY
}  // namespace props

#define VEXMOOR_PROPERTY_POINTER(id, ...) &props::id,
inline constexpr const PlayerProperty* kPlayerProperties[] = {
    VEXMOOR_PLAYER_PROPERTIES(VEXMOOR_PROPERTY_POINTER)};
#undef VEXMOOR_PROPERTY_POINTER

// An int property as the game could have written it: the default when absent or of another kind, else
// clamped to the entry's range.
std::int32_t ReadInt(const net::Table& properties, const PlayerProperty& property);
// A string property; nothing when absent or of another kind.
std::optional<std::string> ReadString(const net::Table& properties, const PlayerProperty& property);

}  // namespace vexmoor
