// The filter of a lobby of SQL-filter type: exactly what matchmaking needs and nothing more. Integer room
// properties C0 to C9, integer literals, = <> < > <= >=, AND, OR, NOT and parentheses. Keywords and
// property names are case-insensitive. Anything else is refused with a message for the client.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace rooms {

inline constexpr std::size_t kMaxFilterLength = 256;
inline constexpr std::size_t kMaxFilterDepth = 16;
inline constexpr int kFilterSlots = 10;

// The values of C0..C9 a room exposes to its lobby; an absent or non-integer property is empty.
using FilterSlots = std::array<std::optional<std::int32_t>, kFilterSlots>;

class LobbyFilter {
public:
    // The empty filter (or one of only spaces) matches every room.
    static std::variant<LobbyFilter, std::string> Parse(std::string_view text);

    // A comparison with an empty slot is false, so a room without C0 never matches "C0 = 1" nor "C0 <> 1"
    // (NOT of such a comparison is true).
    bool Matches(const FilterSlots& slots) const;

private:
    enum class Op : std::uint8_t { Eq, Ne, Lt, Gt, Le, Ge, And, Or, Not };
    struct Operand {
        bool isSlot = false;
        std::int32_t value = 0;  // the slot's number or the literal
    };
    struct Node {
        Op op = Op::Eq;
        Operand left, right;          // comparisons
        std::int32_t a = -1, b = -1;  // child nodes of AND, OR (a, b) and NOT (a)
    };
    friend class FilterParser;
    bool Eval(std::int32_t node, const FilterSlots& slots) const;

    std::vector<Node> nodes_;
    std::int32_t root_ = -1;
};

}  // namespace rooms
