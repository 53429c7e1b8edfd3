#pragma once
#include <chrono>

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
    using Clock = std::chrono::steady_clock;

    Clock::time_point start_;
    Clock::time_point last_;
    Clock::duration framePeriod_;
};

}  // namespace engine
