/*
 * Keeps each known room by key in rooms_ and, while it can be joined, a pointer to that entry in
 * its lobby's sorted set in joinable_, which Best walks. Put and the removals change both
 * together; the pointers hold because unordered_map does not move its elements when it grows.
 */
#include "rooms/RoomIndex.h"

namespace rooms {

// Finds the entry by comparing fields, so `room` must still have those it was listed with; a room
// not listed is left alone. Empty lobbies are dropped, so joinable_ does not pile up names no
// longer in use.
void RoomIndex::Unlist(const IndexedRoom& room) {
    const auto lobby = joinable_.find(LobbyOf(room));
    if (lobby == joinable_.end()) return;
    lobby->second.erase(&room);
    if (lobby->second.empty()) joinable_.erase(lobby);
}

void RoomIndex::Put(const IndexedRoom& room) {
    auto [it, added] = rooms_.try_emplace(room.key, room);
    if (!added) {
        if (it->second == room || (it->second.node.empty() && !room.node.empty())) return;
        Unlist(it->second);  // the fill order reads the fields, so leave the set before they change
        it->second = room;
    }
    if (room.Joinable()) joinable_[LobbyOf(room)].insert(&it->second);
}

void RoomIndex::Remove(const std::string& key) {
    const auto it = rooms_.find(key);
    if (it == rooms_.end()) return;
    // First out of the set, which would otherwise keep a pointer to an erased room.
    Unlist(it->second);
    rooms_.erase(it);
}

void RoomIndex::RemoveFrom(const std::string& node, const std::string& key) {
    const auto it = rooms_.find(key);
    if (it != rooms_.end() && it->second.node == node) Remove(key);
}

const IndexedRoom* RoomIndex::Find(const std::string& key) const {
    const auto it = rooms_.find(key);
    return it == rooms_.end() ? nullptr : &it->second;
}

void RoomIndex::RemoveNode(const std::string& node) {
    // Keys are copied first, since Remove erases from the map being walked.
    std::vector<std::string> gone;
    for (const auto& [key, room] : rooms_) {
        if (room.node == node) gone.push_back(key);
    }
    for (const auto& key : gone)
        Remove(key);
}

void RoomIndex::RemoveRemote() {
    std::vector<std::string> gone;
    for (const auto& [key, room] : rooms_) {
        if (!room.node.empty()) gone.push_back(key);
    }
    for (const auto& key : gone)
        Remove(key);
}

const IndexedRoom* RoomIndex::Best(const std::string& app, const std::string& lobby, net::LobbyKind kind,
                                   std::uint8_t maxPlayers, const LobbyFilter* filter,
                                   const std::function<bool(const IndexedRoom&)>& skip) const {
    const auto it = joinable_.find(Lobby{app, lobby, kind});
    if (it == joinable_.end()) return nullptr;
    for (const IndexedRoom* room : it->second) {
        if (maxPlayers != 0 && room->maxPlayers != maxPlayers) continue;
        if (filter != nullptr && !filter->Matches(room->slots)) continue;
        if (skip && skip(*room)) continue;
        return room;
    }
    return nullptr;
}

}  // namespace rooms
