// The room server on a thread of the game's own: when the configured address is on this machine and
// nothing serves it, two game instances on one machine can still play co-op with no set-up.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "net/Endpoint.h"
#include "rooms/RoomServer.h"

namespace rooms {

class EmbeddedServer {
public:
    // Starts a server on `address` when it is a loopback address that no one serves yet; otherwise
    // (another address, or the port already taken, most likely by a running server) returns null and
    // the game connects to whatever is there.
    static std::unique_ptr<EmbeddedServer> StartIfFree(const std::string& address,
                                                       ServerSettings settings = {});

    ~EmbeddedServer();  // stops and joins the thread
    EmbeddedServer(const EmbeddedServer&) = delete;
    EmbeddedServer& operator=(const EmbeddedServer&) = delete;

    net::Endpoint endpoint() const { return endpoint_; }

private:
    EmbeddedServer() = default;
    std::unique_ptr<RoomServer> server_;
    net::Endpoint endpoint_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace rooms
