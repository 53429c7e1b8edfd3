/*
 * Turns short text descriptions of sounds into samples, and samples into the bytes of a WAV file.
 * ParsePatch fills a Patch, RenderPatch adds that patch into a buffer of doubles the caller owns,
 * and EncodeWav converts the finished buffer. Because rendering sums, several patches can be
 * layered or placed one after another in one buffer, and the sum may pass full scale until
 * EncodeWav clamps it.
 */
#include "content/tools/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>
#include <stdexcept>

namespace vexmoor::content {

// Settings not named in the text keep the value from `base`, and a repeated key takes its last
// value. Items are split at white space, so none may stand around the '='.
Patch ParsePatch(const std::string& text, const Patch& base) {
    Patch p = base;
    std::istringstream in(text);
    for (std::string item; in >> item;) {
        auto eq = item.find('=');
        if (eq == std::string::npos) throw std::runtime_error("patch: \"" + item + "\" is not key=value");
        std::string key = item.substr(0, eq), value = item.substr(eq + 1);
        if (key == "wave") {
            static const std::map<std::string, Wave> kWaves = {{"square", Wave::Square},
                                                               {"saw", Wave::Saw},
                                                               {"triangle", Wave::Triangle},
                                                               {"sine", Wave::Sine},
                                                               {"noise", Wave::Noise}};
            auto it = kWaves.find(value);
            if (it == kWaves.end()) throw std::runtime_error("patch: unknown wave " + value);
            p.wave = it->second;
            continue;
        }
        double v = 0;
        try {
            // std::stod reports both unreadable and out-of-range numbers with exceptions derived
            // from std::logic_error, so one handler covers both.
            v = std::stod(value);
        } catch (const std::logic_error&) {
            throw std::runtime_error("patch: " + key + " needs a number, not " + value);
        }
        // Pointers to members let one assignment serve all the double fields; `seed` is an integer
        // and is handled apart.
        static const std::map<std::string, double Patch::*> kFields = {
            {"freq", &Patch::freq},           {"to", &Patch::to},           {"attack", &Patch::attack},
            {"sustain", &Patch::sustain},     {"decay", &Patch::decay},     {"punch", &Patch::punch},
            {"duty", &Patch::duty},           {"vibrato", &Patch::vibrato}, {"vibratoHz", &Patch::vibratoHz},
            {"tremoloHz", &Patch::tremoloHz}, {"lowpass", &Patch::lowpass}, {"volume", &Patch::volume},
            {"delay", &Patch::delay}};
        if (key == "seed") {
            p.seed = static_cast<std::uint32_t>(v);
            continue;
        }
        auto it = kFields.find(key);
        if (it == kFields.end()) throw std::runtime_error("patch: unknown key " + key);
        p.*(it->second) = v;
    }
    return p;
}

// Counts the patch's own sustain, so a note rendered with `holdSeconds` lasts differently.
double PatchLength(const Patch& p) { return p.delay + p.attack + p.sustain + p.decay; }

void RenderPatch(const Patch& p, std::vector<double>& out, size_t start, double frequency,
                 double holdSeconds) {
    // A hold of 0 is a real, empty sustain; a negative one selects the patch's value.
    double sustain = holdSeconds >= 0 ? holdSeconds : p.sustain;
    double f0 = frequency > 0 ? frequency : p.freq;
    // Scaling the target keeps the sweep's interval at any pitch: a patch from 440 to 220 Hz
    // played at 880 ends at 440.
    double f1 = p.to > 0 ? p.to * (f0 / p.freq) : f0;
    double length = p.attack + sustain + p.decay;
    size_t count = static_cast<size_t>(length * kSampleRate);
    size_t offset = start + static_cast<size_t>(p.delay * kSampleRate);
    if (out.size() < offset + count) out.resize(offset + count, 0.0);
    double phase = 0, filtered = 0;
    // Seed 0 still gives a nonzero state here, which matters because the xorshift below cannot
    // leave zero.
    std::uint32_t noise = p.seed * 747796405u + 2891336453u;
    double noiseValue = 0;
    // Without a cut-off alpha is 1 and the filter passes the wave unchanged; 1000 Hz gives about
    // 0.25.
    double alpha = p.lowpass > 0 ? 1.0 - std::exp(-2 * std::numbers::pi * p.lowpass / kSampleRate) : 1.0;
    for (size_t i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        double progress = length > 0 ? t / length : 0;
        double f = f0 * std::pow(f1 / f0, progress);
        if (p.vibrato > 0) f *= 1.0 + p.vibrato * std::sin(2 * std::numbers::pi * p.vibratoHz * t);
        double before = phase;
        // Adding up phase step by step keeps the wave continuous while sweep and vibrato change
        // the frequency.
        phase += f / kSampleRate;
        phase -= std::floor(phase);
        double s = 0;
        switch (p.wave) {
            case Wave::Square:
                s = phase < p.duty ? 1.0 : -1.0;
                break;
            case Wave::Saw:
                s = 2 * phase - 1;
                break;
            case Wave::Triangle:
                s = 4 * std::abs(phase - 0.5) - 1;
                break;
            case Wave::Sine:
                s = std::sin(2 * std::numbers::pi * phase);
                break;
            case Wave::Noise:
                if (phase < before) {  // a new noise value every cycle: the pitch colours the noise
                    noise ^= noise << 13;
                    noise ^= noise >> 17;
                    noise ^= noise << 5;
                    // Maps the remainder 0 to 20000 onto -1 to 1.
                    noiseValue = static_cast<double>(noise % 20001) / 10000.0 - 1.0;
                }
                s = noiseValue;
                break;
        }
        // Rises from 0 to 1, jumps to 1 + punch, sinks back to 1 over the sustain, then falls to
        // 0. With punch 0.5 the middle of the sustain is at 1.25.
        double env;
        if (t < p.attack)
            env = t / p.attack;
        else if (t < p.attack + sustain)
            env = 1.0 + p.punch * (1.0 - (t - p.attack) / std::max(sustain, 1e-9));
        else
            env = p.decay > 0 ? std::max(0.0, 1.0 - (t - p.attack - sustain) / p.decay) : 0.0;
        if (p.tremoloHz > 0) env *= 0.75 + 0.25 * std::sin(2 * std::numbers::pi * p.tremoloHz * t);
        filtered += alpha * (s - filtered);
        out[offset + i] += filtered * env * p.volume;
    }
}

std::vector<std::uint8_t> EncodeWav(const std::vector<double>& samples) {
    constexpr int kBits = 16;
    constexpr double kFullScale = 32767.0;
    std::vector<std::uint8_t> out;
    out.reserve(44 + samples.size() * 2);
    // Writes the low byte first, as WAV requires, whatever the host's byte order.
    auto put = [&](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<std::uint8_t>(t[i]));
    };
    std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    tag("RIFF");
    // The RIFF size leaves out its own 8 bytes of tag and length, so 44 header bytes count as 36.
    put(36 + dataBytes, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2);  // PCM
    put(1, 2);  // mono
    put(kSampleRate, 4);
    put(kSampleRate * 2, 4);
    put(2, 2);
    put(kBits, 2);
    tag("data");
    put(dataBytes, 4);
    for (double s : samples) {
        // Clamping comes before the conversion because a larger value would not fit 16 bits.
        auto v = static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0, 1.0) * kFullScale));
        put(static_cast<std::uint16_t>(v), 2);
    }
    return out;
}

}  // namespace vexmoor::content
