#pragma once
#include <filesystem>
#include <optional>
#include <string_view>

#include "game/data/DataFolders.h"
#include "support/ScratchDir.h"

namespace vexmoor::test {

// A fresh folder under the system's temporary folder (its data, files and, unless shipped assets are
// given, assets folders), which the data framework uses while the object lives; removed with it.
class ScratchDataFolders {
public:
    explicit ScratchDataFolders(std::string_view prefix, std::optional<std::filesystem::path> assets = {})
        : root_(prefix) {
        assets_ = assets.value_or(root_ / "assets");
        for (const auto& dir : {dataDir(), assets_, filesDir()})
            std::filesystem::create_directories(dir);
        DataFolders::Override(DataFolders{dataDir().string(), assets_.string(), filesDir().string()});
    }
    ~ScratchDataFolders() { DataFolders::Override(std::nullopt); }
    ScratchDataFolders(const ScratchDataFolders&) = delete;
    ScratchDataFolders& operator=(const ScratchDataFolders&) = delete;

    const std::filesystem::path& root() const { return root_.path(); }
    std::filesystem::path dataDir() const { return root_ / "data"; }
    const std::filesystem::path& assetsDir() const { return assets_; }
    std::filesystem::path filesDir() const { return root_ / "files"; }

private:
    ScratchDir root_;
    std::filesystem::path assets_;
};

}  // namespace vexmoor::test
