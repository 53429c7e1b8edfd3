#include "app/AppFolders.h"

#include <fmt/format.h>

#include <filesystem>
#include <stdexcept>

#if VEXMOOR_GUI
#include "engine/platform/sdl/SdlPlatform.h"
#else
#include "engine/platform/Folders.h"
#endif

namespace vexmoor::app {
namespace fs = std::filesystem;

namespace {

constexpr const char* kResourcesFolder = "resources";

// SDL knows where a package keeps its files on every platform; a build without it knows the desktop's.
#if VEXMOOR_GUI
std::string ProgramFolder() { return engine::ExecutableDirectory(); }
std::string DataFolder() { return engine::DefaultDataDirectory(); }
#else
std::string ProgramFolder() { return engine::ProgramDirectory(); }
std::string DataFolder() { return engine::DesktopDataDirectory(); }
#endif

std::string DefaultResources() {
    // An installed game ships resources/ beside the program; a build tree runs on the sources' copy.
    const std::string beside = ProgramFolder() + kResourcesFolder;
    std::error_code ec;
    if (fs::is_directory(beside, ec)) return beside;
    return std::string(VEXMOOR_SOURCE_DIR) + "/" + kResourcesFolder;
}

}  // namespace

engine::ApplicationPaths ResolveFolders(const LaunchOptions& options) {
    engine::ApplicationPaths paths;
    paths.resources = options.resourcesDir.empty() ? DefaultResources() : options.resourcesDir;
    paths.persistentData = options.dataDir.empty() ? DataFolder() : options.dataDir;
    for (const char* sub : {"files", "external"}) {
        std::error_code ec;
        fs::create_directories(fs::path(paths.persistentData) / sub, ec);
        if (ec)
            throw std::runtime_error(fmt::format("cannot create the data folder {}/{}: {}",
                                                 paths.persistentData, sub, ec.message()));
    }
    return paths;
}

}  // namespace vexmoor::app
