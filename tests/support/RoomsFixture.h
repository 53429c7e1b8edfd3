// Room-service tests against a real `vexmoor-rooms` process on a free loopback port: the process, clients
// that record every callback, and a raw ENet peer that can send what a well-behaved client never would.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <enet/enet.h>

#include "net/RoomClient.h"
#include "support/ChildProcess.h"
#include "support/ScratchDir.h"

namespace roomstest {

// Limits small enough for tests to reach quickly.
inline constexpr const char* kTestSettings = R"({
    "region": "test-region",
    "peerTimeoutMs": 1000,
    "rateMessagesPerSecond": 100,
    "rateBurst": 50,
    "overloadSeconds": 0.5,
    "maxBadMessages": 8,
    "maxMessageBytes": 2048,
    "maxBufferedCalls": 64,
    "maxClientsPerAddress": 64
})";

class ServerProcess {
public:
    // `extraArgs` go on the command line after the address and settings (a node's cluster flags).
    explicit ServerProcess(const std::string& settingsJson = kTestSettings,
                           const std::vector<std::string>& extraArgs = {});
    ~ServerProcess();
    std::string address() const { return address_; }
    void Kill();  // SIGKILL, as a crash
    // What the server has written to its standard error so far.
    std::string log() const;

private:
    vexmoor::test::ScratchDir dir_{"vexmoor-rooms-test"};  // its settings and its log
    std::string settingsPath_;
    std::string logPath_;
    std::unique_ptr<vexmoor::test::ChildProcess> process_;
    std::string address_;
};

// Every callback, kept for the test to look at.
struct Recorder : net::RoomListener {
    std::vector<std::string> log;  // callback names in order
    std::vector<net::ErrorCode> failures;
    std::vector<net::RemoteCall> calls;
    std::vector<net::Instantiate> instantiated;
    std::vector<net::Destroy> destroyed;
    std::vector<net::State> states;
    std::vector<std::int32_t> entered, left, masters;
    std::vector<std::pair<std::int32_t, net::Table>> playerChanges;
    std::vector<net::Table> roomChanges;
    std::optional<net::DisconnectCause> disconnected;
    std::vector<std::string> found;  // room names a search answered

    bool Saw(const std::string& name) const;
    void OnConnectedToMaster() override { log.push_back("ConnectedToMaster"); }
    void OnJoinedLobby() override { log.push_back("JoinedLobby"); }
    void OnJoinRandomFailed(net::ErrorCode c, const std::string&) override { Fail("JoinRandomFailed", c); }
    void OnJoinRoomFailed(net::ErrorCode c, const std::string&) override { Fail("JoinRoomFailed", c); }
    void OnCreateRoomFailed(net::ErrorCode c, const std::string&) override { Fail("CreateRoomFailed", c); }
    void OnOperationFailed(std::uint8_t, net::ErrorCode c, const std::string&) override {
        Fail("OperationFailed", c);
    }
    void OnJoinedRoom() override { log.push_back("JoinedRoom"); }
    void OnLeftRoom() override { log.push_back("LeftRoom"); }
    void OnRoomFound(const std::string& name) override {
        log.push_back("RoomFound");
        found.push_back(name);
    }
    void OnPlayerEntered(const net::RoomPlayer& p) override { entered.push_back(p.number); }
    void OnPlayerLeft(const net::RoomPlayer& p) override { left.push_back(p.number); }
    void OnMasterSwitched(const net::RoomPlayer& p) override { masters.push_back(p.number); }
    void OnPlayerPropertiesChanged(const net::RoomPlayer& p, const net::Table& t) override {
        playerChanges.emplace_back(p.number, t);
    }
    void OnRoomPropertiesChanged(const net::Table& t) override { roomChanges.push_back(t); }
    void OnRemoteCall(const net::RemoteCall& c) override { calls.push_back(c); }
    void OnInstantiate(const net::Instantiate& i) override { instantiated.push_back(i); }
    void OnDestroy(const net::Destroy& d) override { destroyed.push_back(d); }
    void OnState(const net::State& s) override { states.push_back(s); }
    void OnDisconnected(net::DisconnectCause c) override {
        log.push_back("Disconnected");
        disconnected = c;
    }

private:
    void Fail(const char* name, net::ErrorCode c) {
        log.push_back(name);
        failures.push_back(c);
    }
};

// A RoomClient with its recorder.
struct Player {
    Player(const std::string& address, const std::string& version = "0.1",
           net::RoomClientSettings extra = {});
    ~Player() { client.RemoveListener(&events); }
    net::RoomClient client;
    Recorder events;
};

// Services every player (and runs `also`) until `done` holds or the time runs out.
bool Until(const std::function<bool()>& done, std::initializer_list<Player*> players,
           std::chrono::milliseconds timeout = std::chrono::seconds(5));
// Services the players for a while, for checks that something does NOT arrive.
void Settle(std::initializer_list<Player*> players,
            std::chrono::milliseconds time = std::chrono::milliseconds(150));

// Connected and in the default lobby.
void ConnectToLobby(Player& p, const std::string& lobby = "", net::LobbyKind kind = net::LobbyKind::Default);

// A bare ENet peer speaking the protocol by hand.
class RawPeer {
public:
    explicit RawPeer(const std::string& address);
    ~RawPeer();
    bool connected() const { return connected_; }
    void SendBytes(const std::vector<std::uint8_t>& bytes, std::uint8_t channel = net::kReliableChannel);
    void SendMessage(const net::Message& m) { SendBytes(net::Encode(m)); }
    // Reads for up to `timeout`, stopping at the first message `want` accepts; returns it.
    std::optional<net::Message> WaitFor(const std::function<bool(const net::Message&)>& want,
                                        std::chrono::milliseconds timeout = std::chrono::seconds(3));
    template <class M>
    std::optional<M> Wait(std::chrono::milliseconds timeout = std::chrono::seconds(3)) {
        auto m = WaitFor([](const net::Message& x) { return std::holds_alternative<M>(x); }, timeout);
        if (!m) return std::nullopt;
        return std::get<M>(*m);
    }
    // Hello and the lobby, ready for room operations.
    void Handshake();
    bool disconnected() const { return disconnected_; }
    std::optional<std::uint32_t> disconnectData;

private:
    ENetHost* host_ = nullptr;
    ENetPeer* peer_ = nullptr;
    bool connected_ = false, disconnected_ = false;
};

}  // namespace roomstest
