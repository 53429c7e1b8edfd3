#pragma once
#include <atomic>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include <unistd.h>

#include "game/data/DataFolders.h"

namespace vexmoor::test {

// A fresh folder under the system's temporary folder (its data, files and, unless shipped assets are
// given, assets folders), which the data framework uses while the object lives; removed with it.
class ScratchDataFolders {
public:
    explicit ScratchDataFolders(std::string_view prefix, std::optional<std::filesystem::path> assets = {}) {
        static std::atomic<int> counter{0};
        root_ = std::filesystem::temp_directory_path() /
                (std::string(prefix) + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(root_);
        assets_ = assets.value_or(root_ / "assets");
        for (const auto& dir : {dataDir(), assets_, filesDir()})
            std::filesystem::create_directories(dir);
        DataFolders::Override(DataFolders{dataDir().string(), assets_.string(), filesDir().string()});
    }
    ~ScratchDataFolders() {
        DataFolders::Override(std::nullopt);
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    ScratchDataFolders(const ScratchDataFolders&) = delete;
    ScratchDataFolders& operator=(const ScratchDataFolders&) = delete;

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path dataDir() const { return root_ / "data"; }
    const std::filesystem::path& assetsDir() const { return assets_; }
    std::filesystem::path filesDir() const { return root_ / "files"; }

private:
    std::filesystem::path root_, assets_;
};

}  // namespace vexmoor::test
