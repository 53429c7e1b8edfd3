#pragma once
#include <array>

#include "content/tools/Field.h"
#include "content/tools/Image.h"

namespace vexmoor::content {

// A level button picture: the layout at 4 pixels per cell inside a frame.
Image LevelThumbnail(const Palette& palette, const std::array<int, kLayoutCells>& codes);
// The map of the day's preview: the same map under a band that reads "DAY <n>".
Image DailyPicture(const Palette& palette, const std::array<int, kLayoutCells>& codes, int day);

}  // namespace vexmoor::content
