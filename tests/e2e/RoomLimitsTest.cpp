// The room server's limits under hostile peers, against a real `vexmoor-rooms` process: oversized packets.
#include <gtest/gtest.h>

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

class RoomLimits : public ::testing::Test {
protected:
    // A creates the room and is its master; the raw peer joins it.
    void Meet(Player& a, RawPeer& peer, const std::string& room) {
        ConnectToLobby(a);
        net::RoomOptions o;
        o.name = room;
        o.maxPlayers = 4;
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

}  // namespace
