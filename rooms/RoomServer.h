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

#include "net/Endpoint.h"
#include "net/Enet.h"
#include "net/Messages.h"
#include "rooms/LobbyFilter.h"
#include "rooms/RoomIndex.h"
#include "rooms/Settings.h"

namespace rooms {

class Directory;
struct Placement;

struct ServerStats {
    std::uint64_t messages = 0;     // read and handled
    std::uint64_t malformed = 0;    // unreadable, oversized, unknown or sent in the wrong direction
    std::uint64_t rateDropped = 0;  // over the client's rate
    std::uint64_t refused = 0;      // readable but not allowed (someone else's view, a bad field)
    std::uint64_t kicked = 0;       // clients disconnected by the server
    std::uint64_t redirected = 0;   // creates and joins sent on to another node
};

class RoomServer {
public:
    // With a directory the server is one node of a cluster (Directory.h); the directory must outlive it.
    explicit RoomServer(ServerSettings settings = {}, Directory* directory = nullptr);
    ~RoomServer();
    RoomServer(const RoomServer&) = delete;
    RoomServer& operator=(const RoomServer&) = delete;

    // Binds the address (port 0 picks a free one); false with a reason when it cannot.
    bool Listen(const net::Endpoint& endpoint, std::string& error);
    net::Endpoint BoundEndpoint() const;
    // Makes the server a node of the cluster the directory serves (null: a single node again); call it
    // before Run. The directory must outlive its use here.
    void AttachDirectory(Directory* directory);

    // Waits up to timeoutMs for traffic and handles everything that has arrived; returns the number of
    // events handled.
    std::size_t Poll(std::uint32_t timeoutMs);
    // Polls until `stop` is set, batching socket passes when busy.
    void Run(const std::atomic<bool>& stop);

    const ServerStats& stats() const { return stats_; }
    std::size_t clientCount() const { return clients_.size(); }
    std::size_t roomCount() const { return rooms_.size(); }
    // Clients in rooms: what maxClients bounds.
    std::size_t seatedCount() const { return seated_; }
    const RoomIndex& index() const { return index_; }

private:
    using Clock = std::chrono::steady_clock;
    struct Room;
    struct Client {
        ENetPeer* peer = nullptr;
        enet_uint32 address = 0;  // the peer's IPv4 address, as ENet holds it
        Clock::time_point connected;
        std::uint64_t id = 0;  // names the client to answers from the directory, which may outlive it
        bool waiting = false;  // a create or join waits for the directory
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
        FilterSlots slots;       // kept in step with `properties`
        bool published = false;  // the directory has heard of it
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
    void OnReceive(Client& client, ENetPacket& packet);
    bool TakeToken(Client& client);
    void Bad(Client& client);
    void Kick(Client& client, net::DisconnectCause cause, const std::string& why);
    void Fail(Client& client, std::uint8_t operation, net::ErrorCode code, const std::string& message);

    void Handle(Client& c, const net::Hello& m);
    void Handle(Client& c, const net::JoinLobby& m);
    void Handle(Client& c, const net::CreateRoom& m);
    void Handle(Client& c, const net::JoinRoom& m);
    void Handle(Client& c, const net::JoinRandomRoom& m);
    void Handle(Client& c, const net::FindRoom& m);
    void Handle(Client& c, const net::LeaveRoom& m);
    void Handle(Client& c, const net::SetPlayerProperties& m);
    void Handle(Client& c, const net::SetRoomProperties& m);
    void Handle(Client& c, const net::SetRoomFlags& m);
    void Handle(Client& c, net::RemoteCall m);
    void Handle(Client& c, net::Instantiate m);
    void Handle(Client& c, net::Destroy m);
    void Handle(Client& c, net::State m);
    void Handle(Client& c, const net::Ping& m);

    // A random join's or a search's filter; false (the failure sent) when it is refused.
    bool ReadFilter(Client& c, std::uint8_t operation, net::LobbyKind kind, const std::string& text,
                    std::optional<LobbyFilter>& filter);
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
    // Relays the message being handled to the room's members, with the sender stamped.
    void Relay(const Room& room, const net::Message& stamped, std::int32_t sender, const Client* except,
               std::uint8_t channel);

    // Matchmaking and the cluster (RoomServerCluster.cpp).
    Room& CreateHere(Client& client, const net::CreateRoom& m, const std::string& name);
    void CreateRoomIn(Client& client, const net::CreateRoom& m, std::string name);
    void JoinByToken(Client& client, const net::JoinRoom& m);
    void JoinElsewhere(Client& client, const net::JoinRoom& m);
    void JoinRandom(Client& client, const net::JoinRandomRoom& m, std::optional<LobbyFilter> filter,
                    std::vector<std::string> tried);
    void SendRedirect(Client& client, const Placement& placement, const std::string& room);
    // Marks the client as waiting on the directory and wraps what is to happen with the directory's
    // answer: `then(client, answer)` runs only for a client still connected and not yet in a room.
    template <class Then>
    auto OnDirectoryAnswer(Client& client, Then then);
    bool Full(Client& client, std::uint8_t operation);
    Client* FindClient(std::uint64_t id) const;
    std::uint64_t NextCreated();
    void Reindex(Room& room);
    void Unindex(const Room& room);

    ServerSettings settings_;
    Directory* directory_ = nullptr;
    ENetHost* host_ = nullptr;
    ENetPacket* received_ = nullptr;  // the packet being handled, relayed as it came where it can be
    std::unordered_map<ENetPeer*, std::unique_ptr<Client>> clients_;
    // Connections in the order they came, while they may not have said Hello; the connect id tells a
    // peer slot ENet has handed to someone else since.
    std::deque<std::pair<ENetPeer*, enet_uint32>> ungreeted_;
    std::unordered_map<enet_uint32, std::size_t> perAddress_;
    std::unordered_map<std::string, std::unique_ptr<Room>> rooms_;  // by application and room name
    std::uint64_t roomSequence_ = 0;
    std::uint64_t lastCreated_ = 0;
    std::uint64_t nextClientId_ = 0;
    std::unordered_map<std::uint64_t, Client*> byId_;
    std::size_t seated_ = 0;
    std::size_t booked_ = 0;  // the seats of all rooms here
    RoomIndex index_;
    std::size_t bufferedBytes_ = 0;  // in every room
    ServerStats stats_;
};

}  // namespace rooms
