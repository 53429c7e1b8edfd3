#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace vexmoor::test {

// A silent PCM WAV file of the given length, built byte by byte (tests cannot reach a sound library).
inline std::vector<std::uint8_t> MakeWav(double seconds, std::uint32_t rate = 8000,
                                         std::uint16_t channels = 1, std::uint16_t bits = 8) {
    constexpr std::size_t kHeaderSize = 44;
    std::uint32_t blockAlign = channels * bits / 8u;
    auto dataSize = static_cast<std::uint32_t>(seconds * rate) * blockAlign;
    std::vector<std::uint8_t> out(kHeaderSize + dataSize, bits == 8 ? 0x80 : 0x00);  // silence
    std::size_t at = 0;
    auto put = [&](std::uint64_t v, int size) {
        for (int i = 0; i < size; ++i)
            out[at++] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i)
            out[at++] = static_cast<std::uint8_t>(t[i]);
    };
    tag("RIFF");
    put(kHeaderSize - 8 + dataSize, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2);  // PCM
    put(channels, 2);
    put(rate, 4);
    put(rate * blockAlign, 4);
    put(blockAlign, 2);
    put(bits, 2);
    tag("data");
    put(dataSize, 4);
    return out;
}

}  // namespace vexmoor::test
