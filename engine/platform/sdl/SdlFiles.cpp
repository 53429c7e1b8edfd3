#include "engine/platform/sdl/SdlFiles.h"

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/platform/LocalFile.h"

namespace engine {

std::optional<std::vector<std::uint8_t>> SdlReadFile(const std::string& path) {
    // A path that is not on the local disk may still be an asset inside the package, which only SDL reaches.
    const LocalFileCheck check = CheckLocalFile(path);
    if (check.exists && !check.problem.empty()) {
        Log::Debug("[Files] {} {}", path, check.problem);
        return std::nullopt;
    }
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (!file) return std::nullopt;
    const Sint64 size = SDL_RWsize(file);
    if (size > static_cast<Sint64>(kMaxWholeFileBytes)) {
        Log::Debug("[Files] {} holds {} bytes, more than the {} a file may have", path, size,
                   kMaxWholeFileBytes);
        SDL_RWclose(file);
        return std::nullopt;
    }
    std::optional<std::vector<std::uint8_t>> bytes(std::in_place);
    if (size > 0) bytes->reserve(static_cast<std::size_t>(size));
    std::uint8_t chunk[16384];
    for (;;) {
        const std::size_t n = SDL_RWread(file, chunk, 1, sizeof chunk);
        if (n == 0) break;
        // A size the reader could not tell in advance is still held to the bound.
        if (bytes->size() + n > kMaxWholeFileBytes) {
            bytes.reset();
            break;
        }
        bytes->insert(bytes->end(), chunk, chunk + n);
    }
    SDL_RWclose(file);
    return bytes;
}

}  // namespace engine
