// Matchmaking's view of the rooms: what a join random reads of each room (its lobby, flags, seats,
// creation order and C0..C9 as integers), for this node's rooms and those the directory reports from
// the other nodes. The rooms a random join may take sit per (application, lobby) in fill-room order,
// so a join walks candidates in the order it would choose them and stops at the first that passes.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "net/Protocol.h"
#include "rooms/LobbyFilter.h"

namespace rooms {

struct IndexedRoom {
    std::string key;  // application, game version and room name: unique in the cluster
    std::string app;  // application id and game version
    std::string name;
    std::string node;  // empty for this node's own rooms
    std::string lobby;
    net::LobbyKind lobbyKind = net::LobbyKind::Default;
    bool isOpen = true, isVisible = true;
    std::uint8_t players = 0, maxPlayers = 0;
    std::uint64_t created = 0;  // creation order across the cluster (microseconds since the epoch)
    FilterSlots slots;          // C0..C9 as the room shows them to its lobby

    bool Joinable() const { return isOpen && isVisible && players < maxPlayers; }
    bool operator==(const IndexedRoom&) const = default;
};

inline std::string RoomKeyOf(const std::string& app, const std::string& name) { return app + '\n' + name; }

// The values of C0..C9 among `properties` that the room shows to its lobby.
template <class Table, class Names>
FilterSlots SlotsOf(const Table& properties, const Names& lobbyProperties);

class RoomIndex {
public:
    // Adds the room or replaces what the index knew of it. A report from another node never replaces a
    // room of this node's own (two nodes cut off from the directory may each have made one of a name).
    void Put(const IndexedRoom& room);
    void Remove(const std::string& key);
    // Removes the room only if the index has it from `node`.
    void RemoveFrom(const std::string& node, const std::string& key);
    const IndexedRoom* Find(const std::string& key) const;
    // Forgets every room of `node` (a node that left, or all remote ones when the directory is lost).
    void RemoveNode(const std::string& node);
    void RemoveRemote();

    // The first room in fill-room order (fullest, then oldest) of the lobby that the filter and the
    // wanted size (0: any) accept and `skip` does not.
    const IndexedRoom* Best(const std::string& app, const std::string& lobby, net::LobbyKind kind,
                            std::uint8_t maxPlayers, const LobbyFilter* filter,
                            const std::function<bool(const IndexedRoom&)>& skip = {}) const;

    std::size_t size() const { return rooms_.size(); }

private:
    using Lobby = std::tuple<std::string, std::string, net::LobbyKind>;
    struct FillOrder {
        bool operator()(const IndexedRoom* a, const IndexedRoom* b) const {
            if (a->players != b->players) return a->players > b->players;
            if (a->created != b->created) return a->created < b->created;
            return a->key < b->key;
        }
    };
    static Lobby LobbyOf(const IndexedRoom& room) { return {room.app, room.lobby, room.lobbyKind}; }
    void Unlist(const IndexedRoom& room);

    std::unordered_map<std::string, IndexedRoom> rooms_;
    std::map<Lobby, std::set<const IndexedRoom*, FillOrder>> joinable_;
};

template <class Table, class Names>
FilterSlots SlotsOf(const Table& properties, const Names& lobbyProperties) {
    static const std::string kNames[kFilterSlots] = {"C0", "C1", "C2", "C3", "C4",
                                                     "C5", "C6", "C7", "C8", "C9"};
    FilterSlots slots;
    for (const auto& shown : lobbyProperties) {
        for (int i = 0; i < kFilterSlots; ++i) {
            if (shown != kNames[i]) continue;
            const auto it = properties.find(shown);
            if (it == properties.end()) break;
            if (const auto* v = it->second.template get<std::int32_t>())
                slots[static_cast<std::size_t>(i)] = *v;
            break;
        }
    }
    return slots;
}

}  // namespace rooms
