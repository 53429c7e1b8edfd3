#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vexmoor::app {

// What the command line asks of one run of the game.
struct LaunchOptions {
    bool headless = false;
    bool realtime = false;  // headless frames follow the wall clock
    bool editor = false;
    bool developer = false;
    bool help = false;
    std::string dataDir;       // empty: the platform's default
    std::string resourcesDir;  // empty: next to the executable, else the source tree's
    std::string script;
    std::string screenshot;
    std::optional<int> frames;
    std::optional<std::uint64_t> seed;
    std::optional<std::pair<int, int>> size;  // headless output in pixels (a portrait phone, a wide one)
};

// Throws std::invalid_argument with a one-line reason for an unknown flag or a bad value.
LaunchOptions ParseCommandLine(const std::vector<std::string_view>& args);
std::string Usage();

}  // namespace vexmoor::app
