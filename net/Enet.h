// The few ENet settings both ends share: start-up, buffers, throttle and sending a message.
#pragma once

#include <enet/enet.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "net/Endpoint.h"
#include "net/Messages.h"

namespace net {

// Starts ENet once per process; safe from any thread.
void EnsureEnet();

std::optional<ENetAddress> Resolve(const Endpoint& endpoint);

// Loopback under load drops unreliable packets with the system's default socket buffers.
inline constexpr int kSocketBufferBytes = 4 * 1024 * 1024;
void RaiseSocketBuffers(ENetHost* host);

// ENet's throttle drops unreliable packets when it sees round-trip jitter; the state stream is small
// and paced by the game, so the throttle stays off.
void DisableThrottle(ENetPeer* peer);

// ENet keeps one limit for both directions: the largest packet a host sends or reassembles.
void SetMaximumPacketSize(ENetHost* host, std::size_t bytes);

// The largest packet a datagram as received announces (a fragment announces its whole packet), read
// from ENet's command headers; 0 when it announces none or cannot be read that far.
std::size_t LargestAnnouncedPacket(std::span<const std::uint8_t> datagram);
// The peer slot a datagram is addressed to (ENET_PROTOCOL_MAXIMUM_PEER_ID for a connection attempt).
std::uint16_t DatagramPeerId(std::span<const std::uint8_t> datagram);

// Sends on the reliable channel unless the message is state.
void Send(ENetPeer* peer, const Message& message);
void SendBytes(ENetPeer* peer, const std::vector<std::uint8_t>& bytes, std::uint8_t channel);

}  // namespace net
