#pragma once
#include <optional>
#include <string>

namespace vexmoor {

// The folders the data framework reads and writes. They come from the running engine's Application; tools
// and tests may point them elsewhere.
struct DataFolders {
    std::string persistentData;  // writable copies of configs ("TankLevels.json", "GameSettings.json")
    std::string shippedAssets;   // read-only assets of the app; a URL inside the package on Android
    std::string internalFiles;   // the app's private files folder (the save file)

    static DataFolders Current();
    // False until an engine has set the app's folders or something overrode them: what is read before
    // then comes from nowhere and must not be kept.
    static bool Known();
    static void Override(std::optional<DataFolders> folders);  // nullopt goes back to Application's
};

}  // namespace vexmoor
