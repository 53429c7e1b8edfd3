// The game's connection to the room service: with nothing serving the configured address on this
// machine, the game serves rooms itself; with a server there, it simply connects to it.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/Objects.h"
#include "game/coop/RoomService.h"
#include "net/RoomClient.h"
#include "rooms/EmbeddedServer.h"
#include "support/TestEngine.h"

namespace {

using vexmoor::RoomService;

// Runs frames on the wall clock (the network does not wait for simulated time) until connected.
bool ConnectsWithin(vexmoor::test::TestEngine& t, RoomService& service, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        t.Frame();
        if (service.client() && service.client()->IsConnected()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

struct RoomServiceTest : ::testing::Test {
    void TearDown() override { RoomService::addressOverride.reset(); }
};

TEST_F(RoomServiceTest, ServesRoomsItselfWhenNothingAnswersOnThisMachine) {
    vexmoor::test::TestEngine t;
    RoomService::addressOverride = "127.0.0.1:0";  // a free port of the system's choosing
    RoomService& service = RoomService::Ensure();
    service.Connect();
    EXPECT_TRUE(service.hasEmbeddedServer());
    EXPECT_TRUE(ConnectsWithin(t, service, std::chrono::seconds(5))) << service.address();
    EXPECT_EQ(&RoomService::Ensure(), &service);  // one service object
}

TEST_F(RoomServiceTest, ConnectsToARunningServerWithoutStartingAnother) {
    auto running = rooms::EmbeddedServer::StartIfFree("127.0.0.1:0");
    ASSERT_NE(running, nullptr);
    vexmoor::test::TestEngine t;
    RoomService::addressOverride = running->endpoint().ToString();
    RoomService& service = RoomService::Ensure();
    service.Connect();
    EXPECT_FALSE(service.hasEmbeddedServer());
    EXPECT_TRUE(ConnectsWithin(t, service, std::chrono::seconds(5)));
    engine::Destroy(service.gameObject());
    t.Frame();
    EXPECT_EQ(RoomService::instance, nullptr);
}

}  // namespace
