#pragma once
#include <vector>

#include "content/tools/Generator.h"
#include "content/tools/Image.h"

namespace vexmoor::content {

// Every picture the tool ships on one sheet, sprites at twice their size, for a reviewer's eye.
Image ContactSheet(const std::vector<GeneratedFile>& files);

}  // namespace vexmoor::content
