#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace vexmoor::content {

// One file the content tool ships, in memory.
struct GeneratedFile {
    std::string path;  // relative to resources/, '/'-separated
    std::vector<std::uint8_t> bytes;
};

}  // namespace vexmoor::content
