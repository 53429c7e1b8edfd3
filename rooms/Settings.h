// The server's limits, read from a JSON settings file; every key is optional and defaults to the values
// here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

#include "net/Codec.h"

namespace rooms {

struct ServerSettings {
    std::string region = "local";

    // Clients in rooms; joins past it are refused with ServerFull. About where one node's relay
    // latency turns (see the README); ENet's own limit is 4095 peers per host.
    std::size_t maxClients = 2000;
    // Connections from one address. Players behind one router share one; a load test on loopback
    // needs a settings file that raises it.
    std::size_t maxClientsPerAddress = 8;
    std::size_t maxPlayersPerRoom = 16;
    std::size_t maxMessageBytes = 8192;  // a larger packet is dropped unread
    std::size_t maxStringBytes = 1024;   // a string value
    std::size_t maxKeyBytes = 32;        // a property key, a room, lobby, method or template name
    std::size_t maxBytes = 4096;         // a byte-array value
    std::size_t maxItems = 64;           // entries of one table or array
    std::size_t maxDepth = 4;            // tables and arrays inside each other
    std::size_t maxProperties = 64;      // per player and per room, after merging a change
    std::size_t maxArgs = 16;            // arguments of a remote call
    std::size_t maxBufferedCalls = 512;  // per room, shared out equally among its seats
    // Bytes of buffered calls and objects kept for later joiners: per room (shared out among its seats
    // and its objects) and in all rooms together.
    std::size_t maxBufferedBytesPerRoom = 1 << 20;
    std::size_t maxBufferedBytes = std::size_t{256} << 20;

    double rateMessagesPerSecond = 200;   // token bucket: refill rate ...
    double rateBurst = 400;               // ... and size
    double overloadSeconds = 2;           // a client over its rate this long is disconnected
    std::size_t maxBadMessages = 16;      // unreadable messages tolerated ...
    double badMessageWindowSeconds = 10;  // ... within this window

    std::uint32_t peerTimeoutMs = 5000;   // a silent client is dropped after this long
    std::uint32_t helloTimeoutMs = 2000;  // a connection that has not said Hello by then is dropped
    std::uint32_t busyPassMicros = 250;   // under load, socket passes are batched at most this often

    net::DecodeLimits decodeLimits() const { return {maxStringBytes, maxBytes, maxItems, maxDepth}; }
};

// Reads a settings file; the error names the file and the key that is wrong.
std::variant<ServerSettings, std::string> LoadSettings(const std::string& path);

}  // namespace rooms
