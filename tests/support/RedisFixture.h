// A real `redis-server` for cluster tests, on a free loopback port, with nothing saved to disk. Tests
// skip (saying why) where Debian's redis-server is not installed.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/ChildProcess.h"

namespace roomstest {

class RedisProcess {
public:
    // The path of redis-server, if this machine has it.
    static std::optional<std::string> Find();

    RedisProcess();  // starts it; throws when it does not come up
    ~RedisProcess();
    std::string url() const { return "redis://127.0.0.1:" + std::to_string(port_); }
    std::uint16_t port() const { return port_; }
    void Stop();   // as an outage: the server goes away, and its data with it
    void Start();  // again on the same port, empty

    // One command's reply as text (integers in decimal, arrays one element per line); empty on error.
    std::string Query(const std::vector<std::string>& argv) const;

private:
    std::uint16_t port_ = 0;
    std::unique_ptr<vexmoor::test::ChildProcess> process_;
};

}  // namespace roomstest
