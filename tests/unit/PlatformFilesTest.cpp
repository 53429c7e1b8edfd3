// Whole-file reads of the platform layer: only a regular file of a size that fits is read; a folder, a
// pipe or a device in its place gives "unreadable" at once instead of a huge allocation or a wait.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <sys/stat.h>

#include "engine/platform/LocalFile.h"
#include "engine/platform/sdl/SdlFiles.h"
#include "support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;

using Reader = std::function<std::optional<std::vector<std::uint8_t>>(const std::string&)>;

class PlatformFiles : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir_ / "folder");
        std::ofstream(dir_ / "file.txt", std::ios::binary) << "bytes";
        ASSERT_EQ(::mkfifo((dir_ / "pipe").c_str(), 0600), 0);
    }
    vexmoor::test::ScratchDir dir_{"vexmoor-files"};
};

TEST_F(PlatformFiles, OnlyARegularFileIsReadWhole) {
    const std::pair<const char*, Reader> readers[] = {{"SDL", engine::SdlReadFile},
                                                      {"local", engine::ReadLocalFile}};
    struct Case {
        std::string path;
        bool read;
        const char* problem;  // what the check says of it
    };
    const Case cases[] = {
        {(dir_ / "file.txt").string(), true, ""},
        {(dir_ / "missing").string(), false, ""},
        {(dir_ / "folder").string(), false, "is a directory, not a file"},
        {(dir_ / "pipe").string(), false, "is a pipe, not a file"},
        {"/dev/zero", false, "is a device, not a file"},
    };
    for (const auto& [name, read] : readers)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(name) + " " + c.path);
            const auto bytes = read(c.path);
            ASSERT_EQ(bytes.has_value(), c.read);
            if (c.read) {
                EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "bytes");
            }
            EXPECT_EQ(engine::CheckLocalFile(c.path).problem, c.problem);
        }
}

TEST_F(PlatformFiles, AFileLargerThanTheBoundIsRefusedBeforeItIsRead) {
    const fs::path big = dir_ / "big";
    std::ofstream(big, std::ios::binary).close();
    fs::resize_file(big, engine::kMaxWholeFileBytes + 1);  // sparse: costs no disk
    const engine::LocalFileCheck check = engine::CheckLocalFile(big.string());
    EXPECT_TRUE(check.exists);
    EXPECT_NE(check.problem.find("more than the"), std::string::npos) << check.problem;
    EXPECT_FALSE(engine::ReadLocalFile(big.string()));
    EXPECT_FALSE(engine::SdlReadFile(big.string()));
}

}  // namespace
