// The co-op lobby "GameLobby" against a real room server: matchmaking narrow, then wide, then a room of
// its own; the avatars and buttons of a full room; the master's Play; the start call checked by sender;
// the disconnection popup.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Engine.h"
#include "engine/core/Objects.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/InputEvent.h"
#include "engine/input/KeyCode.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/battlefield/TankLevelManager.h"
#include "game/campaign/DailyMap.h"
#include "game/coop/AvatarOnLobby.h"
#include "game/coop/MyLobbyScript.h"
#include "game/coop/NetGameManager.h"
#include "game/coop/RoomService.h"
#include "game/match/MasterTracker.h"
#include "game/match/StateManager.h"
#include "game/progress/PlayerProfile.h"
#include "game/scenes/LobbyScene.h"
#include "support/BackKeyPresses.h"
#include "support/CoopFixture.h"
#include "support/DataFixture.h"
#include "support/LossyProxy.h"

namespace {

using vexmoor::MyLobbyScript;
using vexmoor::PlayerProfile;
using vexmoor::test::CoopFixture;
using Player = roomstest::Player;

constexpr const char* kTankScene = "TankScene";
// A lost server is noticed within the client's timeout; this covers a frame or two on a loaded machine.
constexpr auto kLostServerSlack = std::chrono::milliseconds(700);

// The lobby scene loaded over the test's start-up scene; the battle scene is a stand-in that only has to
// be reached.
struct Lobby {
    // With `loss`, the game reaches the server through a relay that drops that share of the datagrams.
    // `beforeEntering` runs in the started game just before the lobby loads (what a menu did first).
    explicit Lobby(int stage, double loss = 0, std::uint32_t seed = 1,
                   std::chrono::milliseconds blackout = {},
                   const std::function<void()>& beforeEntering = {}) {
        if (loss > 0) {
            proxy = std::make_unique<roomstest::LossyProxy>(f.server.address(), loss, seed, blackout);
            vexmoor::RoomService::addressOverride = proxy->address();
        }
        PlayerProfile::StageNumber(stage);
        PlayerProfile::PlayerName(std::string("Ada"));
        auto& scenes = f.t().engine().scenes();
        scenes.Register(kTankScene, [](engine::Scene&) {});
        scenes.Register(vexmoor::kLobbySceneName, vexmoor::BuildLobbyScene);
        vexmoor::RegisterLobbyPrefabs(f.t().engine().prefabs());
        if (beforeEntering) beforeEntering();
        engine::SceneManager::LoadScene(vexmoor::kLobbySceneName);
        f.t().Frames(2);
    }
    MyLobbyScript& script() { return *engine::FindObjectOfType<MyLobbyScript>(); }
    bool Shown(const char* name) {
        engine::GameObject* o = engine::Find(name);
        return o && o->activeInHierarchy();
    }
    std::string Text(const char* name) {
        engine::GameObject* o = engine::Find(name);
        auto* t = o ? o->GetComponent<engine::Text>() : nullptr;
        return t ? t->text : "";
    }
    bool Tap(const char* name) {
        engine::GameObject* o = engine::Find(name);
        auto* b = o ? o->GetComponent<engine::Button>() : nullptr;
        return b && b->Press();
    }
    std::string Scene() { return engine::SceneManager::GetActiveScene().name(); }
    CoopFixture f;
    std::unique_ptr<roomstest::LossyProxy> proxy;
};

// The partner's room, as the lobby of another device would make it.
net::RoomOptions StageRoom(int stage) {
    net::RoomOptions o;
    o.maxPlayers = 2;
    o.properties = net::Table{{"C0", std::int32_t{stage}}};
    o.lobbyProperties = {"C0"};
    o.lobby = MyLobbyScript::kLobbyName;
    o.lobbyKind = net::LobbyKind::SqlFilter;
    return o;
}

TEST(LobbyMatchmaking, FiltersNarrowAroundTheStageThenTheWholeCampaign) {
    struct Case {
        bool narrow;
        int stage, levels;
        const char* filter;
    } cases[] = {{true, 3, 36, "C0 > 0 AND C0 < 9"},
                 {true, 33, 36, "C0 > 27 AND C0 < 36"},
                 {true, 20, 36, "C0 > 14 AND C0 < 26"},
                 {false, 3, 36, "C0 > 0 AND C0 < 36"}};
    for (const Case& c : cases)
        EXPECT_EQ(MyLobbyScript::MatchFilter(c.narrow, c.stage, c.levels), c.filter) << c.stage;
}

TEST(LobbyNames, AreCutToTheCharactersAPlayerMayTypeAndNeverInsideOne) {
    const std::string sixteen(vexmoor::AvatarOnLobby::kMaxNameLength, 'W');
    std::string accented;
    for (std::size_t i = 0; i < vexmoor::AvatarOnLobby::kMaxNameLength; ++i)
        accented += "\xC3\xA9";  // é, two bytes
    const struct {
        std::string sent, shown;
    } cases[] = {
        {"Ada", "Ada"}, {sixteen, sixteen}, {sixteen + "WWWW", sixteen}, {accented + "\xC3\xA9", accented}};
    for (const auto& c : cases)
        EXPECT_EQ(vexmoor::AvatarOnLobby::ShownName(c.sent), c.shown) << c.sent;
}

TEST(Lobby, AloneItConnectsFailsNarrowThenWideAndCreatesARoomFiveSecondsLater) {
    Lobby lobby(3);
    EXPECT_TRUE(lobby.Text("lbl_GameMode").starts_with("Connection") ||
                lobby.Text("lbl_GameMode").starts_with("connecting"));
    EXPECT_EQ(lobby.Text("lbl_SpeedFactor"), "Speed Factor : 0.70");
    ASSERT_TRUE(lobby.f.Until([&] { return !lobby.script().isMatchMakingOpen; }));
    const double failedAt = engine::Time::time();
    ASSERT_TRUE(lobby.f.Until([&] { return lobby.f.game().InRoom(); }, {}, std::chrono::seconds(10)));
    EXPECT_GE(engine::Time::time() - failedAt, MyLobbyScript::kCreateRoomDelay - 0.1);
    ASSERT_TRUE(lobby.f.Until([&] { return lobby.Shown("m_RefreshButton"); }));
    EXPECT_EQ(lobby.Text("lbl_GameMode"), MyLobbyScript::kCoopText);
    EXPECT_FALSE(lobby.Shown("m_PlayButton"));
    EXPECT_EQ(lobby.script().listAvatar.size(), 1u);
    EXPECT_NE(lobby.Text("lbl_ConnectedRegion").find("Region : test-region"), std::string::npos);
    EXPECT_TRUE(lobby.f.game().roomProperties().contains("C0"));

    // The room advertises the stage: a partner whose narrow window holds 3 finds it.
    Player partner(lobby.f.server.address());
    roomstest::ConnectToLobby(partner, MyLobbyScript::kLobbyName, net::LobbyKind::SqlFilter);
    partner.client.JoinRandomRoom(MyLobbyScript::kLobbyName, net::LobbyKind::SqlFilter,
                                  MyLobbyScript::MatchFilter(true, 5, 36), 2);
    ASSERT_TRUE(lobby.f.Until([&] { return lobby.Shown("m_PlayButton"); }, {&partner}));
    EXPECT_FALSE(lobby.Shown("m_RefreshButton"));
    EXPECT_EQ(lobby.script().listAvatar.size(), 2u);

    // The partner leaves: Play goes, refresh comes back.
    partner.client.LeaveRoom();
    ASSERT_TRUE(lobby.f.Until([&] { return lobby.Shown("m_RefreshButton"); }, {&partner}));
    EXPECT_FALSE(lobby.Shown("m_PlayButton"));
}

// Two players whose searches both failed wait in rooms of their own; the one whose room is the later
// moves into the other's, and only that one.
TEST(Lobby, WaitingAloneItKeepsLookingAndOnlyTheLaterRoomMoves) {
    for (const bool lobbyRoomIsLater : {true, false}) {
        Lobby lobby(3);
        Player other(lobby.f.server.address());
        roomstest::ConnectToLobby(other, MyLobbyScript::kLobbyName, net::LobbyKind::SqlFilter);
        if (lobbyRoomIsLater) {
            // Made after the lobby's searches failed, before its own room.
            ASSERT_TRUE(lobby.f.Until([&] { return !lobby.script().isMatchMakingOpen; }));
            other.client.CreateRoom(StageRoom(3));
        }
        ASSERT_TRUE(
            lobby.f.Until([&] { return lobby.f.game().InRoom(); }, {&other}, std::chrono::seconds(10)));
        if (!lobbyRoomIsLater) other.client.CreateRoom(StageRoom(3));
        ASSERT_TRUE(lobby.f.Until([&] { return other.client.InRoom(); }, {&other}));
        const std::string lobbyRoom = lobby.f.game().roomName(), otherRoom = other.client.roomName();
        ASSERT_NE(lobbyRoom, otherRoom);

        // The other device's lobby looks too, from its own room.
        other.client.FindRoom(MyLobbyScript::kLobbyName, net::LobbyKind::SqlFilter,
                              MyLobbyScript::MatchFilter(false, 3, 46), 2);
        lobby.f.Settle({&other}, std::chrono::milliseconds(300));
        const bool otherFound = other.events.Saw("RoomFound");
        EXPECT_EQ(otherFound, !lobbyRoomIsLater) << lobbyRoomIsLater;
        if (otherFound) {
            other.client.LeaveRoom();
            ASSERT_TRUE(lobby.f.Until([&] { return !other.client.InRoom(); }, {&other}));
            other.client.JoinRoom(lobbyRoom);
        }
        // Game time runs faster than the wall clock here, so several looks fit in the wait.
        ASSERT_TRUE(lobby.f.Until([&] { return lobby.f.game().players().size() == 2; }, {&other},
                                  std::chrono::seconds(10)))
            << lobbyRoomIsLater;
        EXPECT_EQ(lobby.f.game().roomName(), lobbyRoomIsLater ? otherRoom : lobbyRoom);
        EXPECT_EQ(other.client.roomName(), lobbyRoomIsLater ? otherRoom : lobbyRoom);
        lobby.f.Settle({&other}, std::chrono::milliseconds(300));
        EXPECT_EQ(lobby.f.game().players().size(), 2u) << "nobody moves again once the two have met";
    }
}

// On a network that loses a fifth of the datagrams each way the lobby still gets through all its steps:
// connecting, the lobby, the searches and the join; also when the first seconds of its connection attempt
// are lost entirely (longer than one attempt waits).
TEST(Lobby, AtOneFifthPacketLossItStillFindsThePartnersRoomWithinHalfAMinute) {
    struct Case {
        std::uint32_t seed;
        std::chrono::milliseconds blackout;
    } cases[] = {{1, {}}, {2, {}}, {3, {}}, {4, std::chrono::milliseconds(6000)}};
    for (const Case& c : cases) {
        Lobby lobby(3, 0.2, c.seed, c.blackout);
        Player master(lobby.f.server.address());
        roomstest::ConnectToLobby(master, MyLobbyScript::kLobbyName, net::LobbyKind::SqlFilter);
        master.client.CreateRoom(StageRoom(3));
        ASSERT_TRUE(lobby.f.Until([&] { return master.client.InRoom(); }, {&master}));
        EXPECT_TRUE(lobby.f.Until([&] { return lobby.Shown("lbl_WaitionOtherPlay"); }, {&master},
                                  std::chrono::seconds(30)))
            << "seed " << c.seed << ", " << lobby.proxy->dropped() << " datagrams dropped";
        EXPECT_FALSE(lobby.Shown("m_DisconnectedPopup")) << c.seed;
    }
}

TEST(Lobby, TheMastersPlayStartsTheLowerStageOnBothAndClosesTheRoom) {
    Lobby lobby(7);
    ASSERT_TRUE(lobby.f.Until([&] { return lobby.f.game().InRoom(); }, {}, std::chrono::seconds(10)));
    Player partner(lobby.f.server.address());
    partner.client.SetLocalPlayerProperties({{"pn", "Bob"}, {"pl", 4}});
    roomstest::ConnectToLobby(partner, MyLobbyScript::kLobbyName, net::LobbyKind::SqlFilter);
    partner.client.JoinRandomRoom(MyLobbyScript::kLobbyName, net::LobbyKind::SqlFilter,
                                  MyLobbyScript::MatchFilter(true, 4, 36), 2);
    ASSERT_TRUE(lobby.f.Until([&] { return lobby.Shown("m_PlayButton"); }, {&partner}));

    // A start call from the non-master is refused.
    partner.client.RemoteCall(MyLobbyScript::kLobbyViewId, MyLobbyScript::kSceneInit, net::CallTarget::Others,
                              {std::int32_t{2}});
    lobby.f.Settle({&partner});
    EXPECT_EQ(lobby.Scene(), vexmoor::kLobbySceneName);

    ASSERT_TRUE(lobby.Tap("m_PlayButton"));
    ASSERT_TRUE(lobby.f.Until([&] { return !partner.events.calls.empty(); }, {&partner}));
    const net::RemoteCall& start = partner.events.calls.back();
    EXPECT_EQ(start.method, MyLobbyScript::kSceneInit);
    EXPECT_EQ(start.args, net::Array{std::int32_t{4}});
    EXPECT_EQ(lobby.Scene(), kTankScene);
    EXPECT_TRUE(PlayerProfile::isLiveMode);
    EXPECT_EQ(vexmoor::MasterTracker::LevelNumber, 4);
    EXPECT_EQ(PlayerProfile::StageNumber(), 7) << "the saved campaign position stays";
    EXPECT_FALSE(partner.client.isOpen());
    EXPECT_FALSE(partner.client.isVisible());
    // Spawn slots by member order: the game (the master, first in) 0, the partner 1.
    const auto* mine = partner.client.FindPlayer(lobby.f.game().localNumber());
    const auto* theirs = partner.client.FindPlayer(partner.client.localNumber());
    ASSERT_TRUE(mine && theirs);
    EXPECT_EQ(*mine->properties.at("pos").get<std::int32_t>(), 0);
    EXPECT_EQ(*theirs->properties.at("pos").get<std::int32_t>(), 1);
}

TEST(Lobby, ThePartnerFollowsTheMastersStartWithinTheCampaign) {
    constexpr std::int32_t kHighest = 0;  // the campaign's highest co-op stage, known once the game runs
    struct Case {
        std::int32_t sent, played;
    } cases[] = {{5, 5}, {9999, kHighest}, {-3, 1}};
    for (const Case& c : cases) {
        Lobby lobby(30);
        const std::int32_t played =
            c.played == kHighest ? vexmoor::NetGameManager::HighestCoopStage() : c.played;
        Player master(lobby.f.server.address());
        roomstest::ConnectToLobby(master, MyLobbyScript::kLobbyName, net::LobbyKind::SqlFilter);
        master.client.CreateRoom(StageRoom(28));
        ASSERT_TRUE(lobby.f.Until([&] { return lobby.Shown("lbl_WaitionOtherPlay"); }, {&master},
                                  std::chrono::seconds(10)));
        EXPECT_EQ(lobby.Text("lbl_WaitionOtherPlay"), MyLobbyScript::kWaitingText);
        EXPECT_TRUE(lobby.script().isMatchMakingOpen) << "found with the narrow window";
        master.client.RemoteCall(MyLobbyScript::kLobbyViewId, MyLobbyScript::kSceneInit,
                                 net::CallTarget::Others, {c.sent});
        ASSERT_TRUE(lobby.f.Until([&] { return lobby.Scene() == kTankScene; }, {&master})) << c.sent;
        EXPECT_EQ(vexmoor::MasterTracker::LevelNumber, played) << c.sent;
        EXPECT_EQ(PlayerProfile::StageNumber(), 30);
        EXPECT_TRUE(PlayerProfile::isLiveMode);
    }
}

TEST(Lobby, ALostConnectionShowsThePopupWithinTheClientsTimeout) {
    vexmoor::test::ShortServerTimeout shortTimeout;
    Lobby lobby(3);
    ASSERT_TRUE(lobby.f.Until([&] { return lobby.f.game().state() == net::ClientState::InLobby; }));
    lobby.f.server.Kill();
    const auto killed = std::chrono::steady_clock::now();
    ASSERT_TRUE(
        lobby.f.Until([&] { return lobby.Shown("m_DisconnectedPopup"); }, {}, std::chrono::seconds(10)));
    EXPECT_LT(std::chrono::steady_clock::now() - killed, shortTimeout.kTimeout + kLostServerSlack);
    EXPECT_TRUE(lobby.Shown("m_OkayButton"));
    EXPECT_TRUE(lobby.Shown("m_ReConnectButton"));
    ASSERT_TRUE(lobby.Tap("m_ReConnectButton"));
    lobby.f.t().Frame();
    EXPECT_FALSE(lobby.Shown("m_ReConnectButton"));
    EXPECT_TRUE(lobby.Shown("m_DisconnectedPopup")) << "the popup stays until the scene changes";
}

TEST(Lobby, AfterTheDailyCardItStillMatchesAndPlaysCampaignStages) {
    struct CampaignAfterwards {
        ~CampaignAfterwards() { vexmoor::TankLevelManager::UseCampaign(); }
    } restore;
    // The card reads the daily maps, which have fewer stages than the campaign.
    Lobby lobby(40, 0, 1, {}, [] {
        ASSERT_TRUE(vexmoor::DailyMap::Preview(1));
        ASSERT_FALSE(vexmoor::TankLevelManager::GetLevelById("40")) << "the daily maps have no stage 40";
    });
    EXPECT_EQ(vexmoor::StateManager::level_type, vexmoor::LevelTypes::Campaign);
    Player master(lobby.f.server.address());
    roomstest::ConnectToLobby(master, MyLobbyScript::kLobbyName, net::LobbyKind::SqlFilter);
    master.client.CreateRoom(StageRoom(40));
    ASSERT_TRUE(lobby.f.Until([&] { return lobby.Shown("lbl_WaitionOtherPlay"); }, {&master},
                              std::chrono::seconds(10)));
    EXPECT_TRUE(lobby.script().isMatchMakingOpen) << "found with the narrow window";
    master.client.RemoteCall(MyLobbyScript::kLobbyViewId, MyLobbyScript::kSceneInit, net::CallTarget::Others,
                             {std::int32_t{40}});
    ASSERT_TRUE(lobby.f.Until([&] { return lobby.Scene() == kTankScene; }, {&master}));
    EXPECT_EQ(vexmoor::MasterTracker::LevelNumber, 40);
}

TEST(Lobby, LeavingTheSceneOrQuittingFreesTheSeatAtOnce) {
    for (const bool quit : {false, true}) {
        Lobby lobby(3);
        lobby.f.t().engine().scenes().Register("Menu", [](engine::Scene&) {});
        Player master(lobby.f.server.address());
        roomstest::ConnectToLobby(master, MyLobbyScript::kLobbyName, net::LobbyKind::SqlFilter);
        master.client.CreateRoom(StageRoom(3));
        ASSERT_TRUE(lobby.f.Until([&] { return master.client.players().size() == 2; }, {&master},
                                  std::chrono::seconds(10)));
        if (quit) {
            lobby.f.Quit();
        } else {
            engine::SceneManager::LoadScene("Menu");
            lobby.f.t().Frames(2);
        }
        // The server's own timeout for a silent client is seconds; the seat must not wait for it.
        const auto left = std::chrono::steady_clock::now();
        ASSERT_TRUE(roomstest::Until([&] { return !master.events.left.empty(); }, {&master},
                                     std::chrono::seconds(10)))
            << quit;
        EXPECT_LT(std::chrono::steady_clock::now() - left, std::chrono::milliseconds(1000)) << quit;
    }
}

// BACK, or the back key (Escape) that presses it; over the disconnection popup the back key presses OK.
TEST(Lobby, BackLeavesQuietlyForTheMenu) {
    enum class How { Tap, BackKey, BackKeyOverThePopup };
    for (const How how : {How::Tap, How::BackKey, How::BackKeyOverThePopup}) {
        SCOPED_TRACE(static_cast<int>(how));
        vexmoor::test::LineCapture log;  // the back key names the button it presses
        Lobby lobby(3);
        lobby.f.t().engine().scenes().Register("Menu", [](engine::Scene&) {});
        ASSERT_TRUE(lobby.f.Until([&] { return lobby.f.game().state() == net::ClientState::InLobby; }));
        if (how == How::Tap) {
            ASSERT_TRUE(lobby.Tap("BackButton"));
        } else {
            if (how == How::BackKeyOverThePopup) {
                lobby.script().m_DisconnectedPopup->SetActive(true);
                lobby.f.t().Frame();
            }
            engine::InputEvent key{};
            key.type = engine::InputEvent::Type::KeyDown;
            key.key = engine::KeyCode::Escape;
            lobby.f.t().engine().Inject(key);
            lobby.f.t().Frame();
            EXPECT_EQ(vexmoor::test::BackKeyPresses(log),
                      std::vector<std::string>{how == How::BackKey ? "BackButton" : "m_OkayButton"});
        }
        lobby.f.t().Frame();
        EXPECT_EQ(lobby.Scene(), "Menu");
        ASSERT_TRUE(lobby.f.Until([&] { return lobby.f.game().state() == net::ClientState::Disconnected; }));
    }
}

TEST(Lobby, SpeedButtonsStepTheFactorByATenth) {
    Lobby lobby(3);
    ASSERT_TRUE(lobby.Tap("m_IncSpeedButton"));
    ASSERT_TRUE(lobby.Tap("m_IncSpeedButton"));
    EXPECT_EQ(lobby.Text("lbl_SpeedFactor"), "Speed Factor : 0.90");
    ASSERT_TRUE(lobby.Tap("m_DecSpeedButton"));
    EXPECT_EQ(lobby.Text("lbl_SpeedFactor"), "Speed Factor : 0.80");
    PlayerProfile::fSpeedFactor = PlayerProfile::kDefaultSpeedFactor;
}

}  // namespace
