#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// Reads a whole file through SDL, which also reaches the assets packed inside an Android package.
std::optional<std::vector<std::uint8_t>> SdlReadFile(const std::string& path);

}  // namespace engine
