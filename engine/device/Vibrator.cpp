/*
 * Writes each pulse or pattern to the debug log in place of a motor; fmt/ranges.h lets the vector
 * be formatted.
 */
#include "engine/device/Vibrator.h"

#include <fmt/ranges.h>

#include "engine/core/Log.h"

namespace engine {

void DesktopVibrator::Vibrate(std::int64_t milliseconds) {
    Log::Debug("[Vibrator] pulse {} ms", milliseconds);
}

void DesktopVibrator::Vibrate(const std::vector<std::int64_t>& pattern, int repeat) {
    Log::Debug("[Vibrator] pattern {} repeat {}", pattern, repeat);
}

}  // namespace engine
