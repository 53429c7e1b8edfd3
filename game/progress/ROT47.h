#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vexmoor {

// The save file's scrambling: each printable ASCII character 33..126 is rotated by 47 within that range;
// everything else (space, control characters, the bytes of non-ASCII characters) stays. Its own inverse.
std::string ROT47(std::string_view text);
std::vector<std::uint8_t> ROT47(const std::vector<std::uint8_t>& bytes);

}  // namespace vexmoor
