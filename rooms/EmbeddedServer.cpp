/*
 * Runs a RoomServer on a background thread for as long as the returned object lives: StartIfFree
 * binds the port on the caller's thread, then hands the server to Run, which the destructor ends
 * through stop_.
 */
#include "rooms/EmbeddedServer.h"

namespace rooms {

std::unique_ptr<EmbeddedServer> EmbeddedServer::StartIfFree(const std::string& address,
                                                            ServerSettings settings) {
    const auto endpoint = net::ParseEndpoint(address);
    if (!endpoint || !net::IsLoopback(*endpoint)) return nullptr;
    auto server = std::make_unique<RoomServer>(std::move(settings));
    std::string error;
    // Binding is the test: it fails exactly when something already holds the port.
    if (!server->Listen(*endpoint, error)) return nullptr;
    std::unique_ptr<EmbeddedServer> embedded(new EmbeddedServer());
    embedded->endpoint_ = server->BoundEndpoint();
    embedded->server_ = std::move(server);
    EmbeddedServer* self = embedded.get();
    embedded->thread_ = std::thread([self] { self->server_->Run(self->stop_); });
    return embedded;
}

EmbeddedServer::~EmbeddedServer() {
    stop_ = true;
    // Run notices the flag after its current pass; the join keeps server_ alive until then.
    if (thread_.joinable()) thread_.join();
}

}  // namespace rooms
