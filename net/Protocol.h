// Constants both ends of the room service agree on: the protocol version, channels, codes and the
// rules of view ids.
#pragma once

#include <cstdint>

namespace net {

// Raised whenever a message's fields change; the server refuses a handshake of another version.
inline constexpr std::uint32_t kProtocolVersion = 2;

inline constexpr std::uint16_t kDefaultPort = 5055;
inline constexpr const char* kDefaultAddress = "127.0.0.1:5055";

// ENet channels: operations and remote calls travel reliable and ordered; the state stream unreliable
// and sequenced (a late packet is dropped, never delivered after a newer one).
inline constexpr std::uint8_t kReliableChannel = 0;
inline constexpr std::uint8_t kStateChannel = 1;
inline constexpr std::uint8_t kChannelCount = 2;

enum class LobbyKind : std::uint8_t { Default, SqlFilter, Count };

// Who a remote call reaches. Buffered calls stay with the room and reach members who join later.
enum class CallTarget : std::uint8_t { Others, OthersBuffered, AllBuffered, Count };

enum class ErrorCode : std::uint8_t {
    Ok,
    NoMatch,  // join random: no open room matches the filter
    RoomNotFound,
    RoomFull,
    RoomClosed,
    NameTaken,
    BadFilter,
    BadRequest,  // a field the server checks is out of its range
    NotInRoom,
    AlreadyInRoom,
    NotAllowed,    // the sender may not act on that view or player
    LimitReached,  // a size limit of the server's settings
    NotConnected,  // an operation before the handshake
    ServerFull,    // the node has as many clients in rooms as it may serve
    Count
};

// Why a connection ended; the server sends it as ENet's disconnect data, the client adds its own causes.
enum class DisconnectCause : std::uint32_t {
    None,
    ClientRequest,  // this client disconnected
    ServerShutdown,
    ProtocolMismatch,
    RateLimited,         // the client sent more than its rate for too long
    MalformedMessages,   // too many messages the server could not read
    ServerLost,          // no answer from the server within the timeout
    ConnectFailed,       // the server never answered the connection attempt
    BackgroundTimeout,   // the app stayed paused longer than the connection may idle in the background
    HelloTimeout,        // connected but never said Hello in time (or the server needed the slot first)
    TooManyConnections,  // the server's limit of connections from one address
    Count
};

const char* ToString(ErrorCode code);
const char* ToString(DisconnectCause cause);

// A view id is owner × kViewsPerOwner + index. Owner 0 is the room: indices below kFirstRoomObjectIndex
// are the views a scene declares (every member may call them, only the master streams or destroys
// them); from kFirstRoomObjectIndex on they are room objects that only the master instantiates and
// controls. Owner n > 0 is player number n, who alone controls views in its range.
inline constexpr std::int32_t kViewsPerOwner = 1000;
inline constexpr std::int32_t kFirstRoomObjectIndex = 500;

inline constexpr std::int32_t ViewOwner(std::int32_t view) { return view / kViewsPerOwner; }
inline constexpr std::int32_t ViewIndex(std::int32_t view) { return view % kViewsPerOwner; }
inline constexpr bool IsSceneView(std::int32_t view) {
    return view > 0 && ViewOwner(view) == 0 && ViewIndex(view) < kFirstRoomObjectIndex;
}

}  // namespace net
