// The room server's matchmaking: creates, joins by name and random joins, on this node or, through the
// directory, on another node of the cluster.
#include <algorithm>
#include <chrono>

#include "net/Enet.h"
#include "rooms/Directory.h"
#include "rooms/RoomServer.h"

namespace rooms {

namespace {
// A random join tries this many rooms of other nodes whose seat went before it settles for none.
constexpr std::size_t kRandomJoinTries = 4;
}  // namespace

// Passing null detaches the directory: the local index stays as it is, and only joins and creates
// on this node go on working. With a directory, each room's published flag is cleared first, so
// that Reindex announces it as new to a directory that has not heard of it. The load is sent
// before the loop because a server without rooms would otherwise not report it.
void RoomServer::AttachDirectory(Directory* directory) {
    directory_ = directory;
    if (directory_ == nullptr) return;
    directory_->SetLoad(seated_, booked_, settings_.maxClients);
    for (auto& [key, room] : rooms_) {
        room->published = false;
        Reindex(*room);
    }
}

// A client marked as leaving counts as gone, although it is still in byId_. Directory answers come
// through here, so a late one cannot seat a client on its way out.
RoomServer::Client* RoomServer::FindClient(std::uint64_t id) const {
    const auto it = byId_.find(id);
    return it == byId_.end() || it->second->leaving ? nullptr : it->second;
}

// Gives each room a creation stamp in microseconds that is greater than the one before, even when
// the system clock stands still or is set back. With lastCreated_ at 1000 and the clock at 990,
// the result is 1001.
std::uint64_t RoomServer::NextCreated() {
    const auto now = static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                                    std::chrono::system_clock::now().time_since_epoch())
                                                    .count());
    lastCreated_ = std::max(now, lastCreated_ + 1);
    return lastCreated_;
}

// Sends the refusal itself, so a caller that gets true just returns; a second Fail would answer
// the same request twice. The count is of clients in rooms, not of connections.
bool RoomServer::Full(Client& client, std::uint8_t operation) {
    if (seated_ < settings_.maxClients) return false;
    Fail(client, operation, net::ErrorCode::ServerFull,
         "this server already has its " + std::to_string(settings_.maxClients) + " clients in rooms");
    return true;
}

// Rebuilds the whole entry from the room, so it has to run after a change to any of the copied
// fields. The entry's node is left unset: JoinRandom takes an empty node to mean a room of this
// server.
void RoomServer::Reindex(Room& room) {
    IndexedRoom entry;
    entry.key = room.key;
    entry.app = room.app;
    entry.name = room.name;
    entry.lobby = room.lobby;
    entry.lobbyKind = room.lobbyKind;
    entry.isOpen = room.isOpen;
    entry.isVisible = room.isVisible;
    entry.players = static_cast<std::uint8_t>(room.members.size());
    entry.maxPlayers = room.maxPlayers;
    entry.created = room.created;
    entry.slots = room.slots;
    index_.Put(entry);
    if (directory_ == nullptr) return;
    // The second argument is true only for the first publication since the directory was attached;
    // later calls are updates of a room it already has.
    directory_->Publish(entry, !room.published);
    room.published = true;
    directory_->SetLoad(seated_, booked_, settings_.maxClients);
}

// Sends the load as it stands now, so seated_ and booked_ must already be reduced for the room
// when this is called.
void RoomServer::Unindex(const Room& room) {
    index_.Remove(room.key);
    if (directory_ == nullptr) return;
    directory_->Unpublish(room.key);
    directory_->SetLoad(seated_, booked_, settings_.maxClients);
}

// Wraps a continuation for a directory call. It keeps the client's id and not the reference,
// because the client can be gone when the answer arrives. The answer is dropped if the client has
// left or has got into a room meanwhile; otherwise waiting is cleared before the continuation
// runs, which may then start another directory call. The generic parameter lets one wrapper serve
// both the bool claims and the Placement answers.
template <class Then>
auto RoomServer::OnDirectoryAnswer(Client& c, Then then) {
    c.waiting = true;
    return [this, id = c.id, then = std::move(then)](auto answer) mutable {
        Client* client = FindClient(id);
        if (client == nullptr) return;
        client->waiting = false;
        if (client->room != nullptr) return;
        then(*client, std::move(answer));
    };
}

// The token travels through the client: it presents it to the other node, where CreateRoomIn or
// JoinByToken claims it.
void RoomServer::SendRedirect(Client& client, const Placement& placement, const std::string& room) {
    ++stats_.redirected;
    net::Send(client.peer, net::Redirect{placement.address, room, placement.token});
}

// Requires that the name is free, since the assignment into rooms_ would replace a room with the
// same key. The room comes back without members and not yet indexed; CreateRoomIn hands it
// straight to Join.
RoomServer::Room& RoomServer::CreateHere(Client& c, const net::CreateRoom& m, const std::string& name) {
    auto room = std::make_unique<Room>();
    room->key = RoomKeyOf(c.app, name);
    room->name = name;
    room->app = c.app;
    room->lobby = m.lobby;
    // Without a lobby name the kind sent by the client is ignored. JoinRandom applies the same
    // rule, so that both sides agree on the lobby they mean.
    room->lobbyKind = m.lobby.empty() ? net::LobbyKind::Default : m.lobbyKind;
    room->maxPlayers =
        m.maxPlayers == 0 ? static_cast<std::uint8_t>(settings_.maxPlayersPerRoom) : m.maxPlayers;
    room->isOpen = m.isOpen;
    room->isVisible = m.isVisible;
    room->properties = m.properties;
    room->lobbyProperties = m.lobbyProperties;
    room->slots = SlotsOf(room->properties, room->lobbyProperties);
    room->created = NextCreated();
    // Books all the seats the room may fill, not those taken: a room for 16 adds 16 while it is
    // still empty.
    booked_ += room->maxPlayers;
    Room& ref = *room;
    rooms_[ref.key] = std::move(room);
    return ref;
}

// Takes one of three ways: a token from another node is claimed, a server without a usable
// directory creates at once, and otherwise the directory chooses the node. The message and name
// are captured by value, as the answer can arrive after this call has returned.
void RoomServer::CreateRoomIn(Client& c, const net::CreateRoom& m, std::string name) {
    const std::uint8_t op = net::CreateRoom::kId;
    // Uses the same default as CreateHere, so the seats asked of the directory equal those booked
    // for the room.
    const std::size_t seats = m.maxPlayers == 0 ? settings_.maxPlayersPerRoom : m.maxPlayers;
    // Creates the room here once the name is known to be free.
    auto here = [this, op](Client& client, const net::CreateRoom& options, const std::string& roomName) {
        // The name is checked at this point even if it was checked earlier, because another client
        // can have taken it while the directory was answering.
        if (rooms_.contains(RoomKeyOf(client.app, roomName))) {
            return Fail(client, op, net::ErrorCode::NameTaken, roomName);
        }
        if (Full(client, op)) return;
        Join(client, CreateHere(client, options, roomName), options.playerProperties);
    };
    if (!m.token.empty()) {
        // Sent here by another node, which chose this one for the room.
        if (directory_ == nullptr || name.empty()) {
            return Fail(c, op, net::ErrorCode::NotAllowed, "reservation token refused");
        }
        directory_->ClaimRoom(RoomKeyOf(c.app, name), m.token, seats,
                              OnDirectoryAnswer(c, [this, m, name, here, op](Client& client, bool claimed) {
                                  if (claimed) return here(client, m, name);
                                  Fail(client, op, net::ErrorCode::NotAllowed, "reservation token refused");
                              }));
        return;
    }
    const bool cluster = directory_ != nullptr && directory_->available();
    if (name.empty()) {
        // In a cluster the node's id keeps the names of two nodes apart.
        const std::string prefix = cluster ? "room-" + directory_->nodeId() + "-" : "room-";
        // The sequence is shared by all apps, while the check is per app. It skips names that
        // clients chose themselves: if "room-1" exists, the next try is "room-2".
        do
            name = prefix + std::to_string(++roomSequence_);
        while (rooms_.contains(RoomKeyOf(c.app, name)));
    }
    if (!cluster) return here(c, m, name);
    // Settles a clash with a local room without asking the directory.
    if (rooms_.contains(RoomKeyOf(c.app, name))) return Fail(c, op, net::ErrorCode::NameTaken, name);
    directory_->PlaceRoom(
        RoomKeyOf(c.app, name), seats,
        OnDirectoryAnswer(c, [this, m, name, here, op](Client& client, Placement placement) {
            switch (placement.result) {
                case Placement::Result::Ok:
                    // When the directory picks this very node, the room is created directly and
                    // the client needs no redirect.
                    if (placement.node != directory_->nodeId()) return SendRedirect(client, placement, name);
                    return here(client, m, name);
                case Placement::Result::NameTaken:
                    return Fail(client, op, net::ErrorCode::NameTaken, name);
                case Placement::Result::Full:
                    return Fail(client, op, net::ErrorCode::ServerFull,
                                "every server of the cluster is full");
                default:
                    return here(client, m, name);  // the directory is gone: this node carries on alone
            }
        }));
}

// Completes a redirect made by JoinElsewhere or JoinRandom on another node.
void RoomServer::JoinByToken(Client& c, const net::JoinRoom& m) {
    const std::uint8_t op = net::JoinRoom::kId;
    const std::string key = RoomKeyOf(c.app, m.name);
    if (directory_ == nullptr) return Fail(c, op, net::ErrorCode::NotAllowed, "reservation token refused");
    if (!rooms_.contains(key)) return Fail(c, op, net::ErrorCode::RoomNotFound, m.name);
    directory_->ClaimSeat(
        key, m.token, OnDirectoryAnswer(c, [this, m, key, op](Client& client, bool claimed) {
            if (!claimed) return Fail(client, op, net::ErrorCode::NotAllowed, "reservation token refused");
            // The room is looked up again by key, since it can have been removed while the claim
            // was under way; a reference taken before the call could dangle.
            const auto it = rooms_.find(key);
            if (it == rooms_.end()) return Fail(client, op, net::ErrorCode::RoomNotFound, m.name);
            Room& room = *it->second;
            // A claimed token does not override the room's present state: it may have been closed
            // or filled since the seat was reserved.
            if (!room.isOpen) return Fail(client, op, net::ErrorCode::RoomClosed, m.name);
            if (room.members.size() >= room.maxPlayers)
                return Fail(client, op, net::ErrorCode::RoomFull, m.name);
            if (Full(client, op)) return;
            Join(client, room, m.playerProperties);
        }));
}

// Asks the directory for a seat in a named room on another node and sends the client there.
// Without a usable directory the answer is simply that the room was not found.
void RoomServer::JoinElsewhere(Client& c, const net::JoinRoom& m) {
    const std::uint8_t op = net::JoinRoom::kId;
    if (directory_ == nullptr || !directory_->available()) {
        return Fail(c, op, net::ErrorCode::RoomNotFound, m.name);
    }
    directory_->ReserveSeat(
        RoomKeyOf(c.app, m.name), OnDirectoryAnswer(c, [this, m, op](Client& client, Placement placement) {
            switch (placement.result) {
                case Placement::Result::Ok:
                    if (placement.node != directory_->nodeId())
                        return SendRedirect(client, placement, m.name);
                    return Fail(client, op, net::ErrorCode::RoomNotFound, m.name);  // it has just gone here
                case Placement::Result::Full:
                    return Fail(client, op, net::ErrorCode::RoomFull, m.name);
                case Placement::Result::Closed:
                    return Fail(client, op, net::ErrorCode::RoomClosed, m.name);
                default:
                    return Fail(client, op, net::ErrorCode::RoomNotFound, m.name);
            }
        }));
}

// Chooses among local and remote rooms in one index. A local match is joined at once; a remote one
// needs a seat reserved first, and if that fails its key goes into tried and the search starts
// again with fresh load and directory state. After four failures tried.size() < kRandomJoinTries
// is false, so only local rooms remain and the recursion ends.
void RoomServer::JoinRandom(Client& c, const net::JoinRandomRoom& m, std::optional<LobbyFilter> filter,
                            std::vector<std::string> tried) {
    const std::uint8_t op = net::JoinRandomRoom::kId;
    const net::LobbyKind kind = m.lobby.empty() ? net::LobbyKind::Default : m.lobbyKind;
    const bool seatsHere = seated_ < settings_.maxClients;
    const bool elsewhere =
        directory_ != nullptr && directory_->available() && tried.size() < kRandomJoinTries;
    // The callback returns true for rooms to skip: local ones when this server has no seat left,
    // remote ones when the directory cannot be used or the room was already tried.
    const IndexedRoom* best = index_.Best(
        c.app, m.lobby, kind, m.maxPlayers, filter ? &*filter : nullptr, [&](const IndexedRoom& r) {
            if (r.node.empty()) return !seatsHere;
            return !elsewhere || std::find(tried.begin(), tried.end(), r.key) != tried.end();
        });
    if (best == nullptr) {
        // With no seat left here the client is told that the server is full, not that nothing
        // matches.
        if (!seatsHere && Full(c, op)) return;
        return Fail(c, op, net::ErrorCode::NoMatch, "no open room matches");
    }
    if (best->node.empty()) return Join(c, *rooms_.at(best->key), m.playerProperties);
    // Copied because best points into the index, which can change before the answer comes.
    const std::string key = best->key, name = best->name;
    directory_->ReserveSeat(
        key, OnDirectoryAnswer(c, [this, m, filter, tried, key, name](Client& client,
                                                                      Placement placement) mutable {
            // An Ok that names this node is handled like a lost seat, as there is nowhere to
            // redirect to; the search goes on without that key.
            if (placement.result == Placement::Result::Ok && placement.node != directory_->nodeId()) {
                return SendRedirect(client, placement, name);
            }
            tried.push_back(key);
            JoinRandom(client, m, std::move(filter), std::move(tried));
        }));
}

}  // namespace rooms
