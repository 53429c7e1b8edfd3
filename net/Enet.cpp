/*
 * Starts ENet, tunes its hosts and peers, reads raw datagrams and sends encoded messages. Resolve
 * starts the library itself, so an address can be looked up before a host exists. The two datagram
 * readers share one header decoding and work on bytes as they came off the socket, keeping no
 * state between calls. Outgoing messages are encoded in Send, which picks the channel, and
 * SendBytes derives the delivery flag from that channel.
 */
#include "net/Enet.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace net {

void EnsureEnet() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Shutdown is registered only after a successful start. A failed start still uses up the
        // once flag, so later calls do not try again.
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
    // The configure call sets how the throttle moves, not where it stands, so the present value is
    // set to full as well.
    peer->packetThrottle = ENET_PEER_PACKET_THROTTLE_SCALE;
}

void SetMaximumPacketSize(ENetHost* host, std::size_t bytes) { host->maximumPacketSize = bytes; }

namespace {

// The datagram's first field: the peer id with the header flags and session bits in its top bits.
std::uint16_t HeaderWord(std::span<const std::uint8_t> datagram) {
    enet_uint16 word = 0;
    // Copied because the bytes may not be aligned for a 16-bit read. Anything shorter than two
    // bytes yields 0, which DatagramPeerId reports as slot 0.
    if (datagram.size() >= sizeof word) std::memcpy(&word, datagram.data(), sizeof word);
    return ENET_NET_TO_HOST_16(word);
}

}  // namespace

std::uint16_t DatagramPeerId(std::span<const std::uint8_t> datagram) {
    return HeaderWord(datagram) &
           static_cast<std::uint16_t>(~(ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK));
}

std::size_t LargestAnnouncedPacket(std::span<const std::uint8_t> datagram) {
    const std::uint16_t flags = HeaderWord(datagram) & ENET_PROTOCOL_HEADER_FLAG_MASK;
    // Neither end compresses or checksums, so a compressed datagram is one ENet refuses anyway.
    if (datagram.size() < sizeof(enet_uint16) || (flags & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED) != 0)
        return 0;
    // Without a sent time the header is just the 2-byte first field, otherwise 4 bytes; the
    // commands start right after it.
    std::size_t at = (flags & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) != 0
                         ? sizeof(ENetProtocolHeader)
                         : offsetof(ENetProtocolHeader, sentTime);
    std::size_t largest = 0;
    while (at + sizeof(ENetProtocolCommandHeader) <= datagram.size()) {
        const std::uint8_t command = datagram[at] & ENET_PROTOCOL_COMMAND_MASK;
        if (command == ENET_PROTOCOL_COMMAND_NONE || command >= ENET_PROTOCOL_COMMAND_COUNT) break;
        const std::size_t size = enet_protocol_command_size(command);
        if (size == 0 || at + size > datagram.size()) break;
        ENetProtocol c{};
        std::memcpy(&c, datagram.data() + at, size);
        at += size;
        std::size_t data = 0, packet = 0;
        switch (command) {
            case ENET_PROTOCOL_COMMAND_SEND_RELIABLE:
                data = packet = ENET_NET_TO_HOST_16(c.sendReliable.dataLength);
                break;
            case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE:
                data = packet = ENET_NET_TO_HOST_16(c.sendUnreliable.dataLength);
                break;
            case ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED:
                data = packet = ENET_NET_TO_HOST_16(c.sendUnsequenced.dataLength);
                break;
            case ENET_PROTOCOL_COMMAND_SEND_FRAGMENT:
            case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE_FRAGMENT:
                // A fragment carrying 1000 bytes of a 50000-byte packet moves the cursor by 1000
                // but announces 50000.
                data = ENET_NET_TO_HOST_16(c.sendFragment.dataLength);
                packet = ENET_NET_TO_HOST_32(c.sendFragment.totalLength);
                break;
            default:
                break;
        }
        largest = std::max(largest, packet);
        // If the stated payload runs past the end, the loop condition stops the walk; the size
        // already counted stands.
        at += data;
    }
    return largest;
}

void SendBytes(ENetPeer* peer, const std::vector<std::uint8_t>& bytes, std::uint8_t channel) {
    const enet_uint32 flags = channel == kStateChannel ? 0 : ENET_PACKET_FLAG_RELIABLE;
    // ENet copies the bytes here, so the caller's buffer may go away at once.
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
