#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "support/ScratchDir.h"

namespace vexmoor::test {

// A headless engine for one test: shipped resources, a fresh data folder, and one scene built by the
// test. Time moves only when the test steps it.
class TestEngine {
public:
    // `developer`: run as with --dev. `platform`: another backend than the headless one (a window on SDL's
    // display-less video driver).
    explicit TestEngine(std::function<void(engine::Scene&)> build = {}, std::uint64_t seed = 1,
                        bool developer = false, std::unique_ptr<engine::Platform> platform = nullptr);
    ~TestEngine();

    engine::Engine& engine() { return *engine_; }
    engine::Scene& scene() { return engine_->scenes().active(); }

    void Frame() { engine_->Step(engine::HeadlessPlatform::kFrameSeconds); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            Frame();
    }
    void Seconds(double s) { Frames(static_cast<int>(s * 60.0 + 0.5)); }

    const std::filesystem::path& dataDir() const { return dataDir_.path(); }

private:
    ScratchDir dataDir_{"vexmoor-test"};
    std::unique_ptr<engine::Engine> engine_;
};

}  // namespace vexmoor::test
