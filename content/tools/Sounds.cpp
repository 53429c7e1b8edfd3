/*
 * Renders the text descriptions of effects and songs to WAV files. BuildSounds renders the layers
 * of an effect into one buffer, then passes each song through RenderSong, which places notes on a
 * grid of steps and mixes the voices. Both paths level their samples before encoding. In a song, a
 * voice line must come before the track lines that use it, because declaring the voice is what
 * makes its name a known key.
 */
#include "content/tools/Sounds.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>

#include "content/tools/Synth.h"

namespace vexmoor::content {
namespace {

constexpr double kPeak = 0.9;  // every sound is levelled to this peak, so effects sit together
constexpr int kStepsPerBeat = 4;

// Scales in place by one factor, so the balance between samples is kept: a peak of 0.45 doubles
// everything. Silence has peak 0 and is left alone, which avoids dividing by zero.
void Level(std::vector<double>& s) {
    double peak = 0;
    for (double v : s)
        peak = std::max(peak, std::abs(v));
    if (peak > 0)
        for (double& v : s)
            v *= kPeak / peak;
}

std::string Trim(const std::string& s) {
    auto a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t\r");
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// "A4", "C#5", "Bb3" to Hz (A4 = 440).
double NoteFrequency(const std::string& note, const std::string& where) {
    // Semitones from the A of the same octave; octaves start at C, so C lies below A. "C5" gives
    // -9 + 12 = 3, about 523 Hz, and "Bb3" gives 2 - 1 - 12 = -11, about 233 Hz.
    static const std::map<char, int> kSemitone = {{'C', -9}, {'D', -7}, {'E', -5}, {'F', -4},
                                                  {'G', -2}, {'A', 0},  {'B', 2}};
    auto it = kSemitone.find(note.empty() ? ' ' : note[0]);
    if (it == kSemitone.end() || note.size() < 2) throw std::runtime_error(where + ": bad note " + note);
    int semis = it->second;
    size_t i = 1;
    if (note[i] == '#')
        ++semis, ++i;
    else if (note[i] == 'b')
        --semis, ++i;
    if (i >= note.size() || !std::isdigit(static_cast<unsigned char>(note[i])))
        throw std::runtime_error(where + ": bad note " + note);
    int octave = note[i] - '0';
    return 440.0 * std::pow(2.0, (semis + 12 * (octave - 4)) / 12.0);
}

}  // namespace

std::vector<double> RenderSong(const std::string& text, const std::string& name, bool* loops) {
    std::istringstream in(text);
    double tempo = 120;
    int steps = 0;
    bool loop = false;
    std::map<std::string, Patch> voices;
    std::map<std::string, std::vector<std::string>> tracks;
    std::vector<std::string> order;
    for (std::string line; std::getline(in, line);) {
        line = Trim(line);
        if (line.empty() || line[0] == '#') continue;
        if (line.starts_with("voice ")) {
            std::istringstream words(line.substr(6));
            std::string voice, rest;
            words >> voice;
            std::getline(words, rest);
            voices[voice] = ParsePatch(rest);
            order.push_back(voice);
            continue;
        }
        auto colon = line.find(':');
        if (colon == std::string::npos)
            throw std::runtime_error(name + ": expected \"key: value\" in \"" + line + "\"");
        std::string key = line.substr(0, colon), value = Trim(line.substr(colon + 1));
        if (key == "tempo")
            tempo = std::stod(value);
        else if (key == "steps")
            steps = std::stoi(value);
        else if (key == "loop")
            loop = value == "yes";
        else if (voices.contains(key)) {
            // A trailing "*4" repeats the line's tokens four times, and further lines for the same
            // voice append to its track.
            int repeat = 1;
            auto star = value.rfind('*');
            if (star != std::string::npos) {
                repeat = std::stoi(value.substr(star + 1));
                value = value.substr(0, star);
            }
            std::vector<std::string> tokens;
            std::istringstream words(value);
            for (std::string t; words >> t;)
                tokens.push_back(t);
            for (int r = 0; r < repeat; ++r)
                tracks[key].insert(tracks[key].end(), tokens.begin(), tokens.end());
        } else
            throw std::runtime_error(name + ": unknown key or voice " + key);
    }
    if (loops) *loops = loop;
    double stepSeconds = 60.0 / tempo / kStepsPerBeat;
    // Rounded from the step number each time, not added up step by step, so rounding errors do not
    // pile up. At tempo 120 a step lasts 0.125 s.
    auto stepStart = [&](int step) {
        return static_cast<size_t>(std::lround(step * stepSeconds * kSampleRate));
    };
    std::vector<double> mix(stepStart(steps), 0.0);
    for (const auto& voice : order) {
        const auto& tokens = tracks[voice];
        // A declared voice has to fill the whole song, with "." for its silent steps; one without
        // a track counts as 0 steps.
        if (static_cast<int>(tokens.size()) != steps)
            throw std::runtime_error(
                fmt::format("{}: voice {} has {} steps, the song {}", name, voice, tokens.size(), steps));
        const Patch& patch = voices[voice];
        for (int s = 0; s < steps; ++s) {
            const auto& t = tokens[s];
            if (t == "." || t == "-") continue;
            int held = 1;
            // Each "-" after a note lengthens it by one step, so "A4 - - ." is held for three.
            while (s + held < steps && tokens[s + held] == "-")
                ++held;
            double frequency = t == "x" ? patch.freq : NoteFrequency(t, name);
            // The hold leaves room for the attack and half the decay: four steps of 0.125 s with
            // attack 0.01 and decay 0.2 hold for 0.39 s. A hit written "x" uses the patch's own
            // pitch and sustain, so "-" after it changes nothing.
            double hold = t == "x" ? patch.sustain
                                   : std::max(0.0, held * stepSeconds - patch.attack - patch.decay * 0.5);
            std::vector<double> note;
            RenderPatch(patch, note, 0, frequency, hold);
            size_t at = stepStart(s);
            for (size_t i = 0; i < note.size(); ++i) {
                size_t j = at + i;
                if (j >= mix.size()) {
                    if (loop)
                        j %= mix.size();  // a loop's tails ring on into its start
                    else
                        mix.resize(j + 1, 0.0);
                }
                mix[j] += note[i];
            }
        }
    }
    Level(mix);
    return mix;
}

std::vector<GeneratedFile> BuildSounds(const SoundSources& sources) {
    std::vector<GeneratedFile> files;
    std::map<std::string, std::vector<Patch>> effects;
    std::vector<std::string> order;
    std::istringstream in(sources.effects);
    for (std::string line; std::getline(in, line);) {
        line = Trim(line);
        if (line.empty() || line[0] == '#') continue;
        auto colon = line.find(':');
        if (colon == std::string::npos)
            throw std::runtime_error("effects.txt: expected \"name: patch\" in \"" + line + "\"");
        std::string name = line.substr(0, colon);
        if (!effects.contains(name)) order.push_back(name);
        effects[name].push_back(ParsePatch(line.substr(colon + 1)));  // further lines are further layers
    }
    // Follows the order vector, since the map would sort the names. Layers share one buffer and
    // are levelled together, which keeps their loudness relative to each other.
    for (const auto& name : order) {
        std::vector<double> samples;
        for (const auto& layer : effects[name])
            RenderPatch(layer, samples, 0);
        Level(samples);
        files.push_back({"sounds/sfx/" + name + ".wav", EncodeWav(samples)});
    }
    for (const auto& [name, text] : sources.songs) {
        bool loop = false;
        auto samples = RenderSong(text, name, &loop);
        files.push_back({(loop ? "sounds/music/" : "sounds/sfx/") + name + ".wav", EncodeWav(samples)});
    }
    return files;
}

}  // namespace vexmoor::content
