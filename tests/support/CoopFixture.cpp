/*
 * Runs the game's co-op client against a local room server and keeps its partners moving from the
 * same thread. Until is the centre of it: each pass runs one game frame and services the listed
 * partners, and the connect and pairing steps are built on such waits. The server address is a
 * process-wide override, set before the engine starts and cleared after it is gone.
 */
#include "support/CoopFixture.h"

#include <thread>

#include "engine/core/Objects.h"
#include "engine/core/SceneManager.h"
#include "game/coop/NetGameManager.h"
#include "game/coop/RoomService.h"

namespace vexmoor::test {

ShortServerTimeout::ShortServerTimeout() {
    RoomService::clientSettings.serverTimeoutMs = static_cast<std::uint32_t>(kTimeout.count());
}
// Puts back every client setting to its default, not just the timeout.
ShortServerTimeout::~ShortServerTimeout() { RoomService::clientSettings = {}; }

CoopFixture::CoopFixture(std::function<void(engine::Scene&)> build) {
    RoomService::addressOverride = server.address();
    engine_ = std::make_unique<TestEngine>(std::move(build));
    // The scene builder may already have made a manager; a second one is not added.
    if (!NetGameManager::Instance)
        engine::SceneManager::GetActiveScene()
            .CreateGameObject("NetGameManager")
            .AddComponent<NetGameManager>();
}

CoopFixture::~CoopFixture() {
    engine_.reset();
    RoomService::addressOverride.reset();
}

NetGameManager& CoopFixture::net() { return *NetGameManager::Instance; }
net::RoomClient& CoopFixture::game() { return *NetGameManager::Instance->client(); }

// The condition is tested before the deadline, so even a zero timeout checks it once. A partner
// left out of the list is not serviced while this runs.
bool CoopFixture::Until(const std::function<bool()>& done, std::initializer_list<roomstest::Player*> partners,
                        std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (done()) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        t().Frame();
        for (roomstest::Player* p : partners)
            p->client.Service();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// The condition never holds, so this runs for the full time and the false result is expected.
void CoopFixture::Settle(std::initializer_list<roomstest::Player*> partners, std::chrono::milliseconds time) {
    Until([] { return false; }, partners, time);
}

void CoopFixture::ConnectGame() {
    net().Connect();
    // A failed ASSERT_TRUE returns from this helper only; the calling test carries on.
    ASSERT_TRUE(Until([&] { return game().state() == net::ClientState::InLobby; }));
}

// The game creates the room before the partner joins, so the game is the one that made it.
// Properties are set before the join, so the partner has them on entering.
void CoopFixture::PairWith(roomstest::Player& partner, const net::Table& partnerProperties) {
    ConnectGame();
    const std::string room = "coop-test-room";
    net::RoomOptions o;
    o.name = room;
    o.maxPlayers = 2;
    game().CreateRoom(o);
    ASSERT_TRUE(Until([&] { return game().InRoom(); }));
    roomstest::ConnectToLobby(partner);
    if (!partnerProperties.empty()) partner.client.SetLocalPlayerProperties(partnerProperties);
    partner.client.JoinRoom(room);
    ASSERT_TRUE(Until([&] { return partner.client.InRoom() && game().players().size() == 2; }, {&partner}));
}

}  // namespace vexmoor::test
