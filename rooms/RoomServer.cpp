/*
 * Serves many game clients on one thread. Each pass of Poll reads the socket and hands packets to
 * OnReceive, which charges the client's message rate, decodes and picks the Handle overload for
 * the type. A handler checks first, then changes the room, then tells the members through SendTo
 * or Relay, so a refused request leaves the room as it was. Events a later joiner needs are stored
 * by Keep and replayed by Join. Leave undoes a membership for each way out of a room. Listen must
 * succeed before Poll, Run or BoundEndpoint, which need host_.
 */
#include "rooms/RoomServer.h"

#include <algorithm>
#include <cstdio>
#include <span>
#include <thread>
#include <vector>

#include "net/Enet.h"
#include "rooms/Directory.h"
#include "rooms/LobbyFilter.h"

namespace rooms {

namespace {

// A pass that handles at least this many events counts as busy; the next one waits for busyPassMicros.
constexpr std::size_t kBusyPassEvents = 64;
// The longest a quiet pass waits on the socket, and so also about how late Run sees its stop flag
// and a directory's answers are run.
constexpr std::uint32_t kIdleWaitMs = 10;
// The player property holding a member's seat in the match, which only the master sets for others.
constexpr const char* kSeatProperty = "pos";

// What the server composes itself (a room's whole state for a newcomer) may outgrow what a peer may send.
constexpr std::size_t kSendLimitBytes = ENET_HOST_DEFAULT_MAXIMUM_PACKET_SIZE;

// Peers whose datagrams announced a packet over the limit, on the thread reading the socket.
thread_local std::vector<ENetPeer*> tOversized;

// Drops, before ENet reassembles anything, every datagram that announces a packet over the host's limit,
// and notes its sender.
int ENET_CALLBACK DropOversized(ENetHost* host, ENetEvent*) {
    const std::span<const std::uint8_t> datagram(host->receivedData, host->receivedDataLength);
    // In ENet's terms, returning 0 lets the datagram through to normal processing and 1 reports it
    // as dealt with.
    if (net::LargestAnnouncedPacket(datagram) <= host->maximumPacketSize) return 0;
    const std::uint16_t id = net::DatagramPeerId(datagram);
    if (id < host->peerCount) {
        ENetPeer* peer = &host->peers[id];
        // The id is just a number in the datagram, so the sender's address and port must match the
        // peer's before the size is held against that client.
        if (peer->data != nullptr && peer->address.host == host->receivedAddress.host &&
            peer->address.port == host->receivedAddress.port) {
            tOversized.push_back(peer);
        }
    }
    return 1;
}

// Connections past maxClients are still taken, so a client is told the node is full instead of
// timing out, and so a connection still gets in while the server is full of peers that never said Hello
// (each one that comes makes the oldest of those go); ENet's own cap is 4095 peers per host.
constexpr std::size_t kPeerHeadroom = 64;
constexpr std::size_t kEnetMaxPeers = 4095;

template <class M>
std::vector<std::uint8_t> Bytes(const M& m) {
    return net::Encode(net::Message(m));
}

}  // namespace

RoomServer::RoomServer(ServerSettings settings, Directory* directory)
    : settings_(std::move(settings)), directory_(directory) {
    net::EnsureEnet();
}

// enet_peer_disconnect_now notifies the client at once and raises no event, so clients_ is not
// altered while it is walked. The host goes last because it owns the peers.
RoomServer::~RoomServer() {
    if (host_ == nullptr) return;
    for (auto& [peer, client] : clients_) {
        enet_peer_disconnect_now(peer, static_cast<enet_uint32>(net::DisconnectCause::ServerShutdown));
    }
    enet_host_destroy(host_);
}

bool RoomServer::Listen(const net::Endpoint& endpoint, std::string& error) {
    const auto address = net::Resolve(endpoint);
    if (!address) {
        error = "cannot resolve " + endpoint.host;
        return false;
    }
    // With maxClients at 1000 this asks for 1064 peers; above 4031 ENet's cap eats into the
    // headroom, so 4050 leaves 45.
    const std::size_t peers = std::min(kEnetMaxPeers, settings_.maxClients + kPeerHeadroom);
    host_ = enet_host_create(&*address, peers, net::kChannelCount, 0, 0);
    if (host_ == nullptr) {
        error = "cannot listen on " + endpoint.ToString();
        return false;
    }
    net::RaiseSocketBuffers(host_);
    net::SetMaximumPacketSize(host_, kSendLimitBytes);
    host_->intercept = DropOversized;
    return true;
}

// Asks the socket rather than repeating the requested endpoint, so a request for port 0 yields the
// port the system chose. Call it after a successful Listen.
net::Endpoint RoomServer::BoundEndpoint() const {
    ENetAddress bound{};
    enet_socket_get_address(host_->socket, &bound);
    char text[64] = {};
    enet_address_get_host_ip(&bound, text, sizeof text);
    return {text, bound.port};
}

// Makes one pass: one socket read, the oversized senders, all queued events, the directory, then
// late Hellos. Returns the number of ENet events, which Run uses to judge the load.
std::size_t RoomServer::Poll(std::uint32_t timeoutMs) {
    std::size_t handled = 0;
    ENetEvent event;
    // Peers are held to maxMessageBytes only while the socket is read (ENet has one limit for both ways).
    net::SetMaximumPacketSize(host_, settings_.maxMessageBytes);
    int result = enet_host_service(host_, &event, timeoutMs);
    net::SetMaximumPacketSize(host_, kSendLimitBytes);
    // The intercept just noted these peers, because it runs inside enet_host_service; they are
    // dealt with once that has returned.
    for (ENetPeer* peer : tOversized) {
        const auto it = clients_.find(peer);
        if (it != clients_.end() && !it->second->leaving) {
            ++stats_.malformed;
            Kick(*it->second, net::DisconnectCause::MalformedMessages, "a message over maxMessageBytes");
        }
    }
    tOversized.clear();
    while (result > 0) {
        ++handled;
        switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT:
                OnConnect(event.peer);
                break;
            case ENET_EVENT_TYPE_DISCONNECT:
                OnDisconnect(event.peer);
                break;
            case ENET_EVENT_TYPE_RECEIVE: {
                if (auto* client = static_cast<Client*>(event.peer->data)) OnReceive(*client, *event.packet);
                // A relayed packet belongs to the peers it was queued on now.
                if (event.packet->referenceCount == 0) enet_packet_destroy(event.packet);
                break;
            }
            default:
                break;
        }
        // Takes the next event already queued without reading the socket again, so the pass ends
        // even while datagrams keep coming.
        result = enet_host_check_events(host_, &event);
    }
    if (directory_ != nullptr) directory_->Poll(index_);
    ExpireHellos(Clock::now());
    return handled;
}

void RoomServer::Run(const std::atomic<bool>& stop) {
    while (!stop.load(std::memory_order_relaxed)) {
        const auto start = Clock::now();
        const std::size_t handled = Poll(kIdleWaitMs);
        // Each pass walks every peer to send; at thousands of connections that walk is the main cost,
        // so a busy server takes fewer, fuller passes.
        if (handled >= kBusyPassEvents && settings_.busyPassMicros > 0) {
            // Measured from the start of the pass: with busyPassMicros at 2000, a pass that took
            // 500 sleeps 1500 and one that took 3000 does not sleep.
            std::this_thread::sleep_until(start + std::chrono::microseconds(settings_.busyPassMicros));
        }
    }
    // Sends what the last pass queued, which would otherwise stay in ENet's queues.
    enet_host_flush(host_);
}

void RoomServer::OnConnect(ENetPeer* peer) {
    if (perAddress_[peer->address.host] >= settings_.maxClientsPerAddress) {
        enet_peer_disconnect_now(peer, static_cast<enet_uint32>(net::DisconnectCause::TooManyConnections));
        return;
    }
    ++perAddress_[peer->address.host];
    auto client = std::make_unique<Client>();
    client->peer = peer;
    // Kept apart from the peer so that OnDisconnect lowers the same count that was raised here,
    // whatever ENet does with the slot's address.
    client->address = peer->address.host;
    client->connected = client->refilled = Clock::now();
    client->id = ++nextClientId_;
    byId_[client->id] = client.get();
    client->tokens = settings_.rateBurst;
    peer->data = client.get();
    enet_peer_timeout(peer, 0, settings_.peerTimeoutMs, settings_.peerTimeoutMs);
    net::DisableThrottle(peer);
    clients_[peer] = std::move(client);
    // The connectID tells this connection from a later one in the same slot, so entries can go
    // stale here and be weeded out by OldestUngreeted.
    ungreeted_.emplace_back(peer, peer->connectID);
    // Keep a slot free for whoever comes next: the oldest peer that has not said Hello gives up its own.
    if (clients_.size() + kPeerHeadroom > host_->peerCount) {
        // With 1064 peers the 1001st client brings this about, as 1001 + 64 exceeds 1064. The
        // newcomer is spared if it is itself the oldest: then all others have said Hello.
        if (Client* oldest = OldestUngreeted(); oldest != nullptr && oldest->peer != peer) {
            Drop(oldest->peer, net::DisconnectCause::HelloTimeout);
        }
    }
}

// Runs for ENet's disconnect events and directly from Drop. Leave comes first because it needs the
// client and its room, and does nothing if Kick already took the client out; erasing from clients_
// destroys the Client, so no reference to it may be used afterwards.
void RoomServer::OnDisconnect(ENetPeer* peer) {
    const auto it = clients_.find(peer);
    if (it == clients_.end()) return;
    Leave(*it->second);
    if (const auto count = perAddress_.find(it->second->address); count != perAddress_.end()) {
        if (--count->second == 0) perAddress_.erase(count);
    }
    byId_.erase(it->second->id);
    peer->data = nullptr;
    clients_.erase(it);
}

// Ends a connection at once, without a Goodbye. As enet_peer_disconnect_now raises no event, the
// clean-up is called here; the Client is gone on return.
void RoomServer::Drop(ENetPeer* peer, net::DisconnectCause cause) {
    ++stats_.kicked;
    enet_peer_disconnect_now(peer, static_cast<enet_uint32>(cause));
    OnDisconnect(peer);
}

// New peers join ungreeted_ at the back, so the first entry still valid is the oldest. Dead
// entries are removed when they reach the front, which spares a search when a client greets or
// leaves.
RoomServer::Client* RoomServer::OldestUngreeted() {
    while (!ungreeted_.empty()) {
        const auto [peer, connectId] = ungreeted_.front();
        const auto it = clients_.find(peer);
        if (it != clients_.end() && peer->connectID == connectId && !it->second->welcomed)
            return it->second.get();
        ungreeted_.pop_front();  // greeted, gone, or its slot reused since
    }
    return nullptr;
}

void RoomServer::ExpireHellos(Clock::time_point now) {
    const auto deadline = std::chrono::milliseconds(settings_.helloTimeoutMs);
    while (Client* oldest = OldestUngreeted()) {
        // Those behind it connected later, so none of them can be due. After a Drop the next
        // search discards the entry, which moves the loop on.
        if (now - oldest->connected < deadline) return;
        Drop(oldest->peer, net::DisconnectCause::HelloTimeout);
    }
}

// A token bucket: tokens grow with the time since the last message, up to rateBurst, and each
// accepted message costs one. At 50 messages a second and a burst of 100, an empty bucket holds 5
// tokens after 0.1 seconds. On false the message is to be dropped; the client may have been kicked
// as well.
bool RoomServer::TakeToken(Client& client) {
    const auto now = Clock::now();
    const double elapsed = std::chrono::duration<double>(now - client.refilled).count();
    client.refilled = now;
    client.tokens = std::min(settings_.rateBurst, client.tokens + elapsed * settings_.rateMessagesPerSecond);
    // An overload ends only when the bucket has refilled to half: a flood that gets the odd message
    // through as tokens trickle in is still a flood.
    if (client.tokens >= settings_.rateBurst / 2) client.overloadSince.reset();
    if (client.tokens >= 1) {
        client.tokens -= 1;
        return true;
    }
    ++stats_.rateDropped;
    if (!client.overloadSince) client.overloadSince = now;
    if (std::chrono::duration<double>(now - *client.overloadSince).count() >= settings_.overloadSeconds) {
        Kick(client, net::DisconnectCause::RateLimited, "over its message rate");
    }
    return false;
}

// Counts unreadable or out-of-place messages in a sliding window. With maxBadMessages at 10, the
// eleventh within the window ends the connection, while the same number spread wider is tolerated.
void RoomServer::Bad(Client& client) {
    ++stats_.malformed;
    const auto now = Clock::now();
    client.badTimes.push_back(now);
    const auto window = std::chrono::duration<double>(settings_.badMessageWindowSeconds);
    while (!client.badTimes.empty() && now - client.badTimes.front() > window)
        client.badTimes.pop_front();
    if (client.badTimes.size() > settings_.maxBadMessages) {
        Kick(client, net::DisconnectCause::MalformedMessages, "too many unreadable messages");
    }
}

// Ends a connection after letting its client know why. The client leaves its room now, but its
// Client stays in clients_ until ENet reports the disconnect, so callers may still use the
// reference; `leaving` makes later packets and a second Kick do nothing.
void RoomServer::Kick(Client& client, net::DisconnectCause cause, const std::string& why) {
    if (client.leaving) return;
    ++stats_.kicked;
    std::fprintf(stderr, "[rooms] disconnecting client %d: %s\n", client.number, why.c_str());
    net::Send(client.peer, net::Goodbye{cause, why});
    Leave(client);
    client.leaving = true;
    // Disconnects once the packets queued before it, the Goodbye among them, have gone out.
    enet_peer_disconnect_later(client.peer, static_cast<enet_uint32>(cause));
}

void RoomServer::Fail(Client& client, std::uint8_t operation, net::ErrorCode code,
                      const std::string& message) {
    net::Send(client.peer, net::OperationFailed{operation, code, message});
}

void RoomServer::OnReceive(Client& client, ENetPacket& packet) {
    if (client.leaving) return;
    // Charged before decoding, so unreadable messages cost a token too and a flood is dropped
    // cheaply.
    if (!TakeToken(client) || client.leaving) return;
    if (packet.dataLength > settings_.maxMessageBytes) return Bad(client);
    net::Decoded decoded = net::Decode({packet.data, packet.dataLength}, settings_.decodeLimits());
    if (decoded.error != net::DecodeError::None) return Bad(client);
    ++stats_.messages;
    // Lets Relay send this very packet on. It is cleared after the visit because Poll may destroy
    // the packet, and Relay then encodes afresh.
    received_ = &packet;
    std::visit(
        [this, &client](auto& m) {
            using M = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<M, std::monostate>) {
                Bad(client);
            } else if constexpr (M::kDirection != net::Direction::ToServer) {
                Bad(client);  // a message only the server sends
            } else if constexpr (std::is_same_v<M, net::Hello>) {
                Handle(client, m);
            } else {
                if (!client.welcomed) {
                    Fail(client, M::kId, net::ErrorCode::NotConnected, "send Hello first");
                    return Bad(client);
                }
                Handle(client, std::move(m));
            }
        },
        decoded.message);
    received_ = nullptr;
}

bool RoomServer::ValidName(const std::string& name) const {
    return !name.empty() && name.size() <= settings_.maxKeyBytes;
}

// Checks a whole change before any of it is applied. Keys already present add nothing to the
// count, so a full table can still be updated: with maxProperties at 32 and 30 held, five changes
// with two new keys pass and five with three new keys do not.
std::optional<net::ErrorCode> RoomServer::CheckChanges(const net::Table& current,
                                                       const net::Table& changes) const {
    std::size_t added = 0;
    for (const auto& [key, value] : changes) {
        if (!ValidName(key)) return net::ErrorCode::BadRequest;
        if (value.kind() == net::ValueKind::String &&
            value.get<std::string>()->size() > settings_.maxStringBytes) {
            return net::ErrorCode::LimitReached;
        }
        if (!current.contains(key)) ++added;
    }
    if (current.size() + added > settings_.maxProperties) return net::ErrorCode::LimitReached;
    return std::nullopt;
}

void RoomServer::Handle(Client& c, const net::Hello& m) {
    if (c.welcomed) return Bad(c);
    if (m.protocol != net::kProtocolVersion) {
        return Kick(c, net::DisconnectCause::ProtocolMismatch,
                    "protocol " + std::to_string(m.protocol) + ", server speaks " +
                        std::to_string(net::kProtocolVersion));
    }
    if (!ValidName(m.appId) || m.gameVersion.size() > settings_.maxKeyBytes) {
        // A client refused here stays unwelcomed, so it may send another Hello until
        // helloTimeoutMs runs out; a wrong protocol ends the connection.
        return Fail(c, net::Hello::kId, net::ErrorCode::BadRequest, "bad application id or version");
    }
    c.welcomed = true;
    // The version is part of the application key, and room lookups use c.app, so clients of
    // different versions do not find each other's rooms.
    c.app = m.appId + '\n' + m.gameVersion;
    net::Send(c.peer, net::Welcome{net::kProtocolVersion, settings_.region});
}

void RoomServer::Handle(Client& c, const net::JoinLobby& m) {
    if (c.room != nullptr) return Fail(c, m.kId, net::ErrorCode::AlreadyInRoom, "leave the room first");
    if (m.lobby.size() > settings_.maxKeyBytes)
        return Fail(c, m.kId, net::ErrorCode::BadRequest, "lobby name");
    c.lobby = m.lobby;
    c.lobbyKind = m.lobby.empty() ? net::LobbyKind::Default : m.kind;
    net::Send(c.peer, net::LobbyJoined{c.lobby, c.lobbyKind});
}

void RoomServer::Handle(Client& c, const net::CreateRoom& m) {
    if (c.room != nullptr) return Fail(c, m.kId, net::ErrorCode::AlreadyInRoom, "already in a room");
    if (m.maxPlayers > settings_.maxPlayersPerRoom || m.name.size() > settings_.maxKeyBytes ||
        m.lobby.size() > settings_.maxKeyBytes ||
        !std::all_of(m.lobbyProperties.begin(), m.lobbyProperties.end(),
                     [this](const std::string& key) { return ValidName(key); })) {
        return Fail(c, m.kId, net::ErrorCode::BadRequest, "bad room options");
    }
    if (const auto error = CheckChanges({}, m.properties)) return Fail(c, m.kId, *error, "room properties");
    if (const auto error = CheckChanges(c.properties, m.playerProperties)) {
        return Fail(c, m.kId, *error, "player properties");
    }
    if (c.waiting) return Fail(c, m.kId, net::ErrorCode::BadRequest, "a join is under way");
    CreateRoomIn(c, m, m.name);
}

// A token is looked at before the name, then this server's own rooms, then JoinElsewhere is asked.
// Joining by name does not look at isVisible, so a hidden room stays open to those who know its
// name.
void RoomServer::Handle(Client& c, const net::JoinRoom& m) {
    if (c.room != nullptr) return Fail(c, m.kId, net::ErrorCode::AlreadyInRoom, "already in a room");
    if (c.waiting) return Fail(c, m.kId, net::ErrorCode::BadRequest, "a join is under way");
    if (const auto error = CheckChanges(c.properties, m.playerProperties)) {
        return Fail(c, m.kId, *error, "player properties");
    }
    if (!m.token.empty()) return JoinByToken(c, m);
    const auto it = rooms_.find(RoomKeyOf(c.app, m.name));
    if (it == rooms_.end()) return JoinElsewhere(c, m);
    Room& room = *it->second;
    if (!room.isOpen) return Fail(c, m.kId, net::ErrorCode::RoomClosed, m.name);
    if (room.members.size() >= room.maxPlayers) return Fail(c, m.kId, net::ErrorCode::RoomFull, m.name);
    if (Full(c, m.kId)) return;
    Join(c, room, m.playerProperties);
}

// False means the client has already been answered. Empty text is accepted in a lobby of any kind
// and leaves `filter` unset, which accepts every room.
bool RoomServer::ReadFilter(Client& c, std::uint8_t operation, net::LobbyKind kind, const std::string& text,
                            std::optional<LobbyFilter>& filter) {
    if (text.empty()) return true;
    if (kind != net::LobbyKind::SqlFilter) {
        Fail(c, operation, net::ErrorCode::BadFilter, "filters need a lobby of SQL-filter type");
        return false;
    }
    auto parsed = LobbyFilter::Parse(text);
    if (auto* error = std::get_if<std::string>(&parsed)) {
        Fail(c, operation, net::ErrorCode::BadFilter, *error);
        return false;
    }
    filter = std::get<LobbyFilter>(std::move(parsed));
    return true;
}

void RoomServer::Handle(Client& c, const net::JoinRandomRoom& m) {
    if (c.room != nullptr) return Fail(c, m.kId, net::ErrorCode::AlreadyInRoom, "already in a room");
    if (c.waiting) return Fail(c, m.kId, net::ErrorCode::BadRequest, "a join is under way");
    // Normalized as in JoinLobby, because RoomIndex looks lobbies up by name and kind together.
    const net::LobbyKind kind = m.lobby.empty() ? net::LobbyKind::Default : m.lobbyKind;
    std::optional<LobbyFilter> filter;
    if (!ReadFilter(c, m.kId, kind, m.filter, filter)) return;
    if (const auto error = CheckChanges(c.properties, m.playerProperties)) {
        return Fail(c, m.kId, *error, "player properties");
    }
    JoinRandom(c, m, std::move(filter), {});
}

void RoomServer::Handle(Client& c, const net::FindRoom& m) {
    // Looks without joining. From inside a room only rooms made before it count, so of two players
    // waiting alone in rooms of their own exactly one (the later room's) finds the other.
    const net::LobbyKind kind = m.lobby.empty() ? net::LobbyKind::Default : m.lobbyKind;
    std::optional<LobbyFilter> filter;
    if (!ReadFilter(c, m.kId, kind, m.filter, filter)) return;
    const IndexedRoom* own = c.room != nullptr ? index_.Find(c.room->key) : nullptr;
    // Say rooms were created at 100 and 200: a player in the second finds the first, while one in
    // the first skips the second. The player's own room is skipped too, being as old as itself.
    const IndexedRoom* found =
        index_.Best(c.app, m.lobby, kind, m.maxPlayers, filter ? &*filter : nullptr,
                    [own](const IndexedRoom& r) { return own != nullptr && r.created >= own->created; });
    if (found == nullptr) return Fail(c, m.kId, net::ErrorCode::NoMatch, "no open room matches");
    net::Send(c.peer, net::RoomFound{found->name});
}

void RoomServer::Handle(Client& c, const net::LeaveRoom& m) {
    if (c.room == nullptr) return Fail(c, m.kId, net::ErrorCode::NotInRoom, "not in a room");
    // Copied because Leave destroys the room when its last member goes.
    const std::string name = c.room->name;
    Leave(c);
    net::Send(c.peer, net::RoomLeft{name});
}

void RoomServer::Handle(Client& c, const net::SetPlayerProperties& m) {
    if (c.room == nullptr) {
        // Outside a room a client may only shape its own properties, which it brings into the next room.
        if (m.target != 0 && m.target != c.number) return Fail(c, m.kId, net::ErrorCode::NotInRoom, "");
        if (const auto error = CheckChanges(c.properties, m.changes)) return Fail(c, m.kId, *error, "");
        for (const auto& [key, value] : m.changes)
            c.properties[key] = value;
        return;
    }
    Room& room = *c.room;
    const auto it = std::find_if(room.members.begin(), room.members.end(),
                                 [&m](const Client* member) { return member->number == m.target; });
    if (it == room.members.end()) {
        ++stats_.refused;
        return Fail(c, m.kId, net::ErrorCode::BadRequest, "no such player");
    }
    Client& target = **it;
    if (!MayWrite(room, c, target, m.changes)) {
        ++stats_.refused;
        return Fail(c, m.kId, net::ErrorCode::NotAllowed, "another player's properties are not yours to set");
    }
    if (const auto error = CheckChanges(target.properties, m.changes)) return Fail(c, m.kId, *error, "");
    for (const auto& [key, value] : m.changes)
        target.properties[key] = value;
    SendTo(room.members, nullptr, Bytes(net::PlayerPropertiesChanged{c.number, m.target, m.changes}),
           net::kReliableChannel);
}

void RoomServer::Handle(Client& c, const net::SetRoomProperties& m) {
    if (c.room == nullptr) return Fail(c, m.kId, net::ErrorCode::NotInRoom, "");
    Room& room = *c.room;
    if (c.number != room.master &&
        std::any_of(m.changes.begin(), m.changes.end(),
                    [&room](const auto& change) { return IsLobbyProperty(room, change.first); })) {
        ++stats_.refused;
        return Fail(c, m.kId, net::ErrorCode::NotAllowed, "only the master changes what the lobby sees");
    }
    if (const auto error = CheckChanges(room.properties, m.changes)) return Fail(c, m.kId, *error, "");
    for (const auto& [key, value] : m.changes)
        room.properties[key] = value;
    // The slots must follow the properties before Reindex, or filters would go on matching the old
    // values.
    room.slots = SlotsOf(room.properties, room.lobbyProperties);
    Reindex(room);
    SendTo(room.members, nullptr, Bytes(net::RoomPropertiesChanged{c.number, m.changes}),
           net::kReliableChannel);
}

void RoomServer::Handle(Client& c, const net::SetRoomFlags& m) {
    if (c.room == nullptr) return Fail(c, m.kId, net::ErrorCode::NotInRoom, "");
    Room& room = *c.room;
    if (room.master != c.number) {
        ++stats_.refused;
        return Fail(c, m.kId, net::ErrorCode::NotAllowed, "only the master opens or hides the room");
    }
    room.isOpen = m.isOpen;
    room.isVisible = m.isVisible;
    Reindex(room);
    SendTo(room.members, nullptr, Bytes(net::RoomFlagsChanged{c.number, m.isOpen, m.isVisible}),
           net::kReliableChannel);
}

bool RoomServer::IsLobbyProperty(const Room& room, const std::string& key) {
    return std::find(room.lobbyProperties.begin(), room.lobbyProperties.end(), key) !=
           room.lobbyProperties.end();
}

// The master may change another player only if each key is the seat: a message with "pos" and one
// other key is refused whole.
bool RoomServer::MayWrite(const Room& room, const Client& writer, const Client& target,
                          const net::Table& changes) {
    if (&writer == &target) return true;
    // The one exception: the master hands out the seats when it starts the match.
    return writer.number == room.master &&
           std::all_of(changes.begin(), changes.end(),
                       [](const auto& change) { return change.first == kSeatProperty; });
}

// Decides by the view's id, which carries its owner: 0 for scene and room objects, else a player
// number. Index 0 and ids of zero or less are refused. Scene views are not looked up in
// room.views, so for them just `access` and mastership count.
bool RoomServer::Allowed(const Room& room, const Client& client, std::int32_t view, Access access) const {
    if (view <= 0 || net::ViewIndex(view) == 0) return false;
    const std::int32_t owner = net::ViewOwner(view);
    if (owner == 0) {
        if (net::IsSceneView(view)) return access == Access::Call || client.number == room.master;
        // Any member may call a room object (a kill is reported by the killer, on the enemy it hit); only
        // the master controls one.
        if (!room.views.contains(view)) return false;
        return access == Access::Call || room.master == client.number;
    }
    // A player's objects obey that player alone, for calls as well: player 3 cannot call a view of
    // player 2.
    return owner == client.number && room.views.contains(view);
}

void RoomServer::Handle(Client& c, net::RemoteCall m) {
    if (c.room == nullptr) return Fail(c, m.kId, net::ErrorCode::NotInRoom, "");
    Room& room = *c.room;
    if (!ValidName(m.method) || m.args.size() > settings_.maxArgs) {
        ++stats_.refused;
        return Fail(c, m.kId, net::ErrorCode::BadRequest, "bad method name or too many arguments");
    }
    if (!Allowed(room, c, m.view, Access::Call)) {
        ++stats_.refused;
        return Fail(c, m.kId, net::ErrorCode::NotAllowed, "view " + std::to_string(m.view) + " is not yours");
    }
    // Each target but Others is buffered, and only AllBuffered sends the call back to its caller
    // as well.
    const bool buffered = m.target != net::CallTarget::Others;
    m.sender = c.number;
    const Client* except = m.target == net::CallTarget::AllBuffered ? nullptr : &c;
    if (!buffered) return Relay(room, m, c.number, except, net::kReliableChannel);
    auto bytes = Bytes(m);
    // Asked before anything is sent, so members do not see a call that later joiners would miss
    // for lack of space.
    if (const auto why = BufferRefusal(room, c.number, true, bytes.size())) {
        ++stats_.refused;
        return Fail(c, m.kId, net::ErrorCode::LimitReached, *why);
    }
    SendTo(room.members, except, bytes, net::kReliableChannel);
    // Comes last because it moves the bytes. The cost goes to the caller, even for a call on a
    // room object.
    Keep(room, {c.number, m.view, false, c.number, std::move(bytes)});
}

void RoomServer::Handle(Client& c, net::Instantiate m) {
    if (c.room == nullptr) return Fail(c, m.kId, net::ErrorCode::NotInRoom, "");
    Room& room = *c.room;
    const std::int32_t owner = net::ViewOwner(m.view);
    // Two id ranges are open: the player's own, with an index above 0, and for the master the room
    // objects from kFirstRoomObjectIndex up. An id in use is refused, since views holds one owner
    // for each.
    const bool ownRange = owner == c.number && net::ViewIndex(m.view) > 0;
    const bool roomObject =
        owner == 0 && net::ViewIndex(m.view) >= net::kFirstRoomObjectIndex && c.number == room.master;
    if (m.view <= 0 || !(ownRange || roomObject) || room.views.contains(m.view) || !ValidName(m.prefab)) {
        ++stats_.refused;
        return Fail(c, m.kId, net::ErrorCode::NotAllowed,
                    "view " + std::to_string(m.view) + " is not free for you");
    }
    // Objects are counted by their id range; only their bytes are bounded here, the room's apart from
    // the players'.
    m.sender = c.number;
    auto bytes = Bytes(m);
    // Room objects are charged to account 0, which lets Leave keep them when the master that made
    // them goes.
    const std::int32_t account = owner == 0 ? 0 : c.number;
    if (const auto why = BufferRefusal(room, account, false, bytes.size())) {
        ++stats_.refused;
        return Fail(c, m.kId, net::ErrorCode::LimitReached, *why);
    }
    room.views[m.view] = View{owner};
    SendTo(room.members, &c, bytes, net::kReliableChannel);
    Keep(room, {c.number, m.view, true, account, std::move(bytes)});
}

void RoomServer::Handle(Client& c, net::Destroy m) {
    if (c.room == nullptr) return Fail(c, m.kId, net::ErrorCode::NotInRoom, "");
    Room& room = *c.room;
    if (net::IsSceneView(m.view) || !Allowed(room, c, m.view, Access::Control)) {
        ++stats_.refused;
        return Fail(c, m.kId, net::ErrorCode::NotAllowed, "view " + std::to_string(m.view) + " is not yours");
    }
    room.views.erase(m.view);
    // Later joiners must get neither the object nor calls on it; the freed bytes go back to their
    // accounts.
    Unbuffer(room, [&m](const Buffered& b) { return b.view == m.view; });
    m.sender = c.number;
    Relay(room, m, c.number, &c, net::kReliableChannel);
}

void RoomServer::Handle(Client& c, net::State m) {
    if (c.room == nullptr) return;
    if (!Allowed(*c.room, c, m.view, Access::Control)) {
        ++stats_.refused;  // silently: the stream is too frequent to answer each refusal
        return;
    }
    m.sender = c.number;
    // On this channel a lost update is not sent again and nothing is buffered; the next one
    // replaces it.
    Relay(*c.room, m, c.number, &c, net::kStateChannel);
}

void RoomServer::Handle(Client& c, const net::Ping& m) { net::Send(c.peer, net::Pong{m.clientTime}); }

std::optional<std::string> RoomServer::BufferRefusal(const Room& room, std::int32_t account, bool call,
                                                     std::size_t bytes) const {
    // Every member has a share of its own, and the room's objects one more, so that nobody can use up
    // what the others need (a partner's calls never stop the master's enemies).
    const std::size_t members = std::max<std::size_t>(1, room.maxPlayers);
    // Split by maxPlayers, not by present members, so a share does not shrink as players join. For
    // 4 players, 1000 calls give 250 each and 1000000 bytes split five ways give 200000.
    const std::size_t callShare = settings_.maxBufferedCalls / members;
    const std::size_t byteShare = settings_.maxBufferedBytesPerRoom / (members + 1);
    const auto it = room.shares.find(account);
    const Share used = it == room.shares.end() ? Share{} : it->second;
    if (call && used.calls >= callShare) return "your share of the room's buffered calls is used up";
    if (used.bytes + bytes > byteShare) return "your share of the room's buffered bytes is used up";
    if (bufferedBytes_ + bytes > settings_.maxBufferedBytes) return "the server keeps no more buffered bytes";
    return std::nullopt;
}

// Call it after BufferRefusal has agreed, as it checks nothing. The order of room.buffered is the
// order in which Join replays.
void RoomServer::Keep(Room& room, Buffered event) {
    Share& share = room.shares[event.account];
    share.calls += event.instantiation ? 0 : 1;
    share.bytes += event.event.size();
    bufferedBytes_ += event.event.size();
    room.buffered.push_back(std::move(event));
}

// Drops the events for which `gone` holds and takes back exactly what Keep added, so an emptied
// account returns to zero; the rest keep their order.
template <class Pred>
void RoomServer::Unbuffer(Room& room, Pred gone) {
    std::erase_if(room.buffered, [&](const Buffered& b) {
        if (!gone(b)) return false;
        Share& share = room.shares[b.account];
        share.calls -= b.instantiation ? 0 : 1;
        share.bytes -= b.event.size();
        bufferedBytes_ -= b.event.size();
        return true;
    });
}

// Expects the caller to have checked seat, room and properties. The properties stay with the
// client and go along to its next room.
void RoomServer::Join(Client& client, Room& room, const net::Table& playerProperties) {
    for (const auto& [key, value] : playerProperties)
        client.properties[key] = value;
    // Numbers are not used twice in a room, so what a departed player left behind is not taken for
    // a newcomer's.
    client.number = room.nextNumber++;
    client.room = &room;
    if (room.members.empty()) room.master = client.number;
    room.members.push_back(&client);
    ++seated_;
    Reindex(room);

    net::RoomJoined joined{room.name,   client.number,  room.master,     room.maxPlayers,
                           room.isOpen, room.isVisible, room.properties, {}};
    for (const Client* member : room.members)
        joined.players.push_back({member->number, member->properties});
    net::Send(client.peer, joined);
    SendTo(room.members, &client, Bytes(net::PlayerEntered{client.number, client.properties}),
           net::kReliableChannel);
    // Objects and buffered calls in the order they happened, so a call never arrives before its object.
    for (const Buffered& b : room.buffered)
        net::SendBytes(client.peer, b.event, net::kReliableChannel);
}

// Serves LeaveRoom, Kick and OnDisconnect alike, and does nothing for a client without a room. The
// room may be destroyed on return, so callers keep no reference to it.
void RoomServer::Leave(Client& client) {
    Room* roomPtr = client.room;
    if (roomPtr == nullptr) return;
    Room& room = *roomPtr;
    const std::int32_t number = client.number;
    client.room = nullptr;
    client.number = 0;
    std::erase(room.members, &client);
    --seated_;

    // The leaver's objects go with it, and so do its buffered calls and the calls made on its objects.
    // Room objects stay, and so does what makes them on a later joiner's side, though the master that
    // made them leaves.
    std::vector<std::int32_t> gone;
    for (const auto& [view, info] : room.views) {
        if (info.owner == number) gone.push_back(view);
    }
    for (const std::int32_t view : gone)
        room.views.erase(view);
    Unbuffer(room, [&](const Buffered& b) {
        // Example: player 1 as master made an enemy and player 2 called it. If 1 leaves, the
        // enemy's creation stays; if 2 leaves, the call goes.
        if (b.instantiation && b.account == 0) return false;
        return b.sender == number || std::find(gone.begin(), gone.end(), b.view) != gone.end();
    });
    if (room.members.empty()) {
        booked_ -= room.maxPlayers;
        // Gives the room's bytes back to the server-wide total before the room is erased.
        Unbuffer(room, [](const Buffered&) { return true; });
        Unindex(room);
        const std::string key = room.key;  // a copy: erasing destroys the room that holds it
        rooms_.erase(key);
        return;
    }
    Reindex(room);
    for (const std::int32_t view : gone) {
        SendTo(room.members, nullptr, Bytes(net::Destroy{number, view}), net::kReliableChannel);
    }
    SendTo(room.members, nullptr, Bytes(net::PlayerLeft{number}), net::kReliableChannel);
    if (room.master == number) {
        room.master = room.members.front()->number;  // members stay in player-number order
        SendTo(room.members, nullptr, Bytes(net::MasterSwitched{room.master}), net::kReliableChannel);
    }
}

// Passes one packet to all members but `except`; null leaves nobody out. The state channel goes
// unreliable, others reliable.
void RoomServer::SendTo(const std::vector<Client*>& members, const Client* except,
                        const std::vector<std::uint8_t>& bytes, std::uint8_t channel) {
    const enet_uint32 flags = channel == net::kStateChannel ? 0 : ENET_PACKET_FLAG_RELIABLE;
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), flags);
    if (packet == nullptr) return;
    for (Client* member : members) {
        if (member != except && !member->leaving) enet_peer_send(member->peer, channel, packet);
    }
    // One packet serves every member; if nobody took it, it is still ours.
    if (packet->referenceCount == 0) enet_packet_destroy(packet);
}

void RoomServer::Relay(const Room& room, const net::Message& stamped, std::int32_t sender,
                       const Client* except, std::uint8_t channel) {
    // The received packet goes out as it came, with the sender stamped in, when it already carries the
    // delivery the channel needs; it was decoded whole, so its bytes are exactly the message.
    const enet_uint32 wanted = channel == net::kStateChannel ? 0 : ENET_PACKET_FLAG_RELIABLE;
    // Flags must match exactly: a state update that came in reliably is encoded again instead of
    // passing its delivery on.
    if (received_ == nullptr || received_->flags != wanted) {
        return SendTo(room.members, except, net::Encode(stamped), channel);
    }
    // Changes just the sender within the received bytes, so a handler that alters another field of
    // the message must use SendTo, or the change is lost here.
    net::StampSender({received_->data, received_->dataLength}, sender);
    for (Client* member : room.members) {
        if (member != except && !member->leaving) enet_peer_send(member->peer, channel, received_);
    }
}

}  // namespace rooms
