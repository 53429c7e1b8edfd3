#include "support/DataFixture.h"

#include <atomic>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "game/ProcessState.h"
#include "game/data/DataFolders.h"
#include "game/progress/LocalStorage.h"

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
    ResetProcessState(Seams::Drop);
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

void DataFixture::RestartProcess() { ResetProcessState(); }

}  // namespace vexmoor::test
