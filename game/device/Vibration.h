#pragma once
#include <cstdint>
#include <vector>

namespace vexmoor {

// Haptic pulses through the device's vibrator. The game calls only Vibrate(milliseconds), which honours
// the player's vibration setting, so callers never check it themselves. A failing or missing motor is
// logged and never reaches the caller: a shot, a hit or a lost base must go on without it.
class Vibration {
public:
    // Pulse lengths the game uses, in milliseconds.
    static constexpr std::int64_t kDirectionButton = 5;
    static constexpr std::int64_t kFire = 20;
    static constexpr std::int64_t kDamage = 20;
    static constexpr std::int64_t kGrenade = 20;
    static constexpr std::int64_t kEagleDestroyed = 300;

    static void Vibrate(std::int64_t milliseconds);
    // These ignore the setting; the game does not call them.
    static void Vibrate();
    static void Vibrate(const std::vector<std::int64_t>& pattern, int repeat);
    static void Cancel();
    static bool HasVibrator() { return true; }
    static bool isAndroid() { return true; }
};

}  // namespace vexmoor
