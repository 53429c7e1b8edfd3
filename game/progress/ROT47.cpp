/*
 * Rotates text or byte vectors one byte at a time on a copy, so the input and its length are
 * unchanged.
 */
#include "game/progress/ROT47.h"

namespace vexmoor {

namespace {
constexpr int kFirst = 33;
constexpr int kLast = 126;
constexpr int kRange = kLast - kFirst + 1;  // 94
constexpr int kShift = 47;

// 47 is half of 94, so two passes restore the input: 'A' (65) gives 33 + (32 + 47) % 94 = 112,
// 'p', and 'p' gives 33 + (79 + 47) % 94 = 65.
constexpr std::uint8_t Rotate(std::uint8_t c) {
    if (c < kFirst || c > kLast) return c;
    return static_cast<std::uint8_t>(kFirst + (c - kFirst + kShift) % kRange);
}
}  // namespace

std::string ROT47(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(Rotate(static_cast<std::uint8_t>(c)));
    return out;
}

std::vector<std::uint8_t> ROT47(const std::vector<std::uint8_t>& bytes) {
    std::vector<std::uint8_t> out(bytes);
    for (auto& b : out)
        b = Rotate(b);
    return out;
}

}  // namespace vexmoor
