#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputEvent.h"

namespace engine {

class Renderer;
class AudioMixer;

// What the engine needs of the machine it runs on: a clock, events, a renderer, a mixer and files.
// The SDL desktop/Android backend and the headless backend implement it; nothing else talks to SDL.
class Platform {
public:
    virtual ~Platform() = default;

    virtual std::string_view name() const = 0;  // "Linux", "Android", "Headless", ...
    virtual bool isHeadless() const = 0;

    // Seconds the next frame covers. Headless: exactly one sixtieth; windowed: the wall clock, waiting first
    // so frames come no faster than the frame cap.
    virtual double WaitForNextFrame() = 0;
    virtual double WallClockSeconds() = 0;

    virtual void PollEvents(std::vector<InputEvent>& out) = 0;
    virtual Renderer& renderer() = 0;
    virtual AudioMixer& mixer() = 0;
    virtual void Present() = 0;

    // Reads a whole file; paths inside the app package work too (Android assets). Nullopt when unreadable.
    virtual std::optional<std::vector<std::uint8_t>> ReadFile(const std::string& path) = 0;
    virtual bool OpenURL(const std::string& url) = 0;
};

}  // namespace engine
