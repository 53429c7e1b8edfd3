#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vexmoor::content {

inline constexpr int kSampleRate = 22050;  // mono; plenty for chip-style sound and small files

enum class Wave { Square, Saw, Triangle, Sine, Noise };

// One synthesised voice: an oscillator with a pitch sweep and vibrato, an attack-sustain-decay
// envelope with an optional punch, and a one-pole low-pass filter.
struct Patch {
    Wave wave = Wave::Square;
    double freq = 440;     // Hz at the start
    double to = 0;         // Hz at the end of the sound (0: no sweep); the sweep is exponential
    double attack = 0;     // seconds
    double sustain = 0.1;  // seconds
    double decay = 0.1;    // seconds
    double punch = 0;      // extra loudness at the start of the sustain, 0 to 1
    double duty = 0.5;     // square wave duty cycle
    double vibrato = 0;    // depth as a fraction of the frequency
    double vibratoHz = 0;
    double tremoloHz = 0;  // loudness wobble, for the engine hum
    double lowpass = 0;    // cut-off in Hz, 0 for none
    double volume = 0.5;
    double delay = 0;        // seconds of silence before this layer starts
    std::uint32_t seed = 1;  // for the noise wave
};

// "key=value key=value" into a patch; unknown keys or bad values throw std::runtime_error.
Patch ParsePatch(const std::string& text, const Patch& base = {});
double PatchLength(const Patch& p);
// Adds the patch into `out` (growing it as needed) starting at sample `start`, for `seconds` of
// sustain when given (a held note), else the patch's own sustain.
void RenderPatch(const Patch& p, std::vector<double>& out, size_t start, double frequency = 0,
                 double holdSeconds = -1);

std::vector<std::uint8_t> EncodeWav(const std::vector<double>& samples);

}  // namespace vexmoor::content
