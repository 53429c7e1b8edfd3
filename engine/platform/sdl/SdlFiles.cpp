#include "engine/platform/sdl/SdlFiles.h"

#include <SDL.h>

namespace engine {

std::optional<std::vector<std::uint8_t>> SdlReadFile(const std::string& path) {
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (!file) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    Sint64 size = SDL_RWsize(file);
    if (size > 0) bytes.reserve(static_cast<std::size_t>(size));
    std::uint8_t chunk[16384];
    for (;;) {
        std::size_t n = SDL_RWread(file, chunk, 1, sizeof chunk);
        if (n == 0) break;
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    SDL_RWclose(file);
    return bytes;
}

}  // namespace engine
