#include "support/TestEngine.h"

#include <string>

#include "game/ProcessState.h"

namespace vexmoor::test {

TestEngine::TestEngine(std::function<void(engine::Scene&)> build, std::uint64_t seed, bool developer,
                       std::unique_ptr<engine::Platform> platform) {
    ResetProcessState();  // as a new process finds it, whatever the test before left
    engine::EngineSettings settings;
    settings.paths = {std::string(VEXMOOR_SOURCE_DIR) + "/resources", dataDir().string()};
    settings.seed = seed;
    settings.developer = developer;
    settings.renderEveryFrame = false;
    engine_ = std::make_unique<engine::Engine>(
        platform ? std::move(platform) : std::make_unique<engine::HeadlessPlatform>(), settings);
    engine_->scenes().Register(
        "Test", build ? std::move(build) : [](engine::Scene&) {});
    engine_->Boot();
}

TestEngine::~TestEngine() {
    engine_.reset();
    ResetProcessState();
}

}  // namespace vexmoor::test
