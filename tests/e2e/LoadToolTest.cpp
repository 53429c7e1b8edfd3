// The load tool `vexmoor-rooms-load` against a real server process, through a relay that loses datagrams:
// its set-up must still bring every simulated client into its room.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/LossyProxy.h"
#include "support/RoomsFixture.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct LoadRun {
    int exitCode = -1;  // -1: still running at the deadline (then killed)
    std::string errors;
};

LoadRun RunLoadTool(const std::vector<std::string>& args, std::chrono::seconds deadline) {
    const fs::path errPath =
        fs::temp_directory_path() / ("vexmoor-load-test-" + std::to_string(::getpid()) + ".txt");
    std::vector<std::string> argStrings = {VEXMOOR_LOAD_PATH};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argStrings)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    pid_t pid = 0;
    LoadRun run;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << argv[0];
        return run;
    }
    const auto end = std::chrono::steady_clock::now() + deadline;
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            status = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (status != -1 && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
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
