#include "support/DataFixture.h"

#include <atomic>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "engine/platform/AtomicFile.h"
#include "game/battlefield/TankLevelManager.h"
#include "game/brenlo/MessageBroker.h"
#include "game/brenlo/analytics/AnalyticsManager.h"
#include "game/brenlo/analytics/AnalyticsSettingsManager.h"
#include "game/campaign/ChapterManager.h"
#include "game/campaign/UILevelManager.h"
#include "game/data/AssetReader.h"
#include "game/data/DataFolders.h"
#include "game/match/GameConfig.h"
#include "game/match/StateManager.h"
#include "game/progress/LocalStorage.h"
#include "game/progress/PlayerProfile.h"
#include "game/screens/PlayerCard.h"

namespace vexmoor::test {

LogCapture::LogCapture() {
    engine::Log::SetSink([this](engine::LogLevel level, std::string_view line) {
        if (level == engine::LogLevel::Error) errors_.emplace_back(line);
    });
}

LogCapture::~LogCapture() { engine::Log::SetSink({}); }

bool LogCapture::HasError(std::initializer_list<std::string_view> parts) const {
    for (const auto& line : errors_) {
        bool all = true;
        for (auto part : parts)
            all = all && line.find(part) != std::string::npos;
        if (all) return true;
    }
    return false;
}

std::string LogCapture::AllErrors() const {
    std::string out;
    for (const auto& line : errors_)
        out += line + "\n";
    return out;
}

DataFixture::DataFixture() {
    static std::atomic<int> counter{0};
    root_ = std::filesystem::temp_directory_path() /
            ("vexmoor-data-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(root_);
    for (const auto& dir : {dataDir(), assetsDir(), filesDir()})
        std::filesystem::create_directories(dir);
    DataFolders::Override(DataFolders{dataDir().string(), assetsDir().string(), filesDir().string()});
    RestartProcess();
}

DataFixture::~DataFixture() {
    RestartProcess();
    engine::AtomicFile::SetAfterTempWrittenHook({});
    AssetReader::SetFetcher({});
    DataFolders::Override(std::nullopt);
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
}

std::filesystem::path DataFixture::saveFile() const { return filesDir() / LocalStorage::kSaveFileName; }

void DataFixture::WriteFile(const std::filesystem::path& path, std::string_view text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

std::string DataFixture::ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void DataFixture::RestartProcess() {
    LocalStorage::ResetInstance();
    brenlo::analytics::AnalyticsManager::Shutdown();  // clients write what they hold, as at exit
    brenlo::MessageBroker::ResetInstance();
    GameConfig::Unload();
    StateManager::ResetToInitial();
    PlayerProfile::ResetProcessValues();
    if (auto levels = TankLevelManager::ExistingInstance()) levels->Clear();
    if (auto chapters = ChapterManager::ExistingInstance()) chapters->Clear();
    if (auto catalogue = UILevelManager::ExistingInstance()) catalogue->Clear();
    ChapterManager::ChapterStarted = false;
    PlayerCard::ResetNicknames();
    if (auto analytics = brenlo::analytics::AnalyticsSettingsManager::ExistingInstance()) analytics->Clear();
}

}  // namespace vexmoor::test
