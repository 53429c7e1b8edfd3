// Every message of the room service, in one table: name, wire id, direction and fields in wire order.
// The structs, the encoder and the strict decoder are all generated from it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "net/Codec.h"
#include "net/Protocol.h"
#include "net/Value.h"

namespace net {

// One room member as the server describes it on joining.
struct PlayerInfo {
    std::int32_t number = 0;
    Table properties;
    bool operator==(const PlayerInfo&) const = default;
};

using String = std::string;
using StringList = std::vector<std::string>;
using PlayerList = std::vector<PlayerInfo>;

enum class Direction : std::uint8_t { ToServer, ToClient };

// Fields named `sender` are stamped by the server on every relayed event; whatever a client puts there
// is overwritten.
#define VEXMOOR_ROOM_MESSAGES(M, F)                                                                          \
    M(Hello, 1, ToServer, F(std::uint32_t, protocol) F(String, appId) F(String, gameVersion))                \
    M(Welcome, 2, ToClient, F(std::uint32_t, protocol) F(String, region))                                    \
    M(JoinLobby, 3, ToServer, F(String, lobby) F(LobbyKind, kind))                                           \
    M(LobbyJoined, 4, ToClient, F(String, lobby) F(LobbyKind, kind))                                         \
    M(CreateRoom, 5, ToServer,                                                                               \
      F(String, name) F(std::uint8_t, maxPlayers) F(bool, isOpen) F(bool, isVisible) F(Table, properties)    \
          F(StringList, lobbyProperties) F(String, lobby) F(LobbyKind, lobbyKind) F(Table, playerProperties) \
              F(String, token))                                                                              \
    M(JoinRoom, 6, ToServer, F(String, name) F(Table, playerProperties) F(String, token))                    \
    M(JoinRandomRoom, 7, ToServer,                                                                           \
      F(String, lobby) F(LobbyKind, lobbyKind) F(String, filter) F(std::uint8_t, maxPlayers)                 \
          F(Table, playerProperties))                                                                        \
    M(RoomJoined, 8, ToClient,                                                                               \
      F(String, name) F(std::int32_t, you) F(std::int32_t, master) F(std::uint8_t, maxPlayers)               \
          F(bool, isOpen) F(bool, isVisible) F(Table, properties) F(PlayerList, players))                    \
    M(OperationFailed, 9, ToClient, F(std::uint8_t, operation) F(ErrorCode, code) F(String, message))        \
    M(LeaveRoom, 10, ToServer, )                                                                             \
    M(RoomLeft, 11, ToClient, F(String, name))                                                               \
    M(PlayerEntered, 12, ToClient, F(std::int32_t, number) F(Table, properties))                             \
    M(PlayerLeft, 13, ToClient, F(std::int32_t, number))                                                     \
    M(MasterSwitched, 14, ToClient, F(std::int32_t, master))                                                 \
    M(SetPlayerProperties, 15, ToServer, F(std::int32_t, target) F(Table, changes))                          \
    M(PlayerPropertiesChanged, 16, ToClient,                                                                 \
      F(std::int32_t, sender) F(std::int32_t, target) F(Table, changes))                                     \
    M(SetRoomProperties, 17, ToServer, F(Table, changes))                                                    \
    M(RoomPropertiesChanged, 18, ToClient, F(std::int32_t, sender) F(Table, changes))                        \
    M(RemoteCall, 19, ToServer,                                                                              \
      F(std::int32_t, sender) F(std::int32_t, view) F(String, method) F(CallTarget, target) F(Array, args))  \
    M(Instantiate, 20, ToServer,                                                                             \
      F(std::int32_t, sender) F(std::int32_t, view) F(String, prefab) F(Vec3, position) F(Quat, rotation))   \
    M(Destroy, 21, ToServer, F(std::int32_t, sender) F(std::int32_t, view))                                  \
    M(State, 22, ToServer, F(std::int32_t, sender) F(std::int32_t, view) F(Array, values))                   \
    M(Ping, 23, ToServer, F(std::uint64_t, clientTime))                                                      \
    M(Pong, 24, ToClient, F(std::uint64_t, clientTime))                                                      \
    M(Goodbye, 25, ToClient, F(DisconnectCause, cause) F(String, message))                                   \
    M(SetRoomFlags, 26, ToServer, F(bool, isOpen) F(bool, isVisible))                                        \
    M(RoomFlagsChanged, 27, ToClient, F(std::int32_t, sender) F(bool, isOpen) F(bool, isVisible))            \
    M(Redirect, 28, ToClient, F(String, address) F(String, room) F(String, token))                           \
    M(FindRoom, 29, ToServer,                                                                                \
      F(String, lobby) F(LobbyKind, lobbyKind) F(String, filter) F(std::uint8_t, maxPlayers))                \
    M(RoomFound, 30, ToClient, F(String, name))

// A node of a cluster answers a create or join whose room lives (or is placed) on another node with
// Redirect: the client connects to `address` and repeats the operation for `room` with `token`, a
// single-use reservation that node checks. A token on a create or join that no node handed out is
// refused.
//
// RemoteCall, Instantiate, Destroy and State travel both ways: a client sends them to the server, which
// relays them, stamped, to the room's members. Their direction above is the one the server accepts.
// Their `sender` is the first field, so the server stamps it into the bytes it received.

#define VEXMOOR_FIELD_DECLARE(type, name) type name{};
#define VEXMOOR_MESSAGE_DECLARE(name, id, dir, fields)          \
    struct name {                                               \
        static constexpr std::uint8_t kId = id;                 \
        static constexpr Direction kDirection = Direction::dir; \
        static constexpr const char* kName = #name;             \
        fields bool operator==(const name&) const = default;    \
    };
VEXMOOR_ROOM_MESSAGES(VEXMOOR_MESSAGE_DECLARE, VEXMOOR_FIELD_DECLARE)
#undef VEXMOOR_MESSAGE_DECLARE
#undef VEXMOOR_FIELD_DECLARE

#define VEXMOOR_MESSAGE_ALTERNATIVE(name, id, dir, fields) , name
using Message = std::variant<std::monostate VEXMOOR_ROOM_MESSAGES(VEXMOOR_MESSAGE_ALTERNATIVE, )>;
#undef VEXMOOR_MESSAGE_ALTERNATIVE

std::vector<std::uint8_t> Encode(const Message& message);
void EncodeInto(Writer& writer, const Message& message);

struct Decoded {
    Message message;  // std::monostate when the input was refused
    DecodeError error = DecodeError::None;
};
Decoded Decode(std::span<const std::uint8_t> bytes, const DecodeLimits& limits = {});

// Writes `sender` into the encoded bytes of a RemoteCall, Instantiate, Destroy or State, whose first
// field it is.
void StampSender(std::span<std::uint8_t> bytes, std::int32_t sender);

const char* MessageName(const Message& message);
std::uint8_t MessageId(const Message& message);

}  // namespace net
