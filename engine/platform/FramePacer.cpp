#include "engine/platform/FramePacer.h"

#include <thread>

namespace engine {
namespace {
// Below this much remaining wait, sleeping risks oversleeping the frame; spin instead.
constexpr auto kSpin = std::chrono::milliseconds(1);
}  // namespace

FramePacer::FramePacer(double framesPerSecond)
    : start_(Clock::now()),
      last_(start_),
      framePeriod_(
          std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / framesPerSecond))) {
}

double FramePacer::WaitForNextFrame() {
    const Clock::time_point target = last_ + framePeriod_;
    for (Clock::time_point now = Clock::now(); now < target; now = Clock::now())
        if (target - now > kSpin) std::this_thread::sleep_for(target - now - kSpin);
    const Clock::time_point now = Clock::now();
    const double seconds = std::chrono::duration<double>(now - last_).count();
    last_ = now;  // a late frame is not made up for by rushing the next ones
    return seconds;
}

double FramePacer::SecondsSinceStart() const {
    return std::chrono::duration<double>(Clock::now() - start_).count();
}

}  // namespace engine
