/*
 * Captures log lines and manages scratch files for tests that use process-wide game state. Each
 * LogCapture installs itself as the log sink and hands back the previous one when it ends, so
 * nested captures must end in reverse order. DataFixture resets process state when it starts and
 * ends, both times while its folders exist.
 */
#include "support/DataFixture.h"

#include <fstream>
#include <sstream>

#include "game/ProcessState.h"
#include "game/progress/LocalStorage.h"

namespace vexmoor::test {

LogCapture::LogCapture() {
    previous_ = engine::Log::SetSink([this](engine::LogLevel level, std::string_view line) {
        // Errors stop here and are not passed on; warnings are both stored and forwarded.
        if (level == engine::LogLevel::Error) {
            errors_.emplace_back(line);
            return;
        }
        if (level == engine::LogLevel::Warning) warnings_.emplace_back(line);
        if (previous_)
            previous_(level, line);
        else
            engine::Log::Print(level, line);
    });
}

LogCapture::~LogCapture() { engine::Log::SetSink(std::move(previous_)); }

// The parts must all occur in one line, in any order; parts spread over two errors do not match.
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

DataFixture::DataFixture() { RestartProcess(); }

DataFixture::~DataFixture() { ResetProcessState(Seams::Drop); }

std::filesystem::path DataFixture::saveFile() const { return filesDir() / LocalStorage::kSaveFileName; }

void DataFixture::WriteFile(const std::filesystem::path& path, std::string_view text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string DataFixture::ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void DataFixture::RestartProcess() { ResetProcessState(); }

}  // namespace vexmoor::test
