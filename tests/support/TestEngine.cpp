#include "support/TestEngine.h"

#include <string>
#include <vector>

#include "game/ProcessState.h"
#include "support/DataFixture.h"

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
    // The service object says goodbye in an error line when its engine goes (" [ ] OnDestroy ", and
    // " [ ] OnDestroy : LeaveRoom " from a room); that is expected here, anything else is passed on.
    std::vector<std::string> errors;
    {
        LogCapture log;
        engine_.reset();
        errors = log.errors();
    }
    for (const std::string& line : errors)
        if (!line.starts_with(" [ ] OnDestroy ")) engine::Log::Error("{}", line);
    ResetProcessState();
}

}  // namespace vexmoor::test
