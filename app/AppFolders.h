#pragma once
#include <string>

#include "app/CommandLine.h"
#include "engine/core/Application.h"

namespace vexmoor::app {

// The folders of this run: the flags' choice, else the defaults. Creates the data folder with its
// files/ and external/ folders; throws std::runtime_error when it cannot.
engine::ApplicationPaths ResolveFolders(const LaunchOptions& options);

}  // namespace vexmoor::app
