#include "engine/platform/headless/HeadlessPlatform.h"

#include <fstream>
#include <iterator>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"
#include "engine/platform/headless/OffscreenRenderer.h"
#include "engine/platform/headless/SilentMixer.h"
#include "engine/render/Renderer.h"

namespace engine {

HeadlessPlatform::HeadlessPlatform(Vector2Int size) : HeadlessPlatform(Pacing::Simulated, size) {}

HeadlessPlatform::HeadlessPlatform(Pacing pacing, Vector2Int size)
    : renderer_(CreateOffscreenRenderer(size)), mixer_(CreateSilentMixer()) {
    if (pacing == Pacing::WallClock) pacer_ = std::make_unique<FramePacer>();
}

HeadlessPlatform::~HeadlessPlatform() = default;

double HeadlessPlatform::WaitForNextFrame() {
    if (pacer_) return pacer_->WaitForNextFrame();
    simulated_ += kFrameSeconds;
    return kFrameSeconds;
}

std::optional<std::vector<std::uint8_t>> HeadlessPlatform::ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool HeadlessPlatform::OpenURL(const std::string& url) {
    Log::Info("[Headless] OpenURL {}", url);  // nothing to open it with; scripts read the log
    return true;
}

}  // namespace engine
