// A program a test starts as a process of its own (the game, the room server, the load tool, Redis):
// its arguments, where its standard output and error go, reading what it prints, and its end.
#pragma once

#include <chrono>
#include <csignal>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace vexmoor::test {

class ChildProcess {
public:
    // Where its standard output goes: nowhere, or to the test (ReadLine).
    enum class Output { Discard, Pipe };

    // Starts `args[0]` with the rest as its arguments; throws std::runtime_error when it cannot start.
    // Standard error goes to `errorPath` (truncated), or where the test's own goes when that is empty;
    // `environment` (NAME=value) comes before the test's own, so its entries win.
    explicit ChildProcess(std::vector<std::string> args, Output output = Output::Discard,
                          const std::string& errorPath = {}, std::vector<std::string> environment = {});
    ~ChildProcess();  // one still running is killed and reaped
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }
    bool running() const { return pid_ > 0; }

    // The next line of its standard output, without the newline; nothing once the output has ended.
    std::optional<std::string> ReadLine();

    // Waits for it to end: its exit code, or -1 when a signal ended it.
    int Wait();
    // The same, but kills it once `deadline` has passed: then nothing.
    std::optional<int> WaitAtMost(std::chrono::milliseconds deadline);
    // Sends `signal` (SIGKILL: as a crash) and reaps it; nothing when it has already ended.
    void Stop(int signal = SIGKILL);

private:
    pid_t pid_ = -1;
    FILE* output_ = nullptr;
};

}  // namespace vexmoor::test
