// The headless engine every benchmark runs on: the shipped resources, a data folder of the benchmark's
// own, drawing only when a frame asks for it (unless the benchmark measures drawing).
#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/platform/headless/HeadlessPlatform.h"

namespace vexmoor::bench {

inline constexpr const char* kResources = VEXMOOR_SOURCE_DIR "/resources";

// Not booted yet, so that the caller registers its scenes first.
inline std::unique_ptr<engine::Engine> MakeEngine(const std::filesystem::path& dataDir,
                                                  bool renderEveryFrame = false) {
    engine::EngineSettings settings;
    settings.paths = {kResources, dataDir.string()};
    settings.renderEveryFrame = renderEveryFrame;
    return std::make_unique<engine::Engine>(std::make_unique<engine::HeadlessPlatform>(), settings);
}

// Booted on the one scene `build` makes.
inline std::unique_ptr<engine::Engine> BootEngine(const std::filesystem::path& dataDir,
                                                  std::function<void(engine::Scene&)> build,
                                                  bool renderEveryFrame = false) {
    auto engine = MakeEngine(dataDir, renderEveryFrame);
    engine->scenes().Register("Bench", std::move(build));
    engine->Boot();
    return engine;
}

}  // namespace vexmoor::bench
