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

    // A desktop window filling the whole screen (at the desktop's resolution). False where there is no such
    // choice (headless, a phone, which is always full screen).
    virtual bool SetFullscreen(bool) { return false; }
    virtual bool isFullscreen() const { return false; }

    // Typing. Between Start and Stop the platform sends TextInput and TextEditing events; on a phone this is
    // what shows the on-screen keyboard, so it is on only while a text field has focus.
    virtual void StartTextInput() { textInput_ = true; }
    virtual void StopTextInput() { textInput_ = false; }
    bool isTextInputActive() const { return textInput_; }
    // The system clipboard's text (UTF-8); empty when it holds none.
    virtual std::string ClipboardText() { return clipboard_; }
    virtual void SetClipboardText(const std::string& text) { clipboard_ = text; }

private:
    bool textInput_ = false;
    std::string clipboard_;  // backends without a system clipboard keep one of their own
};

}  // namespace engine
