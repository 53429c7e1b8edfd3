/*
 * Turns the app's data folders into canonical paths, using the internal folder when no external
 * one is reported.
 */
#include "game/progress/PathHolder.h"

#include <filesystem>

#include "engine/core/Application.h"
#include "game/data/DataFolders.h"

namespace vexmoor {

namespace {
// weakly_canonical accepts a path whose last parts do not exist yet; on an error the path is
// returned as given.
std::string Canonical(const std::string& path) {
    std::error_code ec;
    auto canonical = std::filesystem::weakly_canonical(path, ec);
    return ec ? path : canonical.string();
}
}  // namespace

std::string PathHolder::androidLocalDirPath() { return Canonical(DataFolders::Current().internalFiles); }

std::string PathHolder::androidExternalDirPath() {
    const std::string external = engine::Application::externalFilesPath();
    return external.empty() ? androidLocalDirPath() : Canonical(external);
}

}  // namespace vexmoor
