#pragma once
#include <cstdint>
#include <vector>

namespace engine {

// The device's vibration motor. Lengths in milliseconds. Players' settings are the caller's business.
class Vibrator {
public:
    virtual ~Vibrator() = default;
    virtual bool hasVibrator() const = 0;
    virtual void Vibrate(std::int64_t milliseconds) = 0;
    // Alternating off/on lengths, starting with a pause; repeat is the index to loop back to, or -1 for once.
    virtual void Vibrate(const std::vector<std::int64_t>& pattern, int repeat) = 0;
    virtual void Cancel() = 0;
};

// Desktop: no motor. Pulses are logged at debug level: they come with every shot.
class DesktopVibrator final : public Vibrator {
public:
    bool hasVibrator() const override { return false; }
    void Vibrate(std::int64_t milliseconds) override;
    void Vibrate(const std::vector<std::int64_t>& pattern, int repeat) override;
    void Cancel() override {}
};

}  // namespace engine
