#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "support/ScratchDataFolders.h"

namespace vexmoor::test {

// Collects the engine's error lines while it lives, and keeps a copy of its warnings; other lines and the
// warnings go on to the sink it replaced (or standard error). Captures nest: the inner one sees the lines
// first.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& errors() const { return errors_; }
    const std::vector<std::string>& warnings() const { return warnings_; }
    // Whether an error line holds every one of the parts.
    bool HasError(std::initializer_list<std::string_view> parts) const;
    std::string AllErrors() const;

private:
    std::vector<std::string> errors_;
    std::vector<std::string> warnings_;
    engine::Log::Sink previous_;
};

// Fresh data, shipped-asset and private files folders for one test, used by the data framework while the
// fixture lives. The save store and the broker start empty, as in a new process.
class DataFixture {
public:
    DataFixture();
    ~DataFixture();
    DataFixture(const DataFixture&) = delete;
    DataFixture& operator=(const DataFixture&) = delete;

    const std::filesystem::path& root() const { return folders_.root(); }
    std::filesystem::path dataDir() const { return folders_.dataDir(); }
    std::filesystem::path assetsDir() const { return folders_.assetsDir(); }
    std::filesystem::path filesDir() const { return folders_.filesDir(); }
    std::filesystem::path saveFile() const;

    static void WriteFile(const std::filesystem::path& path, std::string_view text);
    static std::string ReadFile(const std::filesystem::path& path);
    void WriteData(const std::string& name, std::string_view text) { WriteFile(dataDir() / name, text); }
    void WriteAsset(const std::string& name, std::string_view text) { WriteFile(assetsDir() / name, text); }

    // A new process: the store forgets its memory and reads the save file again on next use; every other
    // piece of process-wide state starts over too. The folders stay.
    static void RestartProcess();

private:
    ScratchDataFolders folders_{"vexmoor-data"};
};

}  // namespace vexmoor::test
