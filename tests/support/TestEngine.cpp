#include "support/TestEngine.h"

#include <atomic>
#include <string>
#include <vector>

#include <unistd.h>

#include "game/ProcessState.h"
#include "support/DataFixture.h"

namespace vexmoor::test {

namespace {
std::filesystem::path FreshDataDir() {
    static std::atomic<int> counter{0};
    auto dir = std::filesystem::temp_directory_path() /
               ("vexmoor-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}
}  // namespace

TestEngine::TestEngine(std::function<void(engine::Scene&)> build, std::uint64_t seed, bool developer,
                       std::unique_ptr<engine::Platform> platform)
    : dataDir_(FreshDataDir()) {
    ResetProcessState();  // as a new process finds it, whatever the test before left
    engine::EngineSettings settings;
    settings.paths = {std::string(VEXMOOR_SOURCE_DIR) + "/resources", dataDir_.string()};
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
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
}

}  // namespace vexmoor::test
