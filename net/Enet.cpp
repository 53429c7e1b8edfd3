#include "net/Enet.h"

#include <cstdlib>
#include <mutex>

namespace net {

void EnsureEnet() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (enet_initialize() == 0) std::atexit(enet_deinitialize);
    });
}

std::optional<ENetAddress> Resolve(const Endpoint& endpoint) {
    EnsureEnet();
    ENetAddress address{};
    if (enet_address_set_host(&address, endpoint.host.c_str()) != 0) return std::nullopt;
    address.port = endpoint.port;
    return address;
}

void RaiseSocketBuffers(ENetHost* host) {
    enet_socket_set_option(host->socket, ENET_SOCKOPT_RCVBUF, kSocketBufferBytes);
    enet_socket_set_option(host->socket, ENET_SOCKOPT_SNDBUF, kSocketBufferBytes);
}

void DisableThrottle(ENetPeer* peer) {
    // No acceleration and no deceleration: the throttle stays at its full initial value.
    enet_peer_throttle_configure(peer, ENET_PEER_PACKET_THROTTLE_INTERVAL, 0, 0);
    peer->packetThrottle = ENET_PEER_PACKET_THROTTLE_SCALE;
}

void SendBytes(ENetPeer* peer, const std::vector<std::uint8_t>& bytes, std::uint8_t channel) {
    const enet_uint32 flags = channel == kStateChannel ? 0 : ENET_PACKET_FLAG_RELIABLE;
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), flags);
    if (packet == nullptr) return;
    // ENet takes the packet on success; on failure it stays ours.
    if (enet_peer_send(peer, channel, packet) != 0) enet_packet_destroy(packet);
}

void Send(ENetPeer* peer, const Message& message) {
    const bool state = std::holds_alternative<State>(message);
    SendBytes(peer, Encode(message), state ? kStateChannel : kReliableChannel);
}

}  // namespace net
