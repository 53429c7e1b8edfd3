// The battle scene in co-op for a test: this process's game in live mode against a partner that speaks the
// wire contract through a plain RoomClient, both on a real room server.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "game/coop/CoopMatch.h"
#include "game/coop/CoopPrefabs.h"
#include "game/coop/NetGameManager.h"
#include "game/coop/NetworkView.h"
#include "game/coop/RoomService.h"
#include "game/match/MasterTracker.h"
#include "game/progress/PlayerProfile.h"
#include "support/BattleFixture.h"
#include "support/CoopFixture.h"

namespace vexmoor::test {

// The game in live mode in a two-player room with the partner "Bob"; `gameIsMaster` decides who made it.
class CoopBattle {
public:
    static constexpr const char* kRoom = "coop-battle";
    using milliseconds = std::chrono::milliseconds;
    using seconds = std::chrono::seconds;

    // `walled`: a steel row under the enemies' spawn points keeps their shots and moves off the base and
    // the players, so a stage ends only when a test ends it.
    explicit CoopBattle(bool gameIsMaster = true, bool walled = true) : partner_(server.address()) {
        RoomService::addressOverride = server.address();
        CellCodes cells;
        if (walled)
            for (int x = -14; x <= 11; ++x)
                cells[{x, 8}] = 2;
        battle_ = std::make_unique<BattleFixture>(cells, true, 1, "campaign",
                                                  [&](TestEngine& t) { Join(t, gameIsMaster); });
    }
    ~CoopBattle() {
        battle_.reset();
        RoomService::addressOverride.reset();
        PlayerProfile::isLiveMode = false;
        engine::Time::timeScale = 1;
    }

    BattleFixture& battle() { return *battle_; }
    roomstest::Player& partner() { return partner_; }
    net::RoomClient& game() { return *NetGameManager::Instance->client(); }
    NetGameManager& net() { return *NetGameManager::Instance; }
    std::int32_t partnerNumber() { return partner_.client.localNumber(); }

    // Game frames on the wall clock while the partner is serviced.
    bool Until(const std::function<bool()>& done, milliseconds timeout = seconds(5)) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            if (done()) return true;
            if (std::chrono::steady_clock::now() > end) return false;
            battle_->t().Frame();
            partner_.client.Service();
            std::this_thread::sleep_for(milliseconds(1));
        }
    }
    void Settle(milliseconds time = milliseconds(200)) {
        Until([] { return false; }, time);
    }

    // What the partner's device was told to make, by prefab.
    std::vector<net::Instantiate> Made(const std::string& prefab) {
        std::vector<net::Instantiate> out;
        for (const auto& i : partner_.events.instantiated)
            if (i.prefab == prefab) out.push_back(i);
        return out;
    }
    std::vector<net::RemoteCall> Calls(const std::string& method) {
        std::vector<net::RemoteCall> out;
        for (const auto& c : partner_.events.calls)
            if (c.method == method) out.push_back(c);
        return out;
    }
    const net::RoomPlayer& GameAsSeen() { return *partner_.client.FindPlayer(game().localNumber()); }
    int GameProperty(const char* key) {
        const auto& props = GameAsSeen().properties;
        auto it = props.find(key);
        return it == props.end() ? -1 : *it->second.get<std::int32_t>();
    }

    // The partner's own tank, made and placed as its device would.
    std::int32_t PartnerTank(engine::Vector3 at) {
        const std::int32_t view = partner_.client.AllocateViewId();
        partner_.client.Instantiate(view, CoopMatch::kPlayerTankPrefab, {at.x, at.y, 0}, {});
        EXPECT_TRUE(Until([&] { return NetworkView::Find(view) != nullptr; }));
        return view;
    }
    // The first enemy the game's director sent, as the partner knows it.
    std::int32_t FirstEnemy() {
        EXPECT_TRUE(Until([&] { return !Made("GruntTank_Test").empty(); }, seconds(8)));
        return Made("GruntTank_Test").empty() ? 0 : Made("GruntTank_Test").front().view;
    }

    roomstest::ServerProcess server{kCoopServerSettings};

private:
    void Join(TestEngine& t, bool gameIsMaster) {
        RegisterCoopPrefabs(t.engine().prefabs());
        PlayerProfile::PlayerName(std::string("Ada"));
        engine::Scene& scene = engine::SceneManager::GetActiveScene();
        // The tracker the menu leaves behind: it carries the points worth into the co-op score.
        scene.CreateGameObject("MasterTracker").AddComponent<MasterTracker>();
        scene.CreateGameObject("NetGameManager").AddComponent<NetGameManager>();
        auto pump = [&](const std::function<bool()>& done) {
            for (int i = 0; i < 5000 && !done(); ++i) {
                t.Frame();
                partner_.client.Service();
                std::this_thread::sleep_for(milliseconds(1));
            }
            ASSERT_TRUE(done());
        };
        net().Connect();
        pump([&] { return game().state() == net::ClientState::InLobby; });
        roomstest::ConnectToLobby(partner_);
        net::RoomOptions o;
        o.name = kRoom;
        o.maxPlayers = 2;
        partner_.client.SetLocalPlayerProperties({{"pn", "Bob"}, {"plv", 3}});
        if (gameIsMaster) {
            game().CreateRoom(o);
            pump([&] { return game().InRoom(); });
            partner_.client.JoinRoom(kRoom);
        } else {
            partner_.client.CreateRoom(o);
            pump([&] { return partner_.client.InRoom(); });
            game().JoinRoom(kRoom);
        }
        pump([&] { return game().InRoom() && partner_.client.InRoom() && game().players().size() == 2; });
        net().InitPlayerProperties(*net().LocalPlayer());
        partner_.client.SetLocalPlayerProperties({{"pos", 1}});
        pump([&] { return partner_.client.FindPlayer(game().localNumber())->properties.size() == 13; });
        PlayerProfile::isLiveMode = true;
    }

    roomstest::Player partner_;
    std::unique_ptr<BattleFixture> battle_;
};

}  // namespace vexmoor::test
