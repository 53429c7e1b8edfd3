#include "engine/platform/sdl/SdlFramePacer.h"

#include <SDL.h>

namespace engine {
namespace {
constexpr std::uint64_t kMillisecondsPerSecond = 1000;
// Below this much remaining wait, sleeping risks oversleeping the frame; spin instead.
constexpr std::uint64_t kSpinMilliseconds = 1;
}  // namespace

FramePacer::FramePacer(double framesPerSecond)
    : frequency_(SDL_GetPerformanceFrequency()),
      start_(SDL_GetPerformanceCounter()),
      last_(start_),
      frameTicks_(static_cast<std::uint64_t>(static_cast<double>(frequency_) / framesPerSecond)) {}

double FramePacer::WaitForNextFrame() {
    const std::uint64_t target = last_ + frameTicks_;
    for (std::uint64_t now = SDL_GetPerformanceCounter(); now < target; now = SDL_GetPerformanceCounter()) {
        const std::uint64_t remainingMs = (target - now) * kMillisecondsPerSecond / frequency_;
        if (remainingMs > kSpinMilliseconds) SDL_Delay(static_cast<Uint32>(remainingMs - kSpinMilliseconds));
    }
    const std::uint64_t now = SDL_GetPerformanceCounter();
    const double seconds = static_cast<double>(now - last_) / static_cast<double>(frequency_);
    last_ = now;  // a late frame is not made up for by rushing the next ones
    return seconds;
}

double FramePacer::SecondsSinceStart() const {
    return static_cast<double>(SDL_GetPerformanceCounter() - start_) / static_cast<double>(frequency_);
}

}  // namespace engine
