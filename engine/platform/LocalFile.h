#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// The most the engine reads whole into memory from one file; every file the game ships or writes is
// far smaller.
inline constexpr std::uint64_t kMaxWholeFileBytes = std::uint64_t{64} << 20;

// What stands at a path on the local disk, looked at before a whole-file read opens it: opening a folder
// succeeds and reports a size near LONG_MAX, and opening a pipe waits for a writer.
struct LocalFileCheck {
    bool exists = false;  // something is there (false also for a path only a package reader reaches)
    std::string problem;  // why it cannot be read whole ("is a directory, not a file"); empty when it can
    std::uint64_t size = 0;
};
LocalFileCheck CheckLocalFile(const std::string& path);

// A whole regular file of the local disk; nullopt when there is none, it is something else, too large or
// unreadable.
std::optional<std::vector<std::uint8_t>> ReadLocalFile(const std::string& path);

}  // namespace engine
