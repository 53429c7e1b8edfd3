#pragma once
#include <string>

namespace vexmoor {

// The app's private folders. On Android the engine's internal files folder is the activity's files
// directory; on desktop it is "files/" under the data folder.
class PathHolder {
public:
    static std::string androidLocalDirPath();
    static std::string androidExternalDirPath();  // the internal one when there is no external folder
    static std::string SavePath() { return androidLocalDirPath(); }
};

}  // namespace vexmoor
