/*
 * Starts a program with posix_spawn, optionally pipes its standard output back to the test, and
 * reaps it. A positive pid_ means the child has not been reaped; Wait, WaitAtMost and Stop each
 * set it to -1 afterwards, so a later call can't wait on or signal a pid the system has given to
 * another process.
 */
#include "support/ChildProcess.h"

#include <cstdlib>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace vexmoor::test {

namespace {

// Builds the null-terminated array that posix_spawn expects. The pointers lead into the strings
// themselves, so the vector must outlive them and stay unchanged.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (auto& s : strings)
        pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

int ExitCodeOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

}  // namespace

ChildProcess::ChildProcess(std::vector<std::string> args, Output output, const std::string& errorPath,
                           std::vector<std::string> environment) {
    const bool pipeOutput = output == Output::Pipe;
    for (char** e = environ; *e != nullptr; ++e)
        environment.emplace_back(*e);  // the first of a name wins
    const std::vector<char*> argv = Pointers(args), envp = Pointers(environment);

    // Close-on-exec, so that a second child started meanwhile does not hold this one's output open.
    int out[2] = {-1, -1};
    if (pipeOutput && ::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicate made by dup2 does not inherit close-on-exec, so the child keeps its standard
    // output while both original pipe ends close.
    if (pipeOutput)
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (!errorPath.empty()) {
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorPath.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    // posix_spawn does not search PATH, so args[0] must be a path. It returns its error code
    // rather than setting errno.
    const int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its copy of the write end, or ReadLine would never see the end of the
    // output.
    if (pipeOutput) {
        ::close(out[1]);
        if (rc == 0)
            output_ = ::fdopen(out[0], "r");
        else
            ::close(out[0]);
    }
    if (rc != 0) {
        pid_ = -1;
        throw std::runtime_error("cannot start " + args[0]);
    }
}

ChildProcess::~ChildProcess() {
    Stop(SIGKILL);
    if (output_ != nullptr) std::fclose(output_);
}

// Blocks until a line or the end of output arrives. "ab\n" has n = 3 and yields "ab"; a last line
// without a newline is kept whole, and a blank line yields an empty string, not nullopt.
std::optional<std::string> ChildProcess::ReadLine() {
    if (output_ == nullptr) return std::nullopt;
    char* line = nullptr;
    std::size_t size = 0;
    const ssize_t n = ::getline(&line, &size, output_);
    std::optional<std::string> text;
    if (n > 0) text.emplace(line, static_cast<std::size_t>(line[n - 1] == '\n' ? n - 1 : n));
    std::free(line);
    return text;
}

int ChildProcess::Wait() {
    if (pid_ <= 0) return -1;
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return ExitCodeOf(status);
}

// Polls every 50 ms, so the kill can come slightly after the deadline. A child already reaped
// gives -1, while nullopt means only that time ran out.
std::optional<int> ChildProcess::WaitAtMost(std::chrono::milliseconds deadline) {
    if (pid_ <= 0) return -1;
    const auto end = std::chrono::steady_clock::now() + deadline;
    int status = 0;
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            Stop(SIGKILL);
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    pid_ = -1;
    return ExitCodeOf(status);
}

// Blocks until the child has ended, so a signal other than SIGKILL must be one that really ends
// it.
void ChildProcess::Stop(int signal) {
    if (pid_ <= 0) return;
    ::kill(pid_, signal);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

}  // namespace vexmoor::test
