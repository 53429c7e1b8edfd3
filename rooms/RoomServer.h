// The room server: one ENet host, its clients, lobbies and rooms, on one thread. `vexmoor-rooms` runs it
// as a process; the game can run the same code on a thread of its own (EmbeddedServer.h).
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <enet/enet.h>

#include "net/Endpoint.h"
#include "net/Messages.h"
#include "rooms/Settings.h"

namespace rooms {

struct ServerStats {
    std::uint64_t messages = 0;     // read and handled
    std::uint64_t malformed = 0;    // unreadable, oversized, unknown or sent in the wrong direction
    std::uint64_t rateDropped = 0;  // over the client's rate
    std::uint64_t refused = 0;      // readable but not allowed (someone else's view, a bad field)
    std::uint64_t kicked = 0;       // clients disconnected by the server
};

class RoomServer {
public:
    explicit RoomServer(ServerSettings settings = {});
    ~RoomServer();
    RoomServer(const RoomServer&) = delete;
    RoomServer& operator=(const RoomServer&) = delete;

    // Binds the address (port 0 picks a free one); false with a reason when it cannot.
    bool Listen(const net::Endpoint& endpoint, std::string& error);
    net::Endpoint BoundEndpoint() const;

    // Waits up to timeoutMs for traffic and handles everything that has arrived; returns the number of
    // events handled.
    std::size_t Poll(std::uint32_t timeoutMs);
    // Polls until `stop` is set, batching socket passes when busy.
    void Run(const std::atomic<bool>& stop);

    const ServerStats& stats() const { return stats_; }
    std::size_t clientCount() const { return clients_.size(); }
    std::size_t roomCount() const { return rooms_.size(); }

private:
    using Clock = std::chrono::steady_clock;
    struct Room;
    struct Client {
        ENetPeer* peer = nullptr;
        enet_uint32 address = 0;  // the peer's IPv4 address, as ENet holds it
        Clock::time_point connected;
        bool welcomed = false;
        bool leaving = false;  // disconnected by the server; its messages are ignored
        std::string app;       // application id and game version: clients of different ones never meet
        std::string lobby;
        net::LobbyKind lobbyKind = net::LobbyKind::Default;
        Room* room = nullptr;
        std::int32_t number = 0;
        net::Table properties;
        double tokens = 0;
        Clock::time_point refilled;
        std::optional<Clock::time_point> overloadSince;
        std::deque<Clock::time_point> badTimes;
    };
    struct View {
        std::int32_t owner = 0;  // player number, 0 for room objects
    };
    // An event kept by the room for members who join later.
    struct Buffered {
        std::int32_t sender = 0;
        std::int32_t view = 0;
        bool instantiation = false;
        std::int32_t account = 0;  // whose share it counts against: the sender, or 0 for a room object
        std::vector<std::uint8_t> event;
    };
    // What one member (or, under 0, the room's objects) keeps buffered in a room.
    struct Share {
        std::size_t calls = 0;
        std::size_t bytes = 0;
    };
    struct Room {
        std::string key, name, app, lobby;
        net::LobbyKind lobbyKind = net::LobbyKind::Default;
        std::uint8_t maxPlayers = 0;
        bool isOpen = true, isVisible = true;
        net::Table properties;
        net::StringList lobbyProperties;
        std::uint64_t created = 0;
        std::int32_t nextNumber = 1;
        std::int32_t master = 0;
        std::vector<Client*> members;  // in player-number order
        std::map<std::int32_t, View> views;
        std::deque<Buffered> buffered;
        std::map<std::int32_t, Share> shares;  // by account
    };
    enum class Access { Call, Control };

    void OnConnect(ENetPeer* peer);
    void OnDisconnect(ENetPeer* peer);
    // Ends a connection at once; ENet reports nothing more of it.
    void Drop(ENetPeer* peer, net::DisconnectCause cause);
    Client* OldestUngreeted();
    void ExpireHellos(Clock::time_point now);
    void OnReceive(Client& client, const ENetPacket& packet);
    bool TakeToken(Client& client);
    void Bad(Client& client);
    void Kick(Client& client, net::DisconnectCause cause, const std::string& why);
    void Fail(Client& client, std::uint8_t operation, net::ErrorCode code, const std::string& message);

    void Handle(Client& c, const net::Hello& m);
    void Handle(Client& c, const net::JoinLobby& m);
    void Handle(Client& c, const net::CreateRoom& m);
    void Handle(Client& c, const net::JoinRoom& m);
    void Handle(Client& c, const net::JoinRandomRoom& m);
    void Handle(Client& c, const net::LeaveRoom& m);
    void Handle(Client& c, const net::SetPlayerProperties& m);
    void Handle(Client& c, const net::SetRoomProperties& m);
    void Handle(Client& c, const net::SetRoomFlags& m);
    void Handle(Client& c, net::RemoteCall m);
    void Handle(Client& c, net::Instantiate m);
    void Handle(Client& c, net::Destroy m);
    void Handle(Client& c, net::State m);
    void Handle(Client& c, const net::Ping& m);

    bool ValidName(const std::string& name) const;
    std::optional<net::ErrorCode> CheckChanges(const net::Table& current, const net::Table& changes) const;
    static bool IsLobbyProperty(const Room& room, const std::string& key);
    // Who may change whose player properties: each member its own, the master the others' seats.
    static bool MayWrite(const Room& room, const Client& writer, const Client& target,
                         const net::Table& changes);
    bool Allowed(const Room& room, const Client& client, std::int32_t view, Access access) const;
    // Why the room may not keep one more event of this account; nothing when it may.
    std::optional<std::string> BufferRefusal(const Room& room, std::int32_t account, bool call,
                                             std::size_t bytes) const;
    void Keep(Room& room, Buffered event);
    template <class Pred>
    void Unbuffer(Room& room, Pred gone);
    void Join(Client& client, Room& room, const net::Table& playerProperties);
    void Leave(Client& client);
    void SendTo(const std::vector<Client*>& members, const Client* except,
                const std::vector<std::uint8_t>& bytes, std::uint8_t channel);

    ServerSettings settings_;
    ENetHost* host_ = nullptr;
    std::unordered_map<ENetPeer*, std::unique_ptr<Client>> clients_;
    // Connections in the order they came, while they may not have said Hello; the connect id tells a
    // peer slot ENet has handed to someone else since.
    std::deque<std::pair<ENetPeer*, enet_uint32>> ungreeted_;
    std::unordered_map<enet_uint32, std::size_t> perAddress_;
    std::unordered_map<std::string, std::unique_ptr<Room>> rooms_;  // by application and room name
    std::uint64_t roomSequence_ = 0;
    std::size_t bufferedBytes_ = 0;  // in every room
    ServerStats stats_;
};

}  // namespace rooms
