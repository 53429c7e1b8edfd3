#pragma once
#include <cstdint>

namespace engine {

// Paces frames on the wall clock: no faster than the cap, and reports the real time each frame took.
// Sleeps for the bulk of the wait and spins the last millisecond, since sleeps overshoot.
class FramePacer {
public:
    static constexpr double kDefaultFramesPerSecond = 60.0;

    explicit FramePacer(double framesPerSecond = kDefaultFramesPerSecond);

    // Waits until a frame period has passed since the previous call; returns the real seconds since then.
    double WaitForNextFrame();
    double SecondsSinceStart() const;  // real seconds since construction

private:
    std::uint64_t frequency_;  // counter ticks per second
    std::uint64_t start_;
    std::uint64_t last_;
    std::uint64_t frameTicks_;  // one frame period in counter ticks
};

}  // namespace engine
