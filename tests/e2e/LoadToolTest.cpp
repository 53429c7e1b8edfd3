// The load tool `vexmoor-rooms-load` against a real server process, through a relay that loses datagrams:
// its set-up must still bring every simulated client into its room.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "support/ChildProcess.h"
#include "support/LossyProxy.h"
#include "support/RoomsFixture.h"

namespace {

namespace fs = std::filesystem;

struct LoadRun {
    int exitCode = -1;  // -1: still running at the deadline (then killed)
    std::string errors;
};

LoadRun RunLoadTool(const std::vector<std::string>& args, std::chrono::seconds deadline) {
    const fs::path errPath =
        fs::temp_directory_path() / ("vexmoor-load-test-" + std::to_string(::getpid()) + ".txt");
    std::vector<std::string> argv = {VEXMOOR_LOAD_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    vexmoor::test::ChildProcess tool(std::move(argv), vexmoor::test::ChildProcess::Output::Discard,
                                     errPath.string());
    LoadRun run;
    run.exitCode = tool.WaitAtMost(deadline).value_or(-1);
    std::ifstream err(errPath);
    run.errors.assign(std::istreambuf_iterator<char>(err), {});
    std::error_code ec;
    fs::remove(errPath, ec);
    return run;
}

TEST(LoadTool, AtOneFifthPacketLossItSetsUpEveryRoom) {
    // All the tool's clients come from loopback, past the server's default limit per address.
    roomstest::ServerProcess server(R"({"region": "load", "maxClientsPerAddress": 4095})");
    roomstest::LossyProxy proxy(server.address(), 0.2);
    const LoadRun run = RunLoadTool({"--server", proxy.address(), "--rooms", "10", "--seconds", "1"},
                                    std::chrono::seconds(90));
    EXPECT_NE(run.errors.find("20 of 20 clients in their rooms"), std::string::npos) << run.errors;
    EXPECT_EQ(run.exitCode, 0) << run.errors;
}

}  // namespace
