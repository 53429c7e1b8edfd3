// The room server's limits under hostile peers, against a real `vexmoor-rooms` process: oversized packets,
// what rooms keep buffered, and connections that never say Hello or come in numbers from one address.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "net/Enet.h"

#include "support/RoomsFixture.h"

namespace {

using namespace roomstest;
using net::CallTarget;
using std::chrono::milliseconds;

// A remote call on scene view 1 whose encoding is exactly `bytes` long.
std::vector<std::uint8_t> CallOfSize(std::size_t bytes, CallTarget target = CallTarget::Others) {
    auto call = [target](std::size_t payload) {
        return net::Encode(
            net::RemoteCall{0, 1, "RPC_Blob", target, {net::Bytes(payload, std::uint8_t{0x5a})}});
    };
    const std::size_t overhead = call(0).size();
    return call(bytes - overhead);
}

// Waits for the server to end the peer's connection; the Goodbye's cause when one came first.
std::optional<net::DisconnectCause> WaitForKick(RawPeer& peer, milliseconds timeout = milliseconds(3000)) {
    std::optional<net::DisconnectCause> cause;
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!peer.disconnected() && std::chrono::steady_clock::now() < end) {
        if (auto m = peer.Wait<net::Goodbye>(milliseconds(20))) cause = m->cause;
    }
    return cause;
}

// The test limits with a rate no test here reaches, so that only the limit under test answers.
std::string Settings(const std::string& extra) {
    return R"({"region": "test-region", "peerTimeoutMs": 1000, "rateMessagesPerSecond": 100000,
               "rateBurst": 100000, "maxMessageBytes": 2048)" +
           (extra.empty() ? "" : ", " + extra) + "}";
}

// Sends the messages, then a ping; the refusals that came back before its answer.
std::vector<net::ErrorCode> Refusals(RawPeer& peer, const std::vector<net::Message>& messages) {
    for (const auto& m : messages)
        peer.SendMessage(m);
    peer.SendMessage(net::Ping{9});
    std::vector<net::ErrorCode> codes;
    peer.WaitFor(
        [&](const net::Message& m) {
            if (const auto* f = std::get_if<net::OperationFailed>(&m)) codes.push_back(f->code);
            return std::holds_alternative<net::Pong>(m);
        },
        milliseconds(3000));
    return codes;
}

std::vector<net::Message> BufferedCalls(int count, std::size_t bytes = 0) {
    std::vector<net::Message> calls;
    for (int i = 0; i < count; ++i) {
        if (bytes == 0) {
            calls.push_back(net::RemoteCall{0, 1, "RPC_Spam", CallTarget::OthersBuffered, {std::int32_t{i}}});
        } else {
            calls.push_back(std::get<net::RemoteCall>(
                net::Decode(CallOfSize(bytes, CallTarget::OthersBuffered)).message));
        }
    }
    return calls;
}

class RoomLimits : public ::testing::Test {
protected:
    // A creates a room for two and is its master; the raw peer joins it.
    void Meet(Player& a, RawPeer& peer, const std::string& room) {
        ConnectToLobby(a);
        net::RoomOptions o;
        o.name = room;
        o.maxPlayers = 2;
        a.client.CreateRoom(o);
        ASSERT_TRUE(Until([&] { return a.client.InRoom(); }, {&a}));
        ASSERT_TRUE(peer.connected());
        peer.Handshake();
        peer.SendMessage(net::JoinRoom{room, {}});
        ASSERT_TRUE(peer.Wait<net::RoomJoined>());
        ASSERT_TRUE(Until([&] { return a.client.players().size() == 2; }, {&a}));
    }
};

TEST_F(RoomLimits, APacketOverTheMessageLimitCostsItsSenderTheConnection) {
    ServerProcess server;  // maxMessageBytes 2048
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
        bool kept;
    } cases[] = {
        {"a call of exactly the limit, in fragments", CallOfSize(2048), true},
        {"one byte over the limit", CallOfSize(2049), false},
        {"a megabyte", std::vector<std::uint8_t>(1 << 20, 0), false},
    };
    int room = 0;
    for (const auto& c : cases) {
        Player a(server.address());
        RawPeer peer(server.address());
        Meet(a, peer, "room" + std::to_string(++room));
        peer.SendBytes(c.bytes);
        if (c.kept) {
            ASSERT_TRUE(Until([&] { return a.events.calls.size() == 1; }, {&a})) << c.what;
            peer.SendMessage(net::Ping{3});
            EXPECT_TRUE(peer.Wait<net::Pong>()) << c.what;
        } else {
            const auto cause = WaitForKick(peer);
            EXPECT_TRUE(peer.disconnected()) << c.what;
            EXPECT_EQ(cause, net::DisconnectCause::MalformedMessages) << c.what;
            Settle({&a});
            EXPECT_TRUE(a.events.calls.empty()) << c.what;
            ASSERT_TRUE(Until([&] { return a.events.left.size() == 1; }, {&a})) << c.what;
        }
        EXPECT_TRUE(a.client.IsConnected()) << c.what;
    }
}

TEST_F(RoomLimits, AMemberOverItsShareOfBufferedCallsStopsOnlyItself) {
    ServerProcess server(Settings(R"("maxBufferedCalls": 64)"));  // 32 each in a room for two
    Player a(server.address());
    RawPeer partner(server.address());
    Meet(a, partner, "shares");

    const auto refused = Refusals(partner, BufferedCalls(64));
    EXPECT_EQ(refused, std::vector<net::ErrorCode>(32, net::ErrorCode::LimitReached));
    ASSERT_TRUE(Until([&] { return a.events.calls.size() == 32; }, {&a}));

    // The master still spawns every enemy and buffers its own calls.
    std::vector<std::int32_t> enemies;
    for (int i = 0; i < 20; ++i) {
        enemies.push_back(a.client.AllocateRoomViewId());
        a.client.Instantiate(enemies.back(), "GruntTank_Test", {float(i), 0, 0}, {});
        a.client.RemoteCall(enemies.back(), "RPC_IsPowerUpTank", CallTarget::OthersBuffered);
    }
    std::vector<std::int32_t> spawned;
    int calls = 0;
    const auto collect = [&](const net::Message& m) {
        if (const auto* i = std::get_if<net::Instantiate>(&m)) spawned.push_back(i->view);
        if (std::holds_alternative<net::RemoteCall>(m)) ++calls;
        return false;
    };
    Until(
        [&] {
            partner.WaitFor(collect, milliseconds(1));
            return calls == 20;
        },
        {&a});
    EXPECT_EQ(spawned, enemies);
    EXPECT_EQ(calls, 20);
    Settle({&a});
    EXPECT_TRUE(a.events.failures.empty());

    // Over its share, the partner still makes calls that are not kept.
    a.events.calls.clear();
    EXPECT_TRUE(Refusals(partner, {net::RemoteCall{0, 1, "RPC_NextButton", CallTarget::Others, {}}}).empty());
    ASSERT_TRUE(Until([&] { return a.events.calls.size() == 1; }, {&a}));
}

TEST_F(RoomLimits, BufferedBytesAreBoundedPerRoomAndInTotal) {
    // A share of a room for two is 12288 / 3 = 4096 bytes: four calls of 1000 bytes. All rooms together
    // keep 10000 bytes.
    ServerProcess server(Settings(R"("maxBufferedCalls": 10000, "maxBufferedBytesPerRoom": 12288,
                                     "maxBufferedBytes": 10000)"));
    using net::ErrorCode;
    const std::vector<ErrorCode> none, one{ErrorCode::LimitReached};

    // In a room for two, the partner's full share leaves the master its own and the room objects theirs.
    Player a(server.address());
    RawPeer partner(server.address());
    Meet(a, partner, "pair");
    EXPECT_EQ(Refusals(partner, BufferedCalls(5, 1000)), one);
    a.client.RemoteCall(1, "RPC_NextButton", CallTarget::AllBuffered);
    const std::int32_t enemy = a.client.AllocateRoomViewId();
    a.client.Instantiate(enemy, "GruntTank_Test", {}, {});
    ASSERT_TRUE(Until([&] { return a.events.calls.size() == 5; }, {&a}));
    Settle({&a});
    EXPECT_TRUE(a.events.failures.empty());

    // Rooms of one member each: the first fills its share (8000 and the master's few bytes kept in all);
    // the second fits one call in the total, and no more, though its own share has room.
    std::vector<std::unique_ptr<RawPeer>> loners;
    auto alone = [&](const std::string& room) -> RawPeer& {
        loners.push_back(std::make_unique<RawPeer>(server.address()));
        RawPeer& p = *loners.back();
        p.Handshake();
        p.SendMessage(net::CreateRoom{room, 2, true, true, {}, {}, "", net::LobbyKind::Default, {}});
        EXPECT_TRUE(p.Wait<net::RoomJoined>());
        return p;
    };
    EXPECT_EQ(Refusals(alone("one"), BufferedCalls(4, 1000)), none);
    RawPeer& last = alone("two");
    EXPECT_EQ(Refusals(last, BufferedCalls(4, 1000)), std::vector<ErrorCode>(3, ErrorCode::LimitReached));

    // A room that empties gives its bytes back.
    loners.front().reset();
    Settle({&a}, milliseconds(300));
    EXPECT_EQ(Refusals(last, BufferedCalls(3, 1000)), none);
    EXPECT_EQ(Refusals(last, BufferedCalls(1, 1000)), one) << "its own share is used up now";
}

// Connections that never say Hello, from one ENet host of their own on a thread of its own, so that a
// busy flood does not slow the real clients down.
class Flood {
public:
    Flood(const std::string& address, std::size_t count) {
        thread_ = std::thread([this, address, count] {
            ENetHost* host = enet_host_create(nullptr, count, net::kChannelCount, 0, 0);
            net::RaiseSocketBuffers(host);
            const auto a = net::Resolve(*net::ParseEndpoint(address));
            for (std::size_t i = 0; i < count; ++i)
                enet_host_connect(host, &*a, net::kChannelCount, 0);
            while (!stop_) {
                ENetEvent e;
                if (enet_host_service(host, &e, 1) <= 0) continue;
                do {
                    if (e.type == ENET_EVENT_TYPE_CONNECT) ++connected;
                    if (e.type == ENET_EVENT_TYPE_DISCONNECT) {
                        ++ended;
                        if (e.data != kHelloTimeout) ++endedOtherwise;
                    }
                    if (e.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(e.packet);
                } while (enet_host_check_events(host, &e) > 0);
            }
            enet_host_destroy(host);
        });
    }
    ~Flood() {
        stop_ = true;
        thread_.join();
    }
    Flood(const Flood&) = delete;
    Flood& operator=(const Flood&) = delete;

    static constexpr auto kHelloTimeout = static_cast<std::uint32_t>(net::DisconnectCause::HelloTimeout);
    std::atomic<std::size_t> connected{0}, ended{0}, endedOtherwise{0};

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

bool Wait(const std::function<bool()>& done, milliseconds timeout,
          std::initializer_list<Player*> players = {}) {
    return Until(done, players, timeout);
}

TEST_F(RoomLimits, ConnectionsThatNeverSayHelloAreDroppedAtTheDeadline) {
    ServerProcess server(Settings(R"("helloTimeoutMs": 300, "maxClientsPerAddress": 100)"));
    Player a(server.address());
    ConnectToLobby(a);
    Flood flood(server.address(), 10);
    ASSERT_TRUE(Wait([&] { return flood.connected == 10; }, milliseconds(3000), {&a}));
    ASSERT_TRUE(Wait([&] { return flood.ended == 10; }, milliseconds(3000), {&a}));
    EXPECT_EQ(flood.endedOtherwise, 0u);
    // The client that said Hello stays, well past the deadline.
    a.client.CreateRoom({});
    ASSERT_TRUE(Until([&] { return a.client.InRoom(); }, {&a}));
    EXPECT_TRUE(a.client.IsConnected());
}

TEST_F(RoomLimits, ARealClientGetsInWhileTheServerIsFullOfPeersThatNeverSayHello) {
    // The deadline is far off: only making room for newcomers lets the client in.
    ServerProcess server(
        Settings(R"("maxClients": 32, "helloTimeoutMs": 60000, "maxClientsPerAddress": 1000)"));
    Flood flood(server.address(), 400);  // more than the server has slots; the rest keeps knocking
    ASSERT_TRUE(Wait([&] { return flood.connected - flood.ended >= 32; }, milliseconds(5000)))
        << "the server is full of them";

    Player a(server.address());
    a.client.Connect();
    EXPECT_TRUE(Wait([&] { return a.events.Saw("ConnectedToMaster"); }, milliseconds(1000), {&a}))
        << flood.connected << " flood connections made, " << flood.ended << " ended";
    // The peer that made room hears of it a moment later, on the flood's own thread.
    EXPECT_TRUE(Wait([&] { return flood.ended > 0; }, milliseconds(2000), {&a}))
        << "no un-greeted peer gave up its slot";
    EXPECT_EQ(flood.endedOtherwise, 0u);
    // Greeted, it is no longer one of those that make room.
    Settle({&a}, milliseconds(500));
    EXPECT_TRUE(a.client.IsConnected());
    a.client.CreateRoom({});
    EXPECT_TRUE(Until([&] { return a.client.InRoom(); }, {&a}));
}

TEST_F(RoomLimits, OneAddressHasAtMostItsShareOfConnections) {
    ServerProcess server(Settings(R"("maxClientsPerAddress": 3)"));
    auto first = std::make_unique<Player>(server.address());
    Player second(server.address()), third(server.address()), fourth(server.address());
    for (Player* p : {first.get(), &second, &third})
        ConnectToLobby(*p);
    fourth.client.Connect();
    ASSERT_TRUE(Until([&] { return fourth.events.disconnected.has_value(); }, {&fourth}));
    EXPECT_EQ(*fourth.events.disconnected, net::DisconnectCause::TooManyConnections);
    EXPECT_FALSE(fourth.events.Saw("ConnectedToMaster"));

    // A connection that ends frees its place.
    first.reset();
    Player fifth(server.address());
    ASSERT_TRUE(Until(
        [&] {
            if (fifth.client.state() == net::ClientState::Disconnected) fifth.client.Connect();
            return fifth.events.Saw("ConnectedToMaster");
        },
        {&fifth, &second, &third}));
    EXPECT_TRUE(second.client.IsConnected() && third.client.IsConnected());
}

}  // namespace
