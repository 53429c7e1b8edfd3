#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace vexmoor {

// One room member's co-op state as read from its player properties; a field whose key is absent keeps
// its default.
struct NetworkPlayerInfo {
    std::optional<std::string> name;    // "pn"
    std::int32_t level = 0;             // "pl"
    std::int32_t live = 0;              // "plv"
    std::optional<std::string> avatar;  // "pa"
    std::int32_t score = 0;             // "scr"
    std::int32_t aiInScene = 0;         // "ais"
    std::int32_t SmallAICount = 0;      // "s"
    std::int32_t FastAICount = 0;       // "f"
    std::int32_t BigAICount = 0;        // "b"
    std::int32_t ArmoredAICount = 0;    // "a"
    std::int32_t PreviousScore = 0;     // "ps"
    std::int32_t star = 0;              // "st"
};

// Marks a networked player object; it has no behaviour of its own.
struct NetworkPlayer {};

}  // namespace vexmoor
