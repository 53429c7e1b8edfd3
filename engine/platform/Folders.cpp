/*
 * Derives desktop folders from the running executable's link and from the environment, without
 * creating any of them.
 */
#include "engine/platform/Folders.h"

#include <cstdlib>
#include <filesystem>

namespace engine {

std::string ProgramDirectory() {
    std::error_code ec;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || program.empty()) return {};
    // A program at /opt/game/run gives "/opt/game/".
    return program.parent_path().string() + "/";
}

std::string DesktopDataDirectory() {
    constexpr const char* kAppFolder = "vexmoor";
    // A variable that is set but empty counts as unset. The result has no trailing slash, unlike
    // ProgramDirectory's.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::string(xdg) + "/" + kAppFolder;
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/" + kAppFolder;
    return kAppFolder;  // no home at all: a folder in the working directory
}

}  // namespace engine
