/*
 * Answers where the game's folders are, using the override when one is set and otherwise asking
 * the engine's Application afresh on each call.
 */
#include "game/data/DataFolders.h"

#include "engine/core/Application.h"

namespace vexmoor {

namespace {
std::optional<DataFolders>& Overridden() {
    // Built on first use, so it is ready even for callers that run during static initialization.
    static std::optional<DataFolders> folders;
    return folders;
}
}  // namespace

DataFolders DataFolders::Current() {
    if (Overridden()) return *Overridden();
    return {engine::Application::persistentDataPath(), engine::Application::streamingAssetsPath(),
            engine::Application::internalFilesPath()};
}

bool DataFolders::Known() { return Overridden() || !engine::Application::resourcesPath().empty(); }

void DataFolders::Override(std::optional<DataFolders> folders) { Overridden() = std::move(folders); }

}  // namespace vexmoor
