/*
 * Runs the engine's platform interface with no window: it hands out an offscreen renderer and a
 * mixer, and settles its clock at construction. Whether pacer_ is set is the switch: with it,
 * frame lengths and elapsed time come from the pacer; without it, a wait returns at once and adds
 * one fixed step to simulated_.
 */
#include "engine/platform/headless/HeadlessPlatform.h"

#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"
#include "engine/platform/LocalFile.h"
#include "engine/platform/headless/OffscreenRenderer.h"
#include "engine/platform/headless/SilentMixer.h"
#include "engine/render/Renderer.h"

namespace engine {

HeadlessPlatform::HeadlessPlatform(Vector2Int size) : HeadlessPlatform(Pacing::Simulated, size) {}

HeadlessPlatform::HeadlessPlatform(Pacing pacing, Vector2Int size)
    : HeadlessPlatform(pacing, size, CreateSilentMixer()) {}

// A null mixer is replaced by the silent one, so mixer() has an object to return.
HeadlessPlatform::HeadlessPlatform(Pacing pacing, Vector2Int size, std::unique_ptr<AudioMixer> mixer)
    : renderer_(CreateOffscreenRenderer(size)), mixer_(mixer ? std::move(mixer) : CreateSilentMixer()) {
    if (pacing == Pacing::WallClock) pacer_ = std::make_unique<FramePacer>();
}

HeadlessPlatform::~HeadlessPlatform() = default;

double HeadlessPlatform::WaitForNextFrame() {
    if (pacer_) return pacer_->WaitForNextFrame();
    // WallClockSeconds() reports this sum, so 60 waits advance it by about one second however long
    // they took.
    simulated_ += kFrameSeconds;
    return kFrameSeconds;
}

std::optional<std::vector<std::uint8_t>> HeadlessPlatform::ReadFile(const std::string& path) {
    return ReadLocalFile(path);  // headless runs read only the local disk
}

bool HeadlessPlatform::OpenURL(const std::string& url) {
    Log::Info("[Headless] OpenURL {}", url);  // nothing to open it with; scripts read the log
    return true;
}

}  // namespace engine
