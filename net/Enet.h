// The few ENet settings both ends share: start-up, buffers, throttle and sending a message.
#pragma once

#include <enet/enet.h>

#include <optional>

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

// Sends on the reliable channel unless the message is state.
void Send(ENetPeer* peer, const Message& message);
void SendBytes(ENetPeer* peer, const std::vector<std::uint8_t>& bytes, std::uint8_t channel);

}  // namespace net
