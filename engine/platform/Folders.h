#pragma once
#include <string>

namespace engine {

// Folders of a desktop run, found without SDL (headless builds; the SDL backend asks SDL, which also
// knows a phone's).
std::string ProgramDirectory();  // the running program's folder, with a trailing slash; empty when unknown
std::string DesktopDataDirectory();  // $XDG_DATA_HOME/vexmoor or ~/.local/share/vexmoor

}  // namespace engine
