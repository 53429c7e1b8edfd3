// HOST:PORT addresses of the room service.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace net {

struct Endpoint {
    std::string host;
    std::uint16_t port = 0;
    std::string ToString() const { return host + ":" + std::to_string(port); }
};

// "127.0.0.1:5055", "localhost:0". Port 0 asks the system for a free one when listening.
std::optional<Endpoint> ParseEndpoint(std::string_view text);

// True for addresses that only this machine can reach.
bool IsLoopback(const Endpoint& endpoint);

}  // namespace net
