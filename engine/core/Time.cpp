/*
 * Advances the real, unscaled and scaled clocks together, once per frame.
 */
#include "engine/core/Time.h"

#include <algorithm>

namespace engine {

void Time::Reset() {
    timeScale = 1.0f;
    deltaTime_ = unscaledDeltaTime_ = 0;
    time_ = unscaledTime_ = realtime_ = 0;
    frameCount_ = 0;
    inFixedStep_ = false;
}

void Time::BeginFrame(double realSecondsSinceLastFrame) {
    realtime_ += realSecondsSinceLastFrame;
    unscaledDeltaTime_ = std::min(static_cast<float>(realSecondsSinceLastFrame), maximumDeltaTime);
    // A 0.5 s frame at timeScale 0.5 adds 0.5 to realtime_, 0.1 to unscaledTime_ and 0.05 to
    // time_; a negative scale counts as 0.
    deltaTime_ = unscaledDeltaTime_ * std::max(timeScale, 0.0f);
    unscaledTime_ += unscaledDeltaTime_;
    time_ += deltaTime_;
    ++frameCount_;
}

void Time::BeginFixedStep() { inFixedStep_ = true; }
void Time::EndFixedStep() { inFixedStep_ = false; }

}  // namespace engine
