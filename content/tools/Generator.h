#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "content/tools/DataFiles.h"
#include "content/tools/GeneratedFile.h"

namespace vexmoor::content {

// Everything the content tool ships, built in memory from the sources. The same sources always give
// the same bytes: no time stamps, fixed seeds, a fixed order.
std::vector<GeneratedFile> GenerateResources(const ContentSources& sources);

// The folders under resources/ that the tool owns entirely (a stray file in them is stale output).
const std::vector<std::string>& GeneratedFolders();

void WriteFiles(const std::vector<GeneratedFile>& files, const std::filesystem::path& outDir);

}  // namespace vexmoor::content
