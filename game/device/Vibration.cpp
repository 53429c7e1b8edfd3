/*
 * Sends pulse requests to the device's vibrator through one wrapper that logs failures instead of
 * passing them on. The overload taking a length asks the player's setting first; the others go
 * straight to the wrapper.
 */
#include "game/device/Vibration.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "game/progress/PlayerProfile.h"

namespace vexmoor {
namespace {

// The length of a plain pulse when none is given.
constexpr std::int64_t kDefaultPulse = 400;

// The vibrator is fetched inside the try, so a failure to obtain it is caught like a failure to
// use it.
template <typename F>
void Guarded(const char* what, F&& call) {
    try {
        call(engine::Device::vibrator());
    } catch (const std::exception& e) {
        engine::Log::Error("[Vibration] ({}) {}", what, e.what());
    } catch (...) {
        engine::Log::Error("[Vibration] ({}) unknown failure", what);
    }
}

}  // namespace

void Vibration::Vibrate(std::int64_t milliseconds) {
    // Stays false when reading the setting throws a standard exception, so an unreadable setting
    // means no pulse.
    bool wanted = false;
    try {
        wanted = PlayerProfile::Vibration();
    } catch (const std::exception& e) {
        engine::Log::Error("[Vibration] reading the setting: {}", e.what());
    }
    if (!wanted) return;
    Guarded("Vibrate", [&](engine::Vibrator& v) { v.Vibrate(milliseconds); });
}

void Vibration::Vibrate() {
    Guarded("Vibrate", [](engine::Vibrator& v) { v.Vibrate(kDefaultPulse); });
}

void Vibration::Vibrate(const std::vector<std::int64_t>& pattern, int repeat) {
    Guarded("Vibrate", [&](engine::Vibrator& v) { v.Vibrate(pattern, repeat); });
}

void Vibration::Cancel() {
    Guarded("Cancel", [](engine::Vibrator& v) { v.Cancel(); });
}

}  // namespace vexmoor
