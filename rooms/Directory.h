// What a node of a cluster tells the others and asks of them. The room server calls these from its
// relay loop, so every call returns at once; answers arrive as callbacks that Poll runs on the
// server's own thread. A server without a directory is a single node and never calls any of this.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "rooms/RoomIndex.h"

namespace rooms {

// The answer to a seat or a room asked of the directory.
struct Placement {
    enum class Result {
        Ok,           // `node` at `address` holds the seat (or takes the new room) for `token`
        NotFound,     // no live node has the room
        Full,         // the room (or every node) has no seat left
        Closed,       // the room takes no one new
        NameTaken,    // a room of that name lives on another node
        Unavailable,  // the directory cannot be reached now
    };
    Result result = Result::Unavailable;
    std::string node, address, token;
};

class Directory {
public:
    virtual ~Directory() = default;

    virtual const std::string& nodeId() const = 0;
    // False while the directory is unreachable: the node then relays and matches on its own.
    virtual bool available() const = 0;

    // The node's seated clients and the seats of its rooms (their sizes, summed): new rooms go to the
    // node with the fewest seats for its maxClients, which counts a room in full from its creation
    // rather than only as its players arrive.
    virtual void SetLoad(std::size_t seated, std::size_t booked, std::size_t maxClients) = 0;
    // This node's rooms as matchmaking sees them; `created` tells the directory the name is now in use.
    virtual void Publish(const IndexedRoom& room, bool created) = 0;
    virtual void Unpublish(const std::string& key) = 0;

    // Holds a seat in a room of another node for a few seconds.
    virtual void ReserveSeat(const std::string& key, std::function<void(Placement)> done) = 0;
    // On the room's node: takes the seat a token holds, once; false for an expired or unknown token.
    virtual void ClaimSeat(const std::string& key, const std::string& token,
                           std::function<void(bool)> done) = 0;
    // Chooses the least-loaded live node for a new room and holds its name there.
    virtual void PlaceRoom(const std::string& key, std::size_t seats,
                           std::function<void(Placement)> done) = 0;
    // On the chosen node: takes the name a token holds, once.
    virtual void ClaimRoom(const std::string& key, const std::string& token, std::size_t seats,
                           std::function<void(bool)> done) = 0;

    // Runs the answers that have arrived and brings the other nodes' rooms in `index` up to date.
    virtual void Poll(RoomIndex& index) = 0;
};

}  // namespace rooms
