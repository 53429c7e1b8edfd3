// The game's side of the room service. Nothing happens behind the caller's back: the frame loop calls
// Service(), which reads the network and delivers every callback on that thread. Only while the app is
// paused does a thread of the client's own keep the connection alive (and queue what arrives), so a
// short trip to the background does not drop the game.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <enet/enet.h>

#include "net/Messages.h"

namespace net {

struct RoomClientSettings {
    std::string address = kDefaultAddress;
    std::string appId = "vexmoor";
    std::string gameVersion;
    std::uint32_t connectTimeoutMs = 5000;
    std::uint32_t serverTimeoutMs = 8000;  // a lost server is reported within this, well inside 10 s
    double backgroundTimeoutSeconds = 60;  // a longer pause disconnects, as mobile players expect
    std::uint32_t pingIntervalMs = 1000;
    // The largest packet the client sends or reassembles. Above a server's own message limit, because a
    // room's whole state arrives in one message when the client joins.
    std::size_t maxMessageBytes = 1 << 20;
};

enum class ClientState { Disconnected, Connecting, ConnectedToMaster, InLobby, Joining, InRoom, Leaving };

struct RoomPlayer {
    std::int32_t number = 0;
    Table properties;
};

struct RoomOptions {
    std::string name;             // empty: the server chooses one
    std::uint8_t maxPlayers = 0;  // 0: the server's limit
    bool isOpen = true;
    bool isVisible = true;
    Table properties;
    StringList lobbyProperties;  // the properties the lobby's filter sees
    std::string lobby;
    LobbyKind lobbyKind = LobbyKind::Default;
};

// Every method has an empty default, so a listener overrides only what it handles.
class RoomListener {
public:
    virtual ~RoomListener() = default;
    virtual void OnConnectedToMaster() {}
    virtual void OnJoinedLobby() {}
    virtual void OnJoinRandomFailed(ErrorCode, const std::string&) {}
    virtual void OnJoinRoomFailed(ErrorCode, const std::string&) {}
    virtual void OnCreateRoomFailed(ErrorCode, const std::string&) {}
    virtual void OnOperationFailed(std::uint8_t /*messageId*/, ErrorCode, const std::string&) {}
    virtual void OnJoinedRoom() {}
    virtual void OnLeftRoom() {}
    virtual void OnRoomFound(const std::string& /*name*/) {}
    virtual void OnPlayerEntered(const RoomPlayer&) {}
    virtual void OnPlayerLeft(const RoomPlayer&) {}
    virtual void OnMasterSwitched(const RoomPlayer&) {}
    virtual void OnPlayerPropertiesChanged(const RoomPlayer& /*target*/, const Table& /*changes*/) {}
    virtual void OnRoomPropertiesChanged(const Table&) {}
    virtual void OnRemoteCall(const RemoteCall&) {}
    virtual void OnInstantiate(const Instantiate&) {}
    virtual void OnDestroy(const Destroy&) {}
    virtual void OnState(const State&) {}
    virtual void OnDisconnected(DisconnectCause) {}
};

// Messages and payload bytes (before transport headers) since the client was made.
struct TrafficCount {
    std::uint64_t messages = 0, bytes = 0;
};

class RoomClient {
public:
    explicit RoomClient(RoomClientSettings settings);
    // A connected client tells the server it goes (waiting up to half a second for the answer), so its
    // seat in a room is free at once.
    ~RoomClient();
    RoomClient(const RoomClient&) = delete;
    RoomClient& operator=(const RoomClient&) = delete;

    // Listeners are not owned; remove one before it is destroyed.
    void AddListener(RoomListener* listener);
    void RemoveListener(RoomListener* listener);

    // Starts connecting unless already connected; the outcome arrives as OnConnectedToMaster or
    // OnDisconnected(ConnectFailed).
    void Connect();
    void Disconnect();
    void JoinLobby(const std::string& lobby = "", LobbyKind kind = LobbyKind::Default);
    void CreateRoom(const RoomOptions& options);
    void JoinRoom(const std::string& name);
    void JoinRandomRoom(const std::string& lobby, LobbyKind kind, const std::string& filter,
                        std::uint8_t maxPlayers);
    void LeaveRoom();
    // Looks for a room a random join would take, without joining: the answer is OnRoomFound or
    // OnOperationFailed(FindRoom::kId, NoMatch). Asked from inside a room, only rooms made before it count.
    void FindRoom(const std::string& lobby, LobbyKind kind, const std::string& filter,
                  std::uint8_t maxPlayers);

    // Changes this client's copy at once; every member, this one included, hears of it from the server.
    void SetPlayerProperties(std::int32_t player, const Table& changes);
    void SetLocalPlayerProperties(const Table& changes) { SetPlayerProperties(localNumber_, changes); }
    void SetRoomProperties(const Table& changes);
    // Master only: a closed room takes no one new; a hidden one is left out of random joins.
    void SetRoomFlags(bool isOpen, bool isVisible);
    bool isOpen() const { return isOpen_; }
    bool isVisible() const { return isVisible_; }
    // This client's copy of the room's properties, which the game may also use for entries of its own.
    Table& roomProperties() { return roomProperties_; }

    // Calls to AllBuffered run this client's own handler when the server's copy comes back, so every
    // member sees the calls in the same order.
    void RemoteCall(std::int32_t view, const std::string& method, CallTarget target, Array args = {});
    // A free view id in this player's range, or (master only) in the room's.
    std::int32_t AllocateViewId();
    std::int32_t AllocateRoomViewId();
    // Tells the others; the caller creates its own copy.
    void Instantiate(std::int32_t view, const std::string& prefab, Vec3 position, Quat rotation);
    void Destroy(std::int32_t view);
    void SendState(std::int32_t view, Array values);

    // The engine calls this when the app goes to or comes back from the background.
    void OnApplicationPause(bool paused);
    // Reads the network and delivers callbacks; the frame loop calls it once a frame.
    void Service();

    ClientState state() const { return state_; }
    bool IsConnected() const {
        return state_ != ClientState::Disconnected && state_ != ClientState::Connecting;
    }
    bool InRoom() const { return state_ == ClientState::InRoom; }
    const std::string& region() const { return region_; }
    int ping() const;  // milliseconds
    std::int32_t localNumber() const { return localNumber_; }
    std::int32_t masterNumber() const { return masterNumber_; }
    bool IsMaster() const { return InRoom() && localNumber_ == masterNumber_; }
    const std::string& roomName() const { return roomName_; }
    // Room members in player-number order.
    const std::vector<RoomPlayer>& players() const { return players_; }
    const RoomPlayer* FindPlayer(std::int32_t number) const;
    // This client's properties; outside a room they are kept and brought into the next one.
    const Table& localProperties() const { return localProperties_; }
    // What this client sent after the handshake (operations, calls, state) and everything it received.
    TrafficCount sent() const { return {sent_.messages.load(), sent_.bytes.load()}; }
    TrafficCount received() const { return {received_.messages.load(), received_.bytes.load()}; }

private:
    using Clock = std::chrono::steady_clock;
    struct Incoming {
        enum class Kind { Connected, Disconnected, Message } kind = Kind::Message;
        DisconnectCause cause = DisconnectCause::None;
        Message message;
    };

    void Pump();  // reads ENet into incoming_; caller holds mutex_
    void Deliver(Incoming& item);
    void DeliverMessage(Message& message);
    void SendLocked(const Message& message);
    void Drop(DisconnectCause cause);  // caller holds mutex_
    void SayGoodbye();                 // caller holds mutex_
    void KeepAlive();
    template <class F>
    void Each(F&& f);
    RoomPlayer* Find(std::int32_t number);
    void ResetRoom();
    // Follows a node's Redirect: connects to the node that holds the room and repeats the create or
    // join there with its token. Caller holds mutex_.
    void FollowRedirect(const Redirect& redirect);
    void RepeatOperation();

    RoomClientSettings settings_;
    std::vector<RoomListener*> listeners_;

    std::mutex mutex_;  // guards the ENet host and incoming_ against the keep-alive thread
    ENetHost* host_ = nullptr;
    ENetPeer* peer_ = nullptr;
    std::deque<Incoming> incoming_;
    bool disconnectRequested_ = false;
    bool transportUp_ = false;
    std::optional<DisconnectCause> goodbye_;
    Clock::time_point connectStarted_;
    Clock::time_point lastPing_;
    Clock::time_point lastHeard_;          // the last message or acknowledgement from the server
    enet_uint32 lastAcknowledgement_ = 0;  // ENet's time of it, as last seen

    struct Counters {
        std::atomic<std::uint64_t> messages{0}, bytes{0};
    };
    Counters sent_, received_;  // the keep-alive thread counts too

    std::thread keepAlive_;
    std::atomic<bool> paused_{false};
    Clock::time_point pausedAt_;

    ClientState state_ = ClientState::Disconnected;
    std::string region_;
    int pingMs_ = -1;
    std::string roomName_;
    std::int32_t localNumber_ = 0;
    std::int32_t masterNumber_ = 0;
    std::vector<RoomPlayer> players_;
    Table roomProperties_;
    bool isOpen_ = true, isVisible_ = true;
    Table localProperties_;
    std::string lobby_;
    LobbyKind lobbyKind_ = LobbyKind::Default;
    // The create or join under way, for repeating it on the node a Redirect names; the game hears of
    // one join whichever node it ends on.
    std::uint8_t operation_ = 0;
    net::CreateRoom create_;
    std::optional<Redirect> redirect_;
    int redirects_ = 0;
    std::int32_t nextViewIndex_ = 1;
    std::int32_t nextRoomViewIndex_ = kFirstRoomObjectIndex;
};

}  // namespace net
