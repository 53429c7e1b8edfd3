#include "app/AppFolders.h"

#include <fmt/format.h>

#include <filesystem>
#include <stdexcept>

#include "engine/platform/sdl/SdlPlatform.h"

namespace vexmoor::app {
namespace fs = std::filesystem;

namespace {

constexpr const char* kResourcesFolder = "resources";

std::string DefaultResources() {
    // An installed game ships resources/ beside the program; a build tree runs on the sources' copy.
    const std::string beside = engine::ExecutableDirectory() + kResourcesFolder;
    std::error_code ec;
    if (fs::is_directory(beside, ec)) return beside;
    return std::string(VEXMOOR_SOURCE_DIR) + "/" + kResourcesFolder;
}

}  // namespace

engine::ApplicationPaths ResolveFolders(const LaunchOptions& options) {
    engine::ApplicationPaths paths;
    paths.resources = options.resourcesDir.empty() ? DefaultResources() : options.resourcesDir;
    paths.persistentData = options.dataDir.empty() ? engine::DefaultDataDirectory() : options.dataDir;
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
