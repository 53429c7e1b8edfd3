#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/platform/FramePacer.h"
#include "engine/platform/Platform.h"

struct SDL_Window;
union SDL_Event;

namespace engine {

struct SdlWindowOptions {
    std::string title = "Vexmoor";
    Vector2Int size{1280, 720};  // window points at start; the window is resizable
    std::string iconPath;        // a PNG for the window's icon; none when empty or unreadable
};

// The desktop and Android backend: one SDL window with its renderer, the SDL mixer, the wall clock capped
// at 60 frames per second, and the window's events turned into InputEvents (keys, mouse as pointer 0,
// fingers as pointers 1.., the back key, focus, background and size changes).
class SdlPlatform final : public Platform {
public:
    // Throws std::runtime_error when SDL or the window cannot be started.
    explicit SdlPlatform(const SdlWindowOptions& options = {});
    ~SdlPlatform() override;
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    std::string_view name() const override { return name_; }  // "Linux", "Android", ...
    bool isHeadless() const override { return false; }
    double WaitForNextFrame() override { return pacer_.WaitForNextFrame(); }
    double WallClockSeconds() override { return pacer_.SecondsSinceStart(); }
    void PollEvents(std::vector<InputEvent>& out) override;
    Renderer& renderer() override { return *renderer_; }
    AudioMixer& mixer() override { return *mixer_; }
    void Present() override;
    std::optional<std::vector<std::uint8_t>> ReadFile(const std::string& path) override;
    bool OpenURL(const std::string& url) override;
    bool SetFullscreen(bool on) override;
    bool isFullscreen() const override { return fullscreen_; }
    void StartTextInput() override;
    void StopTextInput() override;
    std::string ClipboardText() override;
    void SetClipboardText(const std::string& text) override;

private:
    void Translate(const SDL_Event& event, std::vector<InputEvent>& out);
    Vector2 WindowToOutput(float x, float y) const;
    int PointerForFinger(long long fingerId);
    Vector2Int OutputSize() const;
    // Reasons the app is paused; Paused is sent when the first one comes, Resumed when the last one goes.
    static constexpr unsigned kUnfocused = 1, kMinimized = 2, kHidden = 4, kBackground = 8;
    void SetPauseReason(unsigned reason, bool on, std::vector<InputEvent>& out);

    std::string name_;
    SDL_Window* window_ = nullptr;  // destroyed in the destructor, after the renderer that draws into it
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<AudioMixer> mixer_;
    FramePacer pacer_;
    unsigned pauseReasons_ = 0;
    bool fullscreen_ = false;
    std::map<long long, int> fingers_;  // SDL finger id → our pointer id (1, 2, ...; 0 is the mouse)
};

// Folders the app uses when no flag names them.
std::string ExecutableDirectory();   // with a trailing slash; empty when unknown
std::string DefaultDataDirectory();  // desktop: $XDG_DATA_HOME/vexmoor or ~/.local/share/vexmoor

}  // namespace engine
