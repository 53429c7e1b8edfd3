/*
 * Reads the co-op state of the moment into one JSON object, taking the players through
 * NetGameManager and the rest from its client. With no client the object holds just the two
 * connection flags, so a reader must allow for the other keys being absent.
 */
#include "game/coop/CoopSnapshot.h"

#include "game/coop/NetGameManager.h"

namespace vexmoor {

nlohmann::json CoopSection() {
    using nlohmann::json;
    json out = json::object();
    NetGameManager* m = NetGameManager::Instance.get();
    // A null manager also makes the client null, so the early return below covers both and `m` can
    // be used unchecked after it.
    const net::RoomClient* c = m ? m->client() : nullptr;
    out["connected"] = c && c->IsConnected();
    out["in_room"] = c && c->InRoom();
    if (!c) return out;
    out["is_master"] = c->IsMaster();
    json players = json::array();
    // Outside a room the list stays an empty array, and the "players" key is still written.
    if (c->InRoom())
        for (const net::RoomPlayer& p : c->players()) {
            const NetworkPlayerInfo info = m->GetPlayerProperties(p);
            players.push_back({{"name", info.name.value_or("")},
                               {"local", p.number == c->localNumber()},
                               {"pos", m->playePosIndex(p)},
                               {"lives", info.live},
                               {"kills",
                                {{"Small", info.SmallAICount},
                                 {"Fast", info.FastAICount},
                                 {"Big", info.BigAICount},
                                 {"Armored", info.ArmoredAICount}}},
                               {"previous_score", info.PreviousScore},
                               {"stars", info.star}});
        }
    out["players"] = players;
    const net::TrafficCount sent = c->sent(), received = c->received();
    out["sent"] = {{"messages", sent.messages}, {"bytes", sent.bytes}};
    out["received"] = {{"messages", received.messages}, {"bytes", received.bytes}};
    return out;
}

}  // namespace vexmoor
