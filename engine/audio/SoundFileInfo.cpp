#include "engine/audio/SoundFileInfo.h"

#include <algorithm>
#include <cstring>

namespace engine {
namespace {

constexpr std::size_t kRiffHeaderSize = 12;  // "RIFF", size, "WAVE"
constexpr std::size_t kChunkHeaderSize = 8;  // id, size
constexpr std::size_t kFmtByteRateOffset = 8;
constexpr std::size_t kOggPageHeaderSize = 27;  // up to and including the segment count
constexpr std::size_t kOggGranuleOffset = 6;
constexpr std::size_t kOggSerialOffset = 14;
constexpr std::size_t kOggSegmentCountOffset = 26;
constexpr std::size_t kVorbisRateOffset =
    12;  // in the identification packet: type, "vorbis", version, channels
constexpr std::uint64_t kNoGranule = ~std::uint64_t{0};  // a page on which no packet ends

std::uint64_t ReadLE(std::span<const std::uint8_t> b, std::size_t at, int size) {
    std::uint64_t v = 0;
    for (int i = size - 1; i >= 0; --i)
        v = (v << 8) | b[at + static_cast<std::size_t>(i)];
    return v;
}

bool Tag(std::span<const std::uint8_t> b, std::size_t at, const char* tag) {
    std::size_t n = std::strlen(tag);
    return at + n <= b.size() && std::memcmp(b.data() + at, tag, n) == 0;
}

std::optional<float> WavLength(std::span<const std::uint8_t> b) {
    std::uint64_t byteRate = 0;
    for (std::size_t at = kRiffHeaderSize; at + kChunkHeaderSize <= b.size();) {
        std::uint64_t size = ReadLE(b, at + 4, 4);
        std::size_t body = at + kChunkHeaderSize;
        if (Tag(b, at, "fmt ") && body + kFmtByteRateOffset + 4 <= b.size())
            byteRate = ReadLE(b, body + kFmtByteRateOffset, 4);
        if (Tag(b, at, "data")) {
            if (byteRate == 0) return std::nullopt;  // data before its format: not a file we can measure
            std::uint64_t present =
                std::min<std::uint64_t>(size, b.size() - body);  // a cut-off file plays less
            return static_cast<float>(static_cast<double>(present) / static_cast<double>(byteRate));
        }
        at = body + static_cast<std::size_t>(size) + (size & 1);  // chunks are padded to an even size
    }
    return std::nullopt;
}

std::optional<float> OggVorbisLength(std::span<const std::uint8_t> b) {
    if (b.size() < kOggPageHeaderSize) return std::nullopt;
    std::size_t segments = b[kOggSegmentCountOffset];
    std::size_t packet = kOggPageHeaderSize + segments;
    if (b.size() < packet + kVorbisRateOffset + 4 || b[packet] != 1 || !Tag(b, packet + 1, "vorbis"))
        return std::nullopt;
    std::uint64_t rate = ReadLE(b, packet + kVorbisRateOffset, 4);
    std::uint64_t serial = ReadLE(b, kOggSerialOffset, 4);
    if (rate == 0) return std::nullopt;
    // The last page of the stream carries the position of its last sample.
    for (std::size_t at = b.size() - kOggPageHeaderSize + 1; at-- > 0;) {
        if (!Tag(b, at, "OggS") || ReadLE(b, at + kOggSerialOffset, 4) != serial) continue;
        std::uint64_t granule = ReadLE(b, at + kOggGranuleOffset, 8);
        if (granule == kNoGranule) continue;
        return static_cast<float>(static_cast<double>(granule) / static_cast<double>(rate));
    }
    return std::nullopt;
}

}  // namespace

bool LooksLikeSoundFile(std::span<const std::uint8_t> bytes) {
    return (Tag(bytes, 0, "RIFF") && Tag(bytes, 8, "WAVE")) || Tag(bytes, 0, "OggS");
}

std::optional<float> SoundLengthSeconds(std::span<const std::uint8_t> bytes) {
    if (Tag(bytes, 0, "RIFF") && Tag(bytes, 8, "WAVE")) return WavLength(bytes);
    if (Tag(bytes, 0, "OggS")) return OggVorbisLength(bytes);
    return std::nullopt;
}

}  // namespace engine
