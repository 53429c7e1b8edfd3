// Two `vexmoor` processes play a co-op stage through a real `vexmoor-rooms` on loopback: they meet in the
// lobby, the master starts, both play, and their final snapshots agree on the roster, the score and the
// lives. The run also measures each client's co-op traffic during the stage.
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include <unistd.h>
#include <nlohmann/json.hpp>

#include "support/ChildProcess.h"
#include "support/CoopFixture.h"
#include "support/RedisFixture.h"
#include "support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// One game process whose snapshot lines are read as they come.
class GameProcess {
public:
    GameProcess(const fs::path& dir, const std::string& script) : process_(Start(dir, script)) {}
    // The next snapshot, or null when the process ended first.
    json NextSnapshot() {
        const auto line = process_.ReadLine();
        return line ? json::parse(*line, nullptr, false) : json();
    }
    int Wait() { return process_.Wait(); }
    void Kill() { process_.Stop(SIGKILL); }

private:
    static vexmoor::test::ChildProcess Start(const fs::path& dir, const std::string& script) {
        fs::create_directories(dir);
        const std::string scriptPath = (dir / "script.json").string();
        std::ofstream(scriptPath) << script;
        return vexmoor::test::ChildProcess({VEXMOOR_APP_PATH, "--headless", "--realtime", "--data-dir",
                                            (dir / "data").string(), "--script", scriptPath},
                                           vexmoor::test::ChildProcess::Output::Pipe,
                                           (dir / "stderr.txt").string());
    }
    vexmoor::test::ChildProcess process_;
};

std::string Script(const std::string& address, const std::string& name, const std::string& play) {
    return R"([
        {"cmd": "rooms", "address": ")" +
           address + R"("},
        {"cmd": "profile", "key": "player_name", "value": ")" +
           name + R"("},
        {"cmd": "seed", "value": 5},
        {"cmd": "scene", "name": "GameLobby"},
        {"cmd": "until", "expr": "text ~ 'Co-op Multiplayer'", "seconds": 30},
        {"cmd": "snapshot"},)" +
           play + R"(
        {"cmd": "until", "expr": "scene == 'TankScene'", "seconds": 30},
        {"cmd": "seconds", "n": 1},
        {"cmd": "snapshot"},
        {"cmd": "keys", "down": ["Up"], "frames": 90},
        {"cmd": "keys", "down": ["Space"], "frames": 2},
        {"cmd": "keys", "down": ["Left"], "frames": 60},
        {"cmd": "seconds", "n": 7},
        {"cmd": "snapshot"},
        {"cmd": "seconds", "n": 1},
        {"cmd": "quit"}])";
}

// The members' shared state as a client sees it, in name order, without what only differs by point of view.
json Roster(const json& snapshot) {
    json players = snapshot["coop"]["players"];
    for (auto& p : players)
        p.erase("local");
    std::sort(players.begin(), players.end(),
              [](const json& a, const json& b) { return a["name"] < b["name"]; });
    return players;
}

struct Rate {
    double messages, bytes;
};

Rate TrafficBetween(const json& from, const json& to) {
    const double seconds = to["realtime"].get<double>() - from["realtime"].get<double>();
    return {
        (to["coop"]["sent"]["messages"].get<double>() - from["coop"]["sent"]["messages"].get<double>()) /
            seconds,
        (to["coop"]["sent"]["bytes"].get<double>() - from["coop"]["sent"]["bytes"].get<double>()) / seconds};
}

// Two games in one match: Ada makes the room (nobody else is there) and starts the stage; Bob, started
// once she waits in it, finds it. Both play a little and quit. Each step reads the snapshot both games
// take there and checks what every co-op match shows; call them under ASSERT_NO_FATAL_FAILURE.
class CoopPair {
public:
    CoopPair(const fs::path& dir, const std::string& address) : dir_(dir), address_(address) {}

    // Both in the stage, in live mode, with Ada the master.
    void Start() {
        master_.emplace(dir_ / "a", Script(address_, "Ada", R"(
        {"cmd": "until", "expr": "text ~ 'PLAY'", "seconds": 30},
        {"cmd": "tap", "object": "m_PlayButton"},)"));
        ASSERT_TRUE(master_->NextSnapshot().is_object()) << "the first game never got a room";
        partner_.emplace(dir_ / "b", Script(address_, "Bob", ""));
        ASSERT_TRUE(partner_->NextSnapshot().is_object());
        masterStart = master_->NextSnapshot();
        partnerStart = partner_->NextSnapshot();
        ASSERT_TRUE(masterStart.is_object() && partnerStart.is_object());
        EXPECT_TRUE(masterStart["match"]["live_mode"].get<bool>());
        EXPECT_TRUE(partnerStart["match"]["live_mode"].get<bool>());
        EXPECT_TRUE(masterStart["coop"]["is_master"].get<bool>());
        EXPECT_FALSE(partnerStart["coop"]["is_master"].get<bool>());
    }

    // Both played on and ended well, seeing the same two players with the same lives, kills and carried
    // score, and the partner's field holds its own tank and the copy of the master's.
    void Finish() {
        masterEnd = master_->NextSnapshot();
        partnerEnd = partner_->NextSnapshot();
        ASSERT_TRUE(masterEnd.is_object() && partnerEnd.is_object());
        EXPECT_EQ(master_->Wait(), 0);
        EXPECT_EQ(partner_->Wait(), 0);
        roster = Roster(masterEnd);
        ASSERT_EQ(roster.size(), 2u);
        EXPECT_EQ(roster, Roster(partnerEnd));
        EXPECT_EQ(roster[0]["name"], "Ada");
        EXPECT_EQ(roster[1]["name"], "Bob");
        int tanks = 0;
        for (const auto& o : partnerEnd["objects"])
            if (o["tag"] == "Player") ++tanks;
        EXPECT_GE(tanks, 2);
    }

    json masterStart, partnerStart, masterEnd, partnerEnd;
    json roster;  // the players at the end, in name order

private:
    fs::path dir_;
    std::string address_;
    std::optional<GameProcess> master_, partner_;
};

class CoopTwoProcesses : public ::testing::Test {
protected:
    vexmoor::test::ScratchDir dir_{"vexmoor-coop"};
    roomstest::ServerProcess server{vexmoor::test::kCoopServerSettings};
};

TEST_F(CoopTwoProcesses, TwoGamesMeetPlayAStageAndAgreeOnTheOutcome) {
    CoopPair pair(dir_.path(), server.address());
    ASSERT_NO_FATAL_FAILURE(pair.Start());
    EXPECT_EQ(pair.masterStart["match"]["current_level"], pair.partnerStart["match"]["current_level"]);
    ASSERT_NO_FATAL_FAILURE(pair.Finish());
    EXPECT_EQ(pair.roster[0]["pos"], 0);
    EXPECT_EQ(pair.roster[1]["pos"], 1);
    EXPECT_GE(pair.partnerEnd["match"]["active_enemies"].get<int>(), 0);

    // The co-op traffic of each client during the stage.
    const Rate m = TrafficBetween(pair.masterStart, pair.masterEnd),
               p = TrafficBetween(pair.partnerStart, pair.partnerEnd);
    RecordProperty("master_messages_per_second", std::to_string(m.messages));
    RecordProperty("master_bytes_per_second", std::to_string(m.bytes));
    RecordProperty("partner_messages_per_second", std::to_string(p.messages));
    RecordProperty("partner_bytes_per_second", std::to_string(p.bytes));
    std::printf("co-op traffic: master %.2f msg/s %.0f B/s, partner %.2f msg/s %.0f B/s\n", m.messages,
                m.bytes, p.messages, p.bytes);
    EXPECT_LT(m.messages, 10);
    EXPECT_LT(p.messages, 10);
    EXPECT_LT(m.bytes, 2048);
    EXPECT_LT(p.bytes, 2048);
}

}  // namespace

namespace {

TEST_F(CoopTwoProcesses, APartnerKilledMidStageLeavesThePopupAndAnIntactSave) {
    GameProcess master(dir_ / "a", R"([
        {"cmd": "rooms", "address": ")" +
                                       server.address() + R"("},
        {"cmd": "profile", "key": "player_name", "value": "Ada"},
        {"cmd": "profile", "key": "player_coins", "value": 750},
        {"cmd": "profile", "key": "first_time", "value": false},
        {"cmd": "profile", "key": "non_first_time", "value": true},
        {"cmd": "scene", "name": "GameLobby"},
        {"cmd": "until", "expr": "text ~ 'Co-op Multiplayer'", "seconds": 30},
        {"cmd": "snapshot"},
        {"cmd": "until", "expr": "text ~ 'PLAY'", "seconds": 30},
        {"cmd": "tap", "object": "m_PlayButton"},
        {"cmd": "until", "expr": "scene == 'TankScene'", "seconds": 30},
        {"cmd": "seconds", "n": 2},
        {"cmd": "snapshot"},
        {"cmd": "until", "expr": "text ~ 'Connection lost'", "seconds": 30},
        {"cmd": "snapshot"},
        {"cmd": "tap", "object": "OkButton"},
        {"cmd": "until", "expr": "scene == 'Menu'", "seconds": 10},
        {"cmd": "frames", "n": 5},
        {"cmd": "snapshot"},
        {"cmd": "quit"}])");
    ASSERT_TRUE(master.NextSnapshot().is_object());
    GameProcess partner(dir_ / "b", Script(server.address(), "Bob", ""));
    ASSERT_TRUE(partner.NextSnapshot().is_object());
    const json playing = master.NextSnapshot();
    ASSERT_TRUE(playing.is_object());
    ASSERT_TRUE(partner.NextSnapshot().is_object());  // in the stage too
    partner.Kill();

    const json popup = master.NextSnapshot();
    ASSERT_TRUE(popup.is_object()) << "the master never showed the popup";
    EXPECT_EQ(popup["time_scale"], 0);
    const json menu = master.NextSnapshot();
    ASSERT_TRUE(menu.is_object());
    EXPECT_EQ(master.Wait(), 0);
    EXPECT_EQ(menu["scene"], "Menu");
    EXPECT_EQ(menu["time_scale"], 1);
    EXPECT_FALSE(menu["match"]["live_mode"].get<bool>());
    EXPECT_EQ(menu["profile"]["player_coins"], 750);
    EXPECT_EQ(menu["profile"]["player_name"], "Ada");
    // Everything the stage started with is still in the save, unchanged (the menu adds its first-start keys).
    for (const auto& [key, value] : playing["profile"].items())
        EXPECT_EQ(menu["profile"][key], value) << key;
}

}  // namespace

namespace {

// Two games that both connect to node a of a two-node cluster, while a's one seat taken makes b the
// least-loaded node: the room is made on b and both games play there.
class CoopThroughACluster : public ::testing::Test {
protected:
    void SetUp() override {
        if (!roomstest::RedisProcess::Find()) {
            GTEST_SKIP() << "redis-server is not installed (Debian's redis-server; ./test.sh installs it)";
        }
        redis_ = std::make_unique<roomstest::RedisProcess>();
        for (const char* id : {"a", "b"}) {
            nodes_.push_back(std::make_unique<roomstest::ServerProcess>(
                vexmoor::test::kCoopServerSettings,
                std::vector<std::string>{"--directory", redis_->url(), "--node-id", id}));
        }
        // Someone already playing on a, kept connected by a thread of its own.
        occupant_ = std::make_unique<roomstest::Player>(nodes_[0]->address());
        roomstest::ConnectToLobby(*occupant_);
        net::RoomOptions o;
        o.name = "occupied";
        o.maxPlayers = 1;
        occupant_->client.CreateRoom(o);
        ASSERT_TRUE(roomstest::Until([&] { return occupant_->client.InRoom(); }, {occupant_.get()}));
        service_ = std::thread([this] {
            while (!stop_) {
                occupant_->client.Service();
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
    }
    void TearDown() override {
        stop_ = true;
        if (service_.joinable()) service_.join();
    }
    std::vector<std::string> RoomsOn(const std::string& id) {
        // A room key is application, game version and name, one line each here.
        std::vector<std::string> names;
        std::istringstream in(redis_->Query({"HKEYS", "vexmoor:rooms:" + id}));
        int line = 0;
        for (std::string part; std::getline(in, part); ++line)
            if (line % 3 == 2) names.push_back(part);
        return names;
    }

    vexmoor::test::ScratchDir dir_{"vexmoor-coop-cluster"};
    std::unique_ptr<roomstest::RedisProcess> redis_;
    std::vector<std::unique_ptr<roomstest::ServerProcess>> nodes_;
    std::unique_ptr<roomstest::Player> occupant_;
    std::thread service_;
    std::atomic<bool> stop_{false};
};

TEST_F(CoopThroughACluster, TwoGamesOnNodeAPlayTheirStageInARoomOnNodeB) {
    CoopPair pair(dir_.path(), nodes_[0]->address());
    ASSERT_NO_FATAL_FAILURE(pair.Start());
    // The match's room is on b; a holds only the room that was there before.
    EXPECT_EQ(RoomsOn("b").size(), 1u);
    EXPECT_EQ(RoomsOn("a"), std::vector<std::string>{"occupied"});
    ASSERT_NO_FATAL_FAILURE(pair.Finish());
}

}  // namespace
