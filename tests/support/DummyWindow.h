#pragma once
#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/platform/sdl/SdlPlatform.h"

namespace vexmoor::test {

// SDL's display-less video driver and silent audio driver for the lifetime of the object, so a real
// SdlPlatform (window, renderer, mixer, event translation) runs in a test. Put the old drivers back after.
class DummyDrivers {
public:
    DummyDrivers() {
        Use("SDL_VIDEODRIVER", "dummy", video_);
        Use("SDL_AUDIODRIVER", "dummy", audio_);
    }
    ~DummyDrivers() {
        Restore("SDL_VIDEODRIVER", video_);
        Restore("SDL_AUDIODRIVER", audio_);
    }
    DummyDrivers(const DummyDrivers&) = delete;
    DummyDrivers& operator=(const DummyDrivers&) = delete;

    // A window of the given size, or null when SDL cannot make one here.
    static std::unique_ptr<engine::SdlPlatform> Window(engine::Vector2Int size = {1280, 720}) {
        try {
            engine::SdlWindowOptions options;
            options.size = size;
            return std::make_unique<engine::SdlPlatform>(options);
        } catch (const std::runtime_error&) {
            return nullptr;
        }
    }

private:
    static void Use(const char* name, const char* value, std::optional<std::string>& saved) {
        const char* old = std::getenv(name);
        saved = old ? std::optional<std::string>(old) : std::nullopt;
        ::setenv(name, value, 1);
    }
    static void Restore(const char* name, const std::optional<std::string>& saved) {
        if (saved)
            ::setenv(name, saved->c_str(), 1);
        else
            ::unsetenv(name);
    }
    std::optional<std::string> video_, audio_;
};

}  // namespace vexmoor::test
