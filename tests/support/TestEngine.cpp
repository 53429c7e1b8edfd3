#include "support/TestEngine.h"

#include <atomic>
#include <string>

#include <unistd.h>

#include "game/ProcessState.h"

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
    engine_.reset();
    ResetProcessState();
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
}

}  // namespace vexmoor::test
