/*
 * Turns down interleaved 16-bit audio in place with one gain per frame, shared by all its channels
 * so their balance holds. The gain lives in gain_ between calls, so consecutive buffers must pass
 * through the same object in order for a release to carry on across them.
 */
#include "engine/audio/Limiter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace engine {
namespace {
constexpr float kFullScale = 32767.0f;
}

Limiter::Limiter(int sampleRate, float threshold, float releaseSeconds)
    : threshold_(static_cast<int>(std::clamp(threshold, 0.0f, 1.0f) * kFullScale)),
      releaseStep_(1.0f - std::exp(-1.0f / (std::max(releaseSeconds, 1e-4f) *
                                            static_cast<float>(std::max(sampleRate, 1))))) {}

void Limiter::Process(std::int16_t* samples, std::size_t frames, int channels) {
    if (channels <= 0) return;
    const auto width = static_cast<std::size_t>(channels);
    for (std::size_t f = 0; f < frames; ++f) {
        std::int16_t* frame = samples + f * width;
        int peak = 0;
        for (std::size_t c = 0; c < width; ++c)
            peak = std::max(peak, std::abs(static_cast<int>(frame[c])));
        const float allowed =
            peak > threshold_ ? static_cast<float>(threshold_) / static_cast<float>(peak) : 1.0f;
        // The smaller value wins: a threshold of 16000 and a peak of 32000 cut the gain to 0.5
        // within that very frame.
        gain_ = std::min(gain_ + (1.0f - gain_) * releaseStep_, allowed);
        if (gain_ >= 1.0f) continue;
        for (std::size_t c = 0; c < width; ++c)  // truncation keeps every sample inside the threshold
            frame[c] = static_cast<std::int16_t>(static_cast<float>(frame[c]) * gain_);
    }
}

}  // namespace engine
