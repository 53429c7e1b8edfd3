// The master limiter: nothing it lets through reaches past its threshold, quiet sound passes untouched,
// and after a loud moment the gain comes back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/audio/Limiter.h"

namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;

// A stereo tone of the given peak (of full scale) for the given seconds.
std::vector<std::int16_t> Tone(float peak, float seconds, float hz = 220) {
    std::vector<std::int16_t> out;
    const int frames = static_cast<int>(seconds * kRate);
    for (int f = 0; f < frames; ++f) {
        const float v = peak * 32767.0f * std::sin(2.0f * 3.14159265f * hz * static_cast<float>(f) / kRate);
        const auto s = static_cast<std::int16_t>(std::clamp(v, -32768.0f, 32767.0f));
        out.push_back(s);
        out.push_back(static_cast<std::int16_t>(-s));
    }
    return out;
}

int Peak(const std::vector<std::int16_t>& samples, std::size_t from = 0) {
    int peak = 0;
    for (std::size_t i = from; i < samples.size(); ++i)
        peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    return peak;
}

TEST(Limiter, KeepsEverySampleInsideTheThreshold) {
    struct Case {
        const char* name;
        float peak;
    };
    for (const Case& c :
         {Case{"just over", 0.95f}, Case{"at full scale", 1.0f}, Case{"clipped square", 4.0f}}) {
        SCOPED_TRACE(c.name);
        engine::Limiter limiter(kRate);
        auto samples = Tone(c.peak, 0.5f);
        limiter.Process(samples.data(), samples.size() / kChannels, kChannels);
        EXPECT_LE(Peak(samples), limiter.thresholdSample());
        EXPECT_LT(Peak(samples), 32767);
        EXPECT_LT(limiter.gain(), 1.0f);
    }
}

TEST(Limiter, LeavesQuietSoundAloneAndRecoversAfterALoudMoment) {
    engine::Limiter limiter(kRate);
    const auto quiet = Tone(0.3f, 0.2f);
    auto passed = quiet;
    limiter.Process(passed.data(), passed.size() / kChannels, kChannels);
    EXPECT_EQ(passed, quiet);
    EXPECT_FLOAT_EQ(limiter.gain(), 1.0f);

    auto burst = Tone(2.0f, 0.05f);
    limiter.Process(burst.data(), burst.size() / kChannels, kChannels);
    EXPECT_LT(limiter.gain(), engine::Limiter::kDefaultThreshold + 0.01f);
    // Right after the burst the quiet tone is still turned down; a second of release later it is whole.
    auto tail = Tone(0.3f, 1.0f);
    limiter.Process(tail.data(), tail.size() / kChannels, kChannels);
    const std::vector<std::int16_t> head(tail.begin(), tail.begin() + 2 * kRate / 100);  // 10 ms
    EXPECT_LT(Peak(head), Peak(quiet));
    EXPECT_GT(limiter.gain(), 0.99f);
    EXPECT_NEAR(Peak(tail, tail.size() - 2 * kRate / 10), Peak(quiet), Peak(quiet) / 50);
}

}  // namespace
