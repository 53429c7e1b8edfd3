// Co-op tests: this process's game instance (headless engine, its RoomService and NetGameManager) and a
// partner that speaks the wire contract through a plain RoomClient, both against a real `vexmoor-rooms`
// process on loopback. The partner can send what an honest game never would.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "support/RoomsFixture.h"
#include "support/TestEngine.h"

namespace vexmoor {
class NetGameManager;
}

namespace vexmoor::test {

// Room-server limits roomy enough for whole stages.
inline constexpr const char* kCoopServerSettings = R"({"region": "test-region"})";

// Shortens the game client's lost-server timeout while it lives (make it before the game connects), so a
// test that kills the server does not wait out the game's 8 s.
struct ShortServerTimeout {
    static constexpr std::chrono::milliseconds kTimeout{1500};
    ShortServerTimeout();
    ~ShortServerTimeout();
};

class CoopFixture {
public:
    explicit CoopFixture(std::function<void(engine::Scene&)> build = {});
    ~CoopFixture();

    TestEngine& t() { return *engine_; }
    NetGameManager& net();
    net::RoomClient& game();  // this instance's client

    // Runs game frames on the wall clock (the network does not wait for simulated time) and services the
    // partners, until `done` holds or `timeout` passes.
    bool Until(const std::function<bool()>& done, std::initializer_list<roomstest::Player*> partners = {},
               std::chrono::milliseconds timeout = std::chrono::seconds(5));
    void Settle(std::initializer_list<roomstest::Player*> partners,
                std::chrono::milliseconds time = std::chrono::milliseconds(200));

    // The game closes, as at the end of a run: the engine and every object go.
    void Quit() { engine_.reset(); }

    // The game connected and in the default lobby.
    void ConnectGame();
    // The game in a room of its own making, the partner joined to it.
    void PairWith(roomstest::Player& partner, const net::Table& partnerProperties = {});

    roomstest::ServerProcess server{kCoopServerSettings};

private:
    std::unique_ptr<TestEngine> engine_;
};

}  // namespace vexmoor::test
