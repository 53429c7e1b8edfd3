/*
 * Turns HOST:PORT text into an Endpoint, or nothing when a part is malformed, and tests a host's
 * spelling for loopback without any name lookup.
 */
#include "net/Endpoint.h"

#include <charconv>

namespace net {

std::optional<Endpoint> ParseEndpoint(std::string_view text) {
    const auto colon = text.rfind(':');
    if (colon == std::string_view::npos || colon == 0) return std::nullopt;
    const std::string_view host = text.substr(0, colon);
    const std::string_view port = text.substr(colon + 1);
    // Wider than the port, so that 65536 fails the range check below instead of wrapping to 0.
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
    if (ec != std::errc{} || end != port.data() + port.size() || port.empty() || value > 65535) {
        return std::nullopt;
    }
    return Endpoint{std::string(host), static_cast<std::uint16_t>(value)};
}

bool IsLoopback(const Endpoint& endpoint) {
    return endpoint.host == "localhost" || endpoint.host.starts_with("127.");
}

}  // namespace net
