#pragma once
#include <cstdint>
#include <optional>
#include <span>

namespace engine {

// Reads the playing time of a sound file from its headers, without decoding it: RIFF/WAVE (PCM or any
// format with a byte rate) and Ogg Vorbis. Nullopt when the bytes are neither or the headers are cut short.
std::optional<float> SoundLengthSeconds(std::span<const std::uint8_t> bytes);

// True when the bytes start like a WAV or an Ogg file, whether or not their length can be read.
bool LooksLikeSoundFile(std::span<const std::uint8_t> bytes);

}  // namespace engine
