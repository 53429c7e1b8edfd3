// The room service's hot paths, and matchmaking's filtered join. Codec: encode and decode of a typical remote
// call (target under 1 µs for both), against copying the same bytes as the baseline. Relay: a remote call
// bounced between two clients through a server thread on loopback, against the same bounce over bare ENet
// with no server between.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <thread>

#include "net/Enet.h"
#include "net/RoomClient.h"
#include "rooms/EmbeddedServer.h"
#include "rooms/LobbyFilter.h"
#include "rooms/RoomIndex.h"

namespace {

net::Message TypicalCall() {
    return net::RemoteCall{
        3,
        3001,
        "RPC_MoveToDirection",
        net::CallTarget::Others,
        {std::int32_t{3001}, std::int32_t{2}, net::Vec3{-5, -13, 0}, net::Quat{0, 0, 0.7f, 0.7f}}};
}

void BM_Baseline_CopyCallBytes(benchmark::State& state) {
    const auto bytes = net::Encode(TypicalCall());
    for (auto _ : state) {
        std::vector<std::uint8_t> copy(bytes);
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_Baseline_CopyCallBytes);

void BM_RemoteCallEncode(benchmark::State& state) {
    const net::Message call = TypicalCall();
    for (auto _ : state)
        benchmark::DoNotOptimize(net::Encode(call));
}
BENCHMARK(BM_RemoteCallEncode);

void BM_RemoteCallEncodeDecode(benchmark::State& state) {
    const net::Message call = TypicalCall();
    for (auto _ : state) {
        const auto bytes = net::Encode(call);
        benchmark::DoNotOptimize(net::Decode(bytes));
    }
}
BENCHMARK(BM_RemoteCallEncodeDecode);

// Two clients in one room on an embedded server; each iteration is one call there and one back.
struct RelayPair : net::RoomListener {
    // A benchmark sends far faster than a player may, so the rate limit is lifted.
    std::unique_ptr<rooms::EmbeddedServer> server = rooms::EmbeddedServer::StartIfFree("127.0.0.1:0", [] {
        rooms::ServerSettings s;
        s.rateMessagesPerSecond = s.rateBurst = 1e9;
        return s;
    }());
    std::unique_ptr<net::RoomClient> a, b;
    int received = 0;
    void OnRemoteCall(const net::RemoteCall&) override { ++received; }

    bool Setup() {
        if (!server) return false;
        net::RoomClientSettings s;
        s.address = server->endpoint().ToString();
        a = std::make_unique<net::RoomClient>(s);
        b = std::make_unique<net::RoomClient>(s);
        a->AddListener(this);
        b->AddListener(this);
        a->Connect();
        b->Connect();
        if (!Pump([&] { return a->IsConnected() && b->IsConnected(); })) return false;
        net::RoomOptions o;
        o.name = "bench";
        a->CreateRoom(o);
        if (!Pump([&] { return a->InRoom(); })) return false;
        b->JoinRoom("bench");
        return Pump([&] { return b->InRoom() && a->players().size() == 2; });
    }
    template <class F>
    bool Pump(F done) {
        for (int i = 0; i < 2000000 && !done(); ++i)
            a->Service(), b->Service();
        return done();
    }
};

void BM_RelayRoundTrip(benchmark::State& state) {
    RelayPair pair;
    if (!pair.Setup()) {
        state.SkipWithError("no room pair");
        return;
    }
    for (auto _ : state) {
        pair.received = 0;
        pair.a->RemoteCall(1, "RPC_AIFire", net::CallTarget::Others, {net::Vec3{1, 2, 0}, net::Quat{}});
        pair.Pump([&] { return pair.received == 1; });
        pair.b->RemoteCall(1, "RPC_AIFire", net::CallTarget::Others, {net::Vec3{1, 2, 0}, net::Quat{}});
        pair.Pump([&] { return pair.received == 2; });
    }
}
BENCHMARK(BM_RelayRoundTrip)->UseRealTime();

// The same bounce between two bare ENet hosts, no server and no codec.
void BM_Baseline_BareEnetRoundTrip(benchmark::State& state) {
    net::EnsureEnet();
    ENetAddress any{};
    enet_address_set_host(&any, "127.0.0.1");
    any.port = 0;
    ENetHost* server = enet_host_create(&any, 1, 1, 0, 0);
    ENetHost* client = enet_host_create(nullptr, 1, 1, 0, 0);
    ENetAddress bound{};
    enet_socket_get_address(server->socket, &bound);
    enet_address_set_host(&bound, "127.0.0.1");
    ENetPeer* toServer = enet_host_connect(client, &bound, 1, 0);
    ENetPeer* toClient = nullptr;
    ENetEvent e;
    while (toClient == nullptr || toServer->state != ENET_PEER_STATE_CONNECTED) {
        if (enet_host_service(server, &e, 1) > 0 && e.type == ENET_EVENT_TYPE_CONNECT) toClient = e.peer;
        enet_host_service(client, &e, 1);
    }
    const auto bytes = net::Encode(TypicalCall());
    auto bounce = [&](ENetPeer* to, ENetHost* from, ENetHost* at) {
        net::SendBytes(to, bytes, net::kReliableChannel);
        enet_host_flush(from);
        for (;;) {
            if (enet_host_service(at, &e, 0) > 0 && e.type == ENET_EVENT_TYPE_RECEIVE) {
                enet_packet_destroy(e.packet);
                return;
            }
            enet_host_service(from, &e, 0);
        }
    };
    for (auto _ : state) {
        bounce(toServer, client, server);
        bounce(toClient, server, client);
    }
    enet_host_destroy(client);
    enet_host_destroy(server);
}
BENCHMARK(BM_Baseline_BareEnetRoundTrip)->UseRealTime();

}  // namespace

// A filtered random join at 4,000 rooms of one lobby (target under 0.5 ms). Only the four youngest rooms
// match, so the index walks nearly the whole lobby: the worst case, a few integers per candidate.
constexpr int kJoinRooms = 4000;
const char* const kJoinFilter = "C0 = 39 AND C1 > 95";

rooms::IndexedRoom LobbyRoom(int i) {
    rooms::IndexedRoom r;
    r.app = "vexmoor\n0.1";
    r.name = "room-" + std::to_string(i);
    r.key = rooms::RoomKeyOf(r.app, r.name);
    r.lobby = "myLobby";
    r.lobbyKind = net::LobbyKind::SqlFilter;
    r.players = 1;
    r.maxPlayers = 2;
    r.created = static_cast<std::uint64_t>(i);
    r.slots[0] = i / 100;
    r.slots[1] = i % 100;
    return r;
}

void BM_FilteredJoinIndexed4000Rooms(benchmark::State& state) {
    rooms::RoomIndex index;
    for (int i = 0; i < kJoinRooms; ++i)
        index.Put(LobbyRoom(i));
    const auto filter = std::get<rooms::LobbyFilter>(rooms::LobbyFilter::Parse(kJoinFilter));
    for (auto _ : state)
        benchmark::DoNotOptimize(
            index.Best("vexmoor\n0.1", "myLobby", net::LobbyKind::SqlFilter, 0, &filter));
}
BENCHMARK(BM_FilteredJoinIndexed4000Rooms)->Unit(benchmark::kMicrosecond);

// The same join as a scan of every room that rebuilds C0..C9 from each room's property table.
void BM_Baseline_FilteredJoinScan4000Rooms(benchmark::State& state) {
    struct PlainRoom {
        std::string lobby;
        net::Table properties;
        net::StringList lobbyProperties;
        std::size_t players = 1;
        std::uint64_t created = 0;
    };
    std::vector<PlainRoom> all;
    for (int i = 0; i < kJoinRooms; ++i) {
        all.push_back({"myLobby",
                       net::Table{{"C0", std::int32_t{i / 100}}, {"C1", std::int32_t{i % 100}}},
                       {"C0", "C1"},
                       1,
                       static_cast<std::uint64_t>(i)});
    }
    const auto filter = std::get<rooms::LobbyFilter>(rooms::LobbyFilter::Parse(kJoinFilter));
    for (auto _ : state) {
        const PlainRoom* best = nullptr;
        for (const PlainRoom& room : all) {
            if (room.lobby != "myLobby") continue;
            rooms::FilterSlots slots;
            for (int i = 0; i < rooms::kFilterSlots; ++i) {
                const std::string name = "C" + std::to_string(i);
                if (std::find(room.lobbyProperties.begin(), room.lobbyProperties.end(), name) ==
                    room.lobbyProperties.end())
                    continue;
                const auto it = room.properties.find(name);
                if (it != room.properties.end())
                    if (const auto* v = it->second.get<std::int32_t>())
                        slots[static_cast<std::size_t>(i)] = *v;
            }
            if (!filter.Matches(slots)) continue;
            if (best == nullptr || room.players > best->players ||
                (room.players == best->players && room.created < best->created))
                best = &room;
        }
        benchmark::DoNotOptimize(best);
    }
}
BENCHMARK(BM_Baseline_FilteredJoinScan4000Rooms)->Unit(benchmark::kMicrosecond);
