#pragma once
#include <cstddef>
#include <cstdint>

namespace engine {

// The master bus's peak limiter: no output sample goes past the threshold. A frame louder than that is
// turned down at once (no look-ahead, so nothing gets through) and the gain comes back smoothly over the
// release time, so a pile-up of explosions ducks the mix instead of clipping it.
class Limiter {
public:
    static constexpr float kDefaultThreshold = 0.89f;  // of full scale: about -1 dB
    static constexpr float kDefaultReleaseSeconds = 0.15f;

    explicit Limiter(int sampleRate, float threshold = kDefaultThreshold,
                     float releaseSeconds = kDefaultReleaseSeconds);

    // Interleaved signed 16-bit frames of `channels` samples each, limited in place.
    void Process(std::int16_t* samples, std::size_t frames, int channels);

    float gain() const { return gain_; }  // 1 while nothing needs turning down
    int thresholdSample() const { return threshold_; }

private:
    int threshold_;      // largest magnitude let through
    float releaseStep_;  // share of the way back to unity gain per frame
    float gain_ = 1.0f;
};

}  // namespace engine
