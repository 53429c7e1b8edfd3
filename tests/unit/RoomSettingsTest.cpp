// The room server's settings file: every key optional, a value out of range or of the wrong kind stops
// the server with the file and the key named.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <variant>

#include <unistd.h>

#include "rooms/Settings.h"

namespace {

namespace fs = std::filesystem;

// The fixture owns one scratch file, and a test may call Load as often as it likes because a later
// call replaces the contents.
class RoomSettings : public ::testing::Test {
protected:
    // The temporary stream closes at the end of its statement, so the JSON is flushed to disk
    // before LoadSettings opens the file. Opening also truncates, so no text from an earlier call
    // is left behind. The result holds either the settings or the error text.
    std::variant<rooms::ServerSettings, std::string> Load(const std::string& json) {
        std::ofstream(path_) << json;
        return rooms::LoadSettings(path_.string());
    }
    // The error_code overload reports failure without throwing, which matters in a destructor.
    ~RoomSettings() override {
        std::error_code ec;
        fs::remove(path_, ec);
    }
    // The process id keeps test processes running side by side from overwriting each other's file.
    fs::path path_ =
        fs::temp_directory_path() / ("vexmoor-room-settings-" + std::to_string(::getpid()) + ".json");
};

TEST_F(RoomSettings, ConnectionAndBufferLimitsAreReadAndHeldToTheirRange) {
    const auto loaded = Load(R"({"helloTimeoutMs": 500, "maxClientsPerAddress": 2,
                                 "maxBufferedBytesPerRoom": 65536, "maxBufferedBytes": 1048576})");
    ASSERT_TRUE(std::holds_alternative<rooms::ServerSettings>(loaded)) << std::get<std::string>(loaded);
    const auto& s = std::get<rooms::ServerSettings>(loaded);
    EXPECT_EQ(s.helloTimeoutMs, 500u);
    EXPECT_EQ(s.maxClientsPerAddress, 2u);
    EXPECT_EQ(s.maxBufferedBytesPerRoom, 65536u);
    EXPECT_EQ(s.maxBufferedBytes, 1048576u);

    const rooms::ServerSettings defaults;
    EXPECT_LE(defaults.helloTimeoutMs, 3000u) << "a flood's connections must not sit long";
    EXPECT_GE(defaults.maxClientsPerAddress, 2u) << "two games on one machine both connect";

    // A fraction such as 2.5 counts as out of range, while a string such as "2s" is the wrong
    // kind.
    const struct {
        const char* json;
        const char* error;
    } refused[] = {
        {R"({"helloTimeoutMs": 50})", "helloTimeoutMs: out of range"},
        {R"({"helloTimeoutMs": "2s"})", "helloTimeoutMs: expected a number"},
        {R"({"maxClientsPerAddress": 0})", "maxClientsPerAddress: out of range"},
        {R"({"maxClientsPerAddress": 2.5})", "maxClientsPerAddress: out of range"},
        {R"({"maxBufferedBytesPerRoom": 10})", "maxBufferedBytesPerRoom: out of range"},
        {R"({"maxBufferedBytes": -1})", "maxBufferedBytes: out of range"},
        {R"({"maxHellos": 1})", "maxHellos: unknown key"},
    };
    // The whole message is compared, path first, as in "<path>: maxHellos: unknown key".
    for (const auto& c : refused) {
        const auto result = Load(c.json);
        ASSERT_TRUE(std::holds_alternative<std::string>(result)) << c.json;
        EXPECT_EQ(std::get<std::string>(result), path_.string() + ": " + c.error) << c.json;
    }
}

}  // namespace
