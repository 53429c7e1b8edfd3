/*
 * Runs one client's connection to the room service over ENet and keeps its copy of the room it is
 * in. Sending methods encode a message and hand it to ENet at once; incoming traffic goes from
 * Pump into the queue incoming_, and Service then takes each item out and delivers it to the
 * listeners. Pump may also run on the keep-alive thread while the app is paused, so it touches
 * only the connection and the queue under mutex_, never the room's state. Session and room state
 * changes during delivery or in the caller's own requests, and callbacks run with mutex_ released
 * because handlers may call methods that lock it. When a node redirects a create or join, the
 * client reconnects quietly and repeats the operation there.
 */
#include "net/RoomClient.h"

#include <algorithm>

#include "net/Enet.h"

namespace net {

namespace {
// The paused thread sleeps this long between pumps with mutex_ released. It also roughly bounds
// how long resuming waits for that thread to end.
constexpr std::chrono::milliseconds kKeepAlivePeriod{20};
// How long a client being destroyed waits for the server to acknowledge its disconnect.
constexpr std::chrono::milliseconds kGoodbyeWait{500};
// The longest one service call may block during the goodbye, so the wait overshoots its deadline
// by no more than about this.
constexpr enet_uint32 kGoodbyePollMs = 5;
// Nodes send a client on at most this often for one join; past it the join fails rather than loop.
constexpr int kMaxRedirects = 3;

// Steady clock, so setting the wall clock cannot distort a ping. The value means something only to
// this client, which subtracts it when the Pong brings it back.
std::uint64_t NowMicros() {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}
}  // namespace

// Opens no socket; the ENet host is created by Connect.
RoomClient::RoomClient(RoomClientSettings settings) : settings_(std::move(settings)) { EnsureEnet(); }

// Resuming comes first because it joins the keep-alive thread. That thread locks mutex_ on each
// round, so joining it after taking the lock could deadlock.
RoomClient::~RoomClient() {
    OnApplicationPause(false);
    std::lock_guard lock(mutex_);
    if (host_ == nullptr) return;
    if (peer_ != nullptr) {
        // Only an established connection has a server to acknowledge the goodbye; an attempt still
        // under way is cut off without waiting.
        if (transportUp_)
            SayGoodbye();
        else
            enet_peer_disconnect_now(peer_, 0);
    }
    enet_host_destroy(host_);
}

void RoomClient::SayGoodbye() {
    // A requested disconnect only sits in ENet's queue until the host is serviced: send it and wait a
    // moment for the server's acknowledgement, so it frees this client's seat now instead of timing it out.
    if (!disconnectRequested_) {
        // A disconnect already requested through Disconnect is not queued again, only waited for.
        disconnectRequested_ = true;
        enet_peer_disconnect(peer_, static_cast<enet_uint32>(DisconnectCause::ClientRequest));
    }
    const auto until = Clock::now() + kGoodbyeWait;
    ENetEvent event;
    while (peer_ != nullptr && Clock::now() < until) {
        const int got = enet_host_service(host_, &event, kGoodbyePollMs);
        if (got < 0) break;
        if (got == 0) continue;
        // ENet hands ownership of a received packet to the receiver, so even messages nobody will
        // read must be destroyed.
        if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
        if (event.type == ENET_EVENT_TYPE_DISCONNECT) peer_ = nullptr;  // ENet has reset it
    }
    // Reached when the wait ran out or servicing failed. The reset frees the peer locally and
    // tells the server nothing.
    if (peer_ != nullptr) enet_peer_reset(peer_);
    peer_ = nullptr;
}

// Adding the same listener twice has no effect, so it hears each event once. The list is not
// guarded by mutex_: change it on the thread that runs Service.
void RoomClient::AddListener(RoomListener* listener) {
    if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}
void RoomClient::RemoveListener(RoomListener* listener) { std::erase(listeners_, listener); }

template <class F>
void RoomClient::Each(F&& f) {
    // A copy: a handler may add or remove listeners.
    const auto listeners = listeners_;
    // The check against the live list skips a listener that an earlier handler removed, and
    // perhaps destroyed, during this same event. One added meanwhile hears only later events.
    for (RoomListener* l : listeners) {
        if (std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end()) f(*l);
    }
}

// Each step runs only if the one before it succeeded, so a null peer_ at the end covers a bad
// address, a failed lookup and a failed host alike. After a Drop, state_ changes only when the
// queued item is delivered, so a Connect before that does nothing.
void RoomClient::Connect() {
    std::lock_guard lock(mutex_);
    if (state_ != ClientState::Disconnected || host_ != nullptr) return;
    const auto endpoint = ParseEndpoint(settings_.address);
    const auto address = endpoint ? Resolve(*endpoint) : std::nullopt;
    // No bind address and a single peer make this a pure client host; the zeros leave bandwidth
    // unlimited.
    if (address) host_ = enet_host_create(nullptr, 1, kChannelCount, 0, 0);
    if (host_ != nullptr) SetMaximumPacketSize(host_, settings_.maxMessageBytes);
    if (host_ != nullptr) peer_ = enet_host_connect(host_, &*address, kChannelCount, kProtocolVersion);
    if (peer_ == nullptr) {
        if (host_ != nullptr) enet_host_destroy(host_);
        host_ = nullptr;
        // Queued rather than reported here, so the callback comes from Service like all the
        // others. state_ is still Disconnected, which is why Deliver lets ConnectFailed through in
        // that state.
        incoming_.push_back({Incoming::Kind::Disconnected, DisconnectCause::ConnectFailed, {}});
        return;
    }
    RaiseSocketBuffers(host_);
    // The first 0 keeps ENet's default resend limit. Equal minimum and maximum make elapsed time
    // alone decide, 8000 ms by default.
    enet_peer_timeout(peer_, 0, settings_.serverTimeoutMs, settings_.serverTimeoutMs);
    // These belong to one connection; left over from the last one, they would give the next
    // disconnect the wrong cause.
    disconnectRequested_ = false;
    transportUp_ = false;
    goodbye_.reset();
    connectStarted_ = Clock::now();
    state_ = ClientState::Connecting;
}

// An established peer is only asked to disconnect. OnDisconnected follows when Pump sees ENet's
// event, and the flag set here makes its cause ClientRequest.
void RoomClient::Disconnect() {
    std::lock_guard lock(mutex_);
    if (peer_ == nullptr) return;
    disconnectRequested_ = true;
    enet_peer_disconnect(peer_, static_cast<enet_uint32>(DisconnectCause::ClientRequest));
}

// The caller holds mutex_. Without an established transport the message is dropped, with no error
// and no callback.
void RoomClient::SendLocked(const Message& message) {
    if (peer_ == nullptr || !transportUp_) return;
    const auto bytes = Encode(message);
    // Counts encoded payload. Hello and Ping go out through Send and are not included.
    sent_.messages.fetch_add(1, std::memory_order_relaxed);
    sent_.bytes.fetch_add(bytes.size(), std::memory_order_relaxed);
    SendBytes(peer_, bytes, std::holds_alternative<State>(message) ? kStateChannel : kReliableChannel);
}

void RoomClient::JoinLobby(const std::string& lobby, LobbyKind kind) {
    std::lock_guard lock(mutex_);
    // The qualifier is needed because inside the class the plain name means the method, not the
    // message. lobby_ is set only by the server's answer, so a redirect repeats only a lobby that
    // was really joined.
    SendLocked(net::JoinLobby{lobby, kind});
}

void RoomClient::CreateRoom(const RoomOptions& o) {
    std::lock_guard lock(mutex_);
    // Joining must be set before an answer can be handled: a Redirect arriving in any other state
    // is ignored.
    state_ = ClientState::Joining;
    operation_ = net::CreateRoom::kId;
    redirects_ = 0;
    // Kept whole because a Redirect brings only the room's name and a token; RepeatOperation takes
    // the other fields from here. The empty last field is the token.
    create_ =
        net::CreateRoom{o.name,  o.maxPlayers, o.isOpen,         o.isVisible, o.properties, o.lobbyProperties,
                        o.lobby, o.lobbyKind,  localProperties_, {}};
    SendLocked(create_);
}

void RoomClient::JoinRoom(const std::string& name) {
    std::lock_guard lock(mutex_);
    state_ = ClientState::Joining;
    // The name is not kept, since a Redirect names the room itself.
    operation_ = net::JoinRoom::kId;
    redirects_ = 0;
    SendLocked(net::JoinRoom{name, localProperties_, {}});
}

void RoomClient::JoinRandomRoom(const std::string& lobby, LobbyKind kind, const std::string& filter,
                                std::uint8_t maxPlayers) {
    std::lock_guard lock(mutex_);
    state_ = ClientState::Joining;
    // Decides which failure callback the game gets, even if a redirect turns the random join into
    // a join by name.
    operation_ = net::JoinRandomRoom::kId;
    redirects_ = 0;
    SendLocked(net::JoinRandomRoom{lobby, kind, filter, maxPlayers, localProperties_});
}

// Leaves state_ and operation_ alone, so a search neither disturbs a join under way nor takes the
// client out of its room.
void RoomClient::FindRoom(const std::string& lobby, LobbyKind kind, const std::string& filter,
                          std::uint8_t maxPlayers) {
    std::lock_guard lock(mutex_);
    SendLocked(net::FindRoom{lobby, kind, filter, maxPlayers});
}

void RoomClient::LeaveRoom() {
    std::lock_guard lock(mutex_);
    if (state_ != ClientState::InRoom) return;
    // From here InRoom is false, so room events still on their way no longer reach listeners. The
    // room's data stays until RoomLeft clears it.
    state_ = ClientState::Leaving;
    SendLocked(net::LeaveRoom{});
}

void RoomClient::SetPlayerProperties(std::int32_t player, const Table& changes) {
    std::lock_guard lock(mutex_);
    // Outside a room the changes go to this client's own table whatever number was passed; nothing
    // is sent, and the next create or join carries them.
    if (player == localNumber_ || !InRoom()) {
        for (const auto& [key, value] : changes)
            localProperties_[key] = value;
    }
    if (RoomPlayer* p = Find(player)) {
        // A merge: keys named in the changes are overwritten and others stay, so {a:1, b:2}
        // changed by {b:3} becomes {a:1, b:3}.
        for (const auto& [key, value] : changes)
            p->properties[key] = value;
    }
    if (InRoom()) SendLocked(net::SetPlayerProperties{player, changes});
}

void RoomClient::SetRoomProperties(const Table& changes) {
    std::lock_guard lock(mutex_);
    for (const auto& [key, value] : changes)
        roomProperties_[key] = value;
    if (InRoom()) SendLocked(net::SetRoomProperties{changes});
}

// The local flags are not touched here; they follow when the server's RoomFlagsChanged arrives.
void RoomClient::SetRoomFlags(bool isOpen, bool isVisible) {
    std::lock_guard lock(mutex_);
    if (InRoom()) SendLocked(net::SetRoomFlags{isOpen, isVisible});
}

void RoomClient::RemoteCall(std::int32_t view, const std::string& method, CallTarget target, Array args) {
    std::lock_guard lock(mutex_);
    SendLocked(net::RemoteCall{localNumber_, view, method, target, std::move(args)});
}

// Indices run from 1 to 999: player 3 gets 3001, 3002 and so on up to 3999, then 0 for none left.
// Ids are not reused until ResetRoom. Call it inside a room, since localNumber_ supplies the
// range.
std::int32_t RoomClient::AllocateViewId() {
    if (nextViewIndex_ >= kViewsPerOwner) return 0;
    return localNumber_ * kViewsPerOwner + nextViewIndex_++;
}

// Owner 0 makes the id equal to its index, so these run from 500 to 999. Returns 0 when this
// client is not the master or the range is used up.
std::int32_t RoomClient::AllocateRoomViewId() {
    if (!IsMaster() || nextRoomViewIndex_ >= kViewsPerOwner) return 0;
    return nextRoomViewIndex_++;
}

void RoomClient::Instantiate(std::int32_t view, const std::string& prefab, Vec3 position, Quat rotation) {
    std::lock_guard lock(mutex_);
    SendLocked(net::Instantiate{localNumber_, view, prefab, position, rotation});
}

void RoomClient::Destroy(std::int32_t view) {
    std::lock_guard lock(mutex_);
    SendLocked(net::Destroy{localNumber_, view});
}

void RoomClient::SendState(std::int32_t view, Array values) {
    std::lock_guard lock(mutex_);
    SendLocked(net::State{localNumber_, view, std::move(values)});
}

// pingMs_ is -1 until the first Pong of a connection; until then ENet's own estimate serves, or 0
// without a peer.
int RoomClient::ping() const {
    if (pingMs_ >= 0) return pingMs_;
    return peer_ != nullptr ? static_cast<int>(peer_->roundTripTime) : 0;
}

// The pointer goes into players_ and is good only until a player is added or removed.
const RoomPlayer* RoomClient::FindPlayer(std::int32_t number) const {
    const auto it = std::find_if(players_.begin(), players_.end(),
                                 [number](const RoomPlayer& p) { return p.number == number; });
    return it == players_.end() ? nullptr : &*it;
}
RoomPlayer* RoomClient::Find(std::int32_t number) { return const_cast<RoomPlayer*>(FindPlayer(number)); }

// Frees the connection but leaves state_ as it was until Service delivers the queued item, because
// this may run on the keep-alive thread.
void RoomClient::Drop(DisconnectCause cause) {
    if (host_ != nullptr) {
        if (peer_ != nullptr) enet_peer_reset(peer_);
        enet_host_destroy(host_);
    }
    host_ = nullptr;
    peer_ = nullptr;
    transportUp_ = false;
    incoming_.push_back({Incoming::Kind::Disconnected, cause, {}});
}

void RoomClient::Pump() {
    if (host_ == nullptr) return;
    ENetEvent event;
    // A timeout of 0 never blocks; the loop takes whatever is ready and stops when nothing is left
    // or servicing fails.
    while (host_ != nullptr && enet_host_service(host_, &event, 0) > 0) {
        switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT:
                transportUp_ = true;
                lastHeard_ = Clock::now();
                lastAcknowledgement_ = peer_->lastReceiveTime;
                DisableThrottle(peer_);
                // The transport is up but the session is not: state_ moves on only when the
                // server's Welcome is delivered.
                Send(peer_, Hello{kProtocolVersion, settings_.appId, settings_.gameVersion});
                break;
            case ENET_EVENT_TYPE_RECEIVE: {
                lastHeard_ = Clock::now();
                // Counted before decoding, so messages that prove unreadable are included.
                received_.messages.fetch_add(1, std::memory_order_relaxed);
                received_.bytes.fetch_add(event.packet->dataLength, std::memory_order_relaxed);
                Decoded d = Decode({event.packet->data, event.packet->dataLength});
                enet_packet_destroy(event.packet);
                // A message this client cannot read is dropped; the server is trusted no further than that.
                if (d.error != DecodeError::None) break;
                // Remembered for the disconnect event that follows, where it takes precedence over
                // ENet's own data.
                if (const auto* bye = std::get_if<Goodbye>(&d.message)) goodbye_ = bye->cause;
                incoming_.push_back({Incoming::Kind::Message, DisconnectCause::None, std::move(d.message)});
                break;
            }
            case ENET_EVENT_TYPE_DISCONNECT: {
                // The most specific cause wins: our own request, then a Goodbye, then ENet's data
                // if it names a cause. Data 3 gives ProtocolMismatch, while 0 or anything from
                // Count up falls through to ConnectFailed or ServerLost.
                DisconnectCause cause = DisconnectCause::ServerLost;
                if (disconnectRequested_) {
                    cause = DisconnectCause::ClientRequest;
                } else if (goodbye_) {
                    cause = *goodbye_;
                } else if (event.data > 0 && event.data < static_cast<enet_uint32>(DisconnectCause::Count)) {
                    cause = static_cast<DisconnectCause>(event.data);
                } else if (!transportUp_) {
                    cause = DisconnectCause::ConnectFailed;
                }
                peer_ = nullptr;  // ENet has reset it
                Drop(cause);
                return;
            }
            default:
                break;
        }
    }
    // connectStarted_ restarts on a redirect, so each node gets the full limit.
    if (host_ != nullptr && !transportUp_ &&
        Clock::now() - connectStarted_ > std::chrono::milliseconds(settings_.connectTimeoutMs)) {
        Drop(DisconnectCause::ConnectFailed);
    }
    // ENet's own timeout waits for a resend to come due, and resends back off exponentially, so it
    // reports a dead server anywhere up to twice the limit. A live server acknowledges ENet's idle pings
    // every half second, so hearing nothing at all for the whole limit means it is gone.
    if (host_ != nullptr && peer_ != nullptr && transportUp_) {
        const auto now = Clock::now();
        if (peer_->lastReceiveTime != lastAcknowledgement_) {  // ENet stamps it on each acknowledgement
            lastAcknowledgement_ = peer_->lastReceiveTime;
            lastHeard_ = now;
        }
        // Checked after the events are read, so packets that piled up during a long frame count as
        // heard first. With the default 8000 ms, a server last heard at 10 s is dropped by the
        // first pump from 18 s on.
        if (now - lastHeard_ >= std::chrono::milliseconds(settings_.serverTimeoutMs))
            Drop(DisconnectCause::ServerLost);
    }
}

void RoomClient::Service() {
    {
        std::lock_guard lock(mutex_);
        Pump();
        const auto now = Clock::now();
        // Both checks matter: state_ can still say connected while a Drop awaits delivery or a
        // redirect is connecting, and transportUp_ is already true before Welcome.
        if (transportUp_ && IsConnected() &&
            now - lastPing_ > std::chrono::milliseconds(settings_.pingIntervalMs)) {
            lastPing_ = now;
            Send(peer_, Ping{NowMicros()});
        }
        // Sends what was queued since ENet was last serviced, such as the ping, now rather than
        // next frame.
        if (host_ != nullptr) enet_host_flush(host_);
    }
    // Delivered outside the lock: a handler may call back into the client.
    for (;;) {
        Incoming item;
        {
            // The lock covers only taking one item. Anything a handler queues, such as a failed
            // Connect, is delivered in this same call.
            std::lock_guard lock(mutex_);
            if (incoming_.empty()) break;
            item = std::move(incoming_.front());
            incoming_.pop_front();
        }
        Deliver(item);
    }
}

// Leaves localProperties_ and the lobby alone, since both outlive a room.
void RoomClient::ResetRoom() {
    roomName_.clear();
    players_.clear();
    roomProperties_.clear();
    localNumber_ = 0;
    masterNumber_ = 0;
    nextViewIndex_ = 1;
    nextRoomViewIndex_ = kFirstRoomObjectIndex;
}

void RoomClient::FollowRedirect(const Redirect& redirect) {
    const auto endpoint = ParseEndpoint(redirect.address);
    const auto address = endpoint ? Resolve(*endpoint) : std::nullopt;
    if (host_ != nullptr) {
        // This tells the server at once and raises no ENet event, so no disconnect is queued;
        // state_ stays Joining and the game notices nothing.
        if (peer_ != nullptr)
            enet_peer_disconnect_now(peer_, static_cast<enet_uint32>(DisconnectCause::ClientRequest));
        enet_host_destroy(host_);
    }
    host_ = nullptr;
    peer_ = nullptr;
    transportUp_ = false;
    if (address) host_ = enet_host_create(nullptr, 1, kChannelCount, 0, 0);
    if (host_ != nullptr) peer_ = enet_host_connect(host_, &*address, kChannelCount, kProtocolVersion);
    if (peer_ == nullptr) return Drop(DisconnectCause::ConnectFailed);
    RaiseSocketBuffers(host_);
    enet_peer_timeout(peer_, 0, settings_.serverTimeoutMs, settings_.serverTimeoutMs);
    goodbye_.reset();
    connectStarted_ = Clock::now();
    // Marks the next Welcome as the cue to repeat the operation instead of announcing a new
    // connection.
    redirect_ = redirect;
}

// Needs redirect_ set and mutex_ held. The lobby goes first, and the reliable channel keeps that
// order.
void RoomClient::RepeatOperation() {
    if (!lobby_.empty()) SendLocked(net::JoinLobby{lobby_, lobbyKind_});
    if (operation_ == net::CreateRoom::kId) {
        net::CreateRoom again = create_;
        // The room's name comes from the redirect because the game may have left it empty for the
        // server to choose.
        again.name = redirect_->room;
        again.token = redirect_->token;
        again.playerProperties = localProperties_;
        SendLocked(again);
    } else {
        // Serves a random join too: the room has been picked by now, so it is joined by name.
        SendLocked(net::JoinRoom{redirect_->room, localProperties_, redirect_->token});
    }
}

void RoomClient::Deliver(Incoming& item) {
    if (item.kind == Incoming::Kind::Disconnected) {
        redirect_.reset();
        // A client already disconnected is not told again, except of a failed Connect, which never
        // left this state.
        if (state_ == ClientState::Disconnected && item.cause != DisconnectCause::ConnectFailed) return;
        state_ = ClientState::Disconnected;
        region_.clear();
        pingMs_ = -1;
        ResetRoom();
        Each([&](RoomListener& l) { l.OnDisconnected(item.cause); });
        return;
    }
    DeliverMessage(item.message);
}

// Runs without mutex_ and locks only where it touches the connection or the queue. Each branch
// updates the client's copy before calling listeners, so they read the new state; types without a
// branch, such as Goodbye, are ignored.
void RoomClient::DeliverMessage(Message& message) {
    std::visit(
        [this](auto& m) {
            using M = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<M, Welcome>) {
                region_ = m.region;
                if (redirect_) {
                    std::lock_guard lock(mutex_);
                    return RepeatOperation();
                }
                state_ = ClientState::ConnectedToMaster;
                Each([](RoomListener& l) { l.OnConnectedToMaster(); });
            } else if constexpr (std::is_same_v<M, Redirect>) {
                if (state_ != ClientState::Joining) return;
                std::lock_guard lock(mutex_);
                // With a limit of 3, the fourth redirect of one join fails it.
                if (++redirects_ > kMaxRedirects) {
                    // Queued because mutex_ is held here, and a handler calling back into the
                    // client would deadlock on it.
                    incoming_.push_back(
                        {Incoming::Kind::Message, DisconnectCause::None,
                         OperationFailed{operation_, ErrorCode::NotAllowed, "too many redirects"}});
                    return;
                }
                FollowRedirect(m);
            } else if constexpr (std::is_same_v<M, LobbyJoined>) {
                lobby_ = m.lobby;
                lobbyKind_ = m.kind;
                if (redirect_) return;  // the same lobby, on the node that holds the room
                state_ = ClientState::InLobby;
                Each([](RoomListener& l) { l.OnJoinedLobby(); });
            } else if constexpr (std::is_same_v<M, RoomJoined>) {
                redirect_.reset();
                // Must come before the assignments below, which it would otherwise wipe.
                ResetRoom();
                state_ = ClientState::InRoom;
                roomName_ = m.name;
                localNumber_ = m.you;
                masterNumber_ = m.master;
                roomProperties_ = m.properties;
                isOpen_ = m.isOpen;
                isVisible_ = m.isVisible;
                for (auto& p : m.players)
                    players_.push_back({p.number, std::move(p.properties)});
                if (const RoomPlayer* self = FindPlayer(localNumber_)) localProperties_ = self->properties;
                Each([](RoomListener& l) { l.OnJoinedRoom(); });
            } else if constexpr (std::is_same_v<M, OperationFailed>) {
                // A random join that ended in a room of another node failed there as a join by name.
                if (redirect_ && m.operation == JoinRoom::kId) m.operation = operation_;
                // Only the failure of the operation being followed ends the redirect; another
                // request's failure leaves it going.
                if (m.operation == operation_) redirect_.reset();
                const bool joining = m.operation == JoinRandomRoom::kId || m.operation == JoinRoom::kId ||
                                     m.operation == CreateRoom::kId;
                if (joining && state_ == ClientState::Joining) state_ = ClientState::InLobby;
                if (m.operation == JoinRandomRoom::kId) {
                    Each([&](RoomListener& l) { l.OnJoinRandomFailed(m.code, m.message); });
                } else if (m.operation == JoinRoom::kId) {
                    Each([&](RoomListener& l) { l.OnJoinRoomFailed(m.code, m.message); });
                } else if (m.operation == CreateRoom::kId) {
                    Each([&](RoomListener& l) { l.OnCreateRoomFailed(m.code, m.message); });
                } else {
                    Each([&](RoomListener& l) { l.OnOperationFailed(m.operation, m.code, m.message); });
                }
            } else if constexpr (std::is_same_v<M, RoomFound>) {
                Each([&](RoomListener& l) { l.OnRoomFound(m.name); });
            } else if constexpr (std::is_same_v<M, RoomLeft>) {
                ResetRoom();
                state_ = ClientState::ConnectedToMaster;
                Each([](RoomListener& l) { l.OnLeftRoom(); });
            } else if constexpr (std::is_same_v<M, PlayerEntered>) {
                if (!InRoom()) return;
                players_.push_back({m.number, std::move(m.properties)});
                const RoomPlayer player = players_.back();
                Each([&](RoomListener& l) { l.OnPlayerEntered(player); });
            } else if constexpr (std::is_same_v<M, PlayerLeft>) {
                const RoomPlayer* p = FindPlayer(m.number);
                if (!InRoom() || p == nullptr) return;
                // Copied before the erase, which would leave p dangling while listeners still need
                // the player.
                const RoomPlayer player = *p;
                std::erase_if(players_, [&m](const RoomPlayer& q) { return q.number == m.number; });
                Each([&](RoomListener& l) { l.OnPlayerLeft(player); });
            } else if constexpr (std::is_same_v<M, MasterSwitched>) {
                if (!InRoom()) return;
                masterNumber_ = m.master;
                const RoomPlayer* p = FindPlayer(m.master);
                // A master not in the list is still reported, by number and with empty properties.
                const RoomPlayer master = p ? *p : RoomPlayer{m.master, {}};
                Each([&](RoomListener& l) { l.OnMasterSwitched(master); });
            } else if constexpr (std::is_same_v<M, PlayerPropertiesChanged>) {
                RoomPlayer* p = Find(m.target);
                if (!InRoom() || p == nullptr) return;
                // Our own change is already in our copy; applying the echo could undo a newer one.
                if (m.sender != localNumber_) {
                    for (const auto& [key, value] : m.changes)
                        p->properties[key] = value;
                    // Another member changed this player, so the table carried into the next room
                    // must change as well.
                    if (m.target == localNumber_) {
                        for (const auto& [key, value] : m.changes)
                            localProperties_[key] = value;
                    }
                }
                const RoomPlayer target = *p;
                Each([&](RoomListener& l) { l.OnPlayerPropertiesChanged(target, m.changes); });
            } else if constexpr (std::is_same_v<M, RoomPropertiesChanged>) {
                if (!InRoom()) return;
                // Skips the echo of our own change: after setting x to 1 and then 2, the returning
                // 1 would briefly undo the 2. Listeners are still told.
                if (m.sender != localNumber_) {
                    for (const auto& [key, value] : m.changes)
                        roomProperties_[key] = value;
                }
                Each([&](RoomListener& l) { l.OnRoomPropertiesChanged(m.changes); });
            } else if constexpr (std::is_same_v<M, RoomFlagsChanged>) {
                if (!InRoom()) return;
                isOpen_ = m.isOpen;
                isVisible_ = m.isVisible;
            } else if constexpr (std::is_same_v<M, net::RemoteCall>) {
                if (InRoom()) Each([&](RoomListener& l) { l.OnRemoteCall(m); });
            } else if constexpr (std::is_same_v<M, net::Instantiate>) {
                if (!InRoom()) return;
                // Keeps the counter past ids other masters handed out, so this client will not
                // reuse one if it becomes master. View 507 moves it to 508; a scene view such as
                // 12 leaves it at 500.
                if (ViewOwner(m.view) == 0)
                    nextRoomViewIndex_ = std::max(nextRoomViewIndex_, ViewIndex(m.view) + 1);
                Each([&](RoomListener& l) { l.OnInstantiate(m); });
            } else if constexpr (std::is_same_v<M, net::Destroy>) {
                if (InRoom()) Each([&](RoomListener& l) { l.OnDestroy(m); });
            } else if constexpr (std::is_same_v<M, State>) {
                if (InRoom()) Each([&](RoomListener& l) { l.OnState(m); });
            } else if constexpr (std::is_same_v<M, Pong>) {
                // Microseconds to whole milliseconds, rounded down: 48700 gives 48.
                pingMs_ = static_cast<int>((NowMicros() - m.clientTime) / 1000);
            }
        },
        message);
}

void RoomClient::OnApplicationPause(bool paused) {
    if (paused) {
        // A repeated pause or resume changes nothing, so there is never a second thread. pausedAt_
        // is set before the thread starts because the thread reads it.
        if (paused_.exchange(true)) return;
        pausedAt_ = Clock::now();
        keepAlive_ = std::thread([this] { KeepAlive(); });
        return;
    }
    if (!paused_.exchange(false)) return;
    // The thread may have ended by itself, but it still has to be joined before another can be
    // assigned.
    if (keepAlive_.joinable()) keepAlive_.join();
}

void RoomClient::KeepAlive() {
    const auto limit = std::chrono::duration<double>(settings_.backgroundTimeoutSeconds);
    while (paused_) {
        {
            std::lock_guard lock(mutex_);
            if (host_ == nullptr) return;
            if (Clock::now() - pausedAt_ > limit) {
                // The server is told at once without waiting for an answer. It sees ClientRequest,
                // while the game hears BackgroundTimeout once Service runs again.
                enet_peer_disconnect_now(peer_, static_cast<enet_uint32>(DisconnectCause::ClientRequest));
                peer_ = nullptr;
                Drop(DisconnectCause::BackgroundTimeout);
                return;
            }
            Pump();
        }
        std::this_thread::sleep_for(kKeepAlivePeriod);
    }
}

}  // namespace net
