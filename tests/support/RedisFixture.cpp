/*
 * Runs a redis-server child process and talks to it through hiredis. The constructor picks a port
 * once, and Start() launches the server there and repeats PING until it answers, so a constructed
 * object is ready for commands. Stop() drops the process but keeps the port, which lets a later
 * Start() bring the server back at the same url(). Query() opens a connection of its own for each
 * command, so it works across restarts.
 */
#include "support/RedisFixture.h"

#include <hiredis/hiredis.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace roomstest {

namespace {

// Binding to port 0 makes the system choose a free port. The socket is closed again so that
// redis-server can bind that port itself.
std::uint16_t FreeTcpPort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(s);
    return ntohs(a.sin_port);
}

// Arrays are flattened by recursion with a newline after each element, the last included: the
// string a and the integer 3 become a, newline, 3, newline. Nil and error replies fall to the
// default and give empty text.
std::string ReplyText(const redisReply* r) {
    switch (r->type) {
        case REDIS_REPLY_STRING:
        case REDIS_REPLY_STATUS:
            // Built from the length, so zero bytes inside a value survive.
            return {r->str, r->len};
        case REDIS_REPLY_INTEGER:
            return std::to_string(r->integer);
        case REDIS_REPLY_ARRAY: {
            std::string text;
            for (std::size_t i = 0; i < r->elements; ++i)
                text += ReplyText(r->element[i]) + "\n";
            return text;
        }
        default:
            return {};
    }
}

}  // namespace

std::optional<std::string> RedisProcess::Find() {
    const char* path = std::getenv("PATH");
    std::string dirs = path != nullptr ? path : "/usr/bin:/usr/sbin";
    // Added even when PATH is set, because an ordinary user's PATH often lacks the sbin folder.
    // Folders in PATH are still tried first.
    dirs += ":/usr/bin:/usr/sbin";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        // The last folder has no colon after it, so the end is capped at the string's size. With
        // PATH "/a" the string has 21 characters: the first folder spans 0 to 2, the last ends at
        // 21, and start becomes 22, which ends the loop.
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::filesystem::path candidate =
            std::filesystem::path(dirs.substr(start, end - start)) / "redis-server";
        if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
        start = end + 1;
    }
    return std::nullopt;
}

RedisProcess::RedisProcess() : port_(FreeTcpPort()) {
    // A query racing a Redis that a test just stopped must fail, not end the test binary.
    std::signal(SIGPIPE, SIG_IGN);
    Start();
}

RedisProcess::~RedisProcess() { Stop(); }

void RedisProcess::Start() {
    const auto path = Find();
    if (!path) throw std::runtime_error("redis-server is not installed");
    // Its start-up notes would only clutter the test's output.
    process_ = std::make_unique<vexmoor::test::ChildProcess>(
        std::vector<std::string>{*path, "--port", std::to_string(port_), "--bind", "127.0.0.1", "--save", "",
                                 "--appendonly", "no", "--loglevel", "warning"});
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
        // Until the server accepts connections Query() returns empty text, which counts as not
        // ready and leads to another try.
        if (Query({"PING"}) == "PONG") return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    throw std::runtime_error("redis-server did not come up on port " + std::to_string(port_));
}

void RedisProcess::Stop() { process_.reset(); }

// Since the connection closes after one command, state tied to it, such as a selected database or
// an open MULTI, does not reach the next call.
std::string RedisProcess::Query(const std::vector<std::string>& argv) const {
    const timeval timeout{1, 0};
    redisContext* c = redisConnectWithTimeout("127.0.0.1", port_, timeout);
    if (c == nullptr || c->err != 0) {
        // hiredis reports a failed connection through a context that still has to be freed.
        if (c != nullptr) redisFree(c);
        return {};
    }
    // These point into argv's strings, which outlive the call. Passing lengths lets arguments hold
    // spaces or zero bytes.
    std::vector<const char*> args;
    std::vector<std::size_t> lengths;
    for (const auto& a : argv) {
        args.push_back(a.data());
        lengths.push_back(a.size());
    }
    auto* r = static_cast<redisReply*>(
        redisCommandArgv(c, static_cast<int>(args.size()), args.data(), lengths.data()));
    // A null reply means the connection failed during the command. The text is copied out before
    // the reply is freed.
    std::string text = r != nullptr ? ReplyText(r) : std::string();
    if (r != nullptr) freeReplyObject(r);
    redisFree(c);
    return text;
}

}  // namespace roomstest
