#pragma once
#include <memory>

#include "engine/core/Math.h"
#include "engine/platform/FramePacer.h"
#include "engine/platform/Platform.h"

namespace engine {

// No window, no display, no audio device: a software renderer, a silent mixer that records what was
// played, and simulated time (every frame lasts exactly 1/60 s unless the caller steps otherwise).
// With wall-clock pacing, frames follow the real clock instead (scripted runs with network peers).
class HeadlessPlatform final : public Platform {
public:
    static constexpr double kFrameSeconds = 1.0 / 60.0;
    static constexpr Vector2Int kDefaultSize{960, 540};
    enum class Pacing { Simulated, WallClock };

    explicit HeadlessPlatform(Vector2Int size = kDefaultSize);
    explicit HeadlessPlatform(Pacing pacing, Vector2Int size = kDefaultSize);
    // With another mixer in place of the silent one (the SDL mixer, to hear or capture a headless run).
    HeadlessPlatform(Pacing pacing, Vector2Int size, std::unique_ptr<AudioMixer> mixer);
    ~HeadlessPlatform() override;

    std::string_view name() const override { return "Headless"; }
    bool isHeadless() const override { return true; }
    double WaitForNextFrame() override;
    double WallClockSeconds() override { return pacer_ ? pacer_->SecondsSinceStart() : simulated_; }
    void PollEvents(std::vector<InputEvent>&) override {}
    Renderer& renderer() override { return *renderer_; }
    AudioMixer& mixer() override { return *mixer_; }
    void Present() override {}
    std::optional<std::vector<std::uint8_t>> ReadFile(const std::string& path) override;
    bool OpenURL(const std::string& url) override;

private:
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<AudioMixer> mixer_;
    double simulated_ = 0;
    std::unique_ptr<FramePacer> pacer_;  // only with wall-clock pacing
};

}  // namespace engine
