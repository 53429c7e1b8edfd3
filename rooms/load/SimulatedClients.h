// The load tool's simulated players: client pairs, one room per pair, one ENet host per client (as real
// players have), driven by a few threads. Each client streams state at 10 Hz unreliably and sends 2
// remote calls a second reliably to its partner, stamping each message with its send time and a
// sequence number; the partner stamps it again when ENet hands it over.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "net/Enet.h"
#include "net/Messages.h"

namespace load {

using Clock = std::chrono::steady_clock;

inline constexpr double kStateHz = 10;
inline constexpr double kCallsPerSecond = 2;

// What the threads read of the run, set by the main thread.
struct Schedule {
    std::atomic<bool> sending{false};        // clients stream and call
    std::atomic<std::int64_t> from{0};       // messages sent from then (µs) are measured ...
    std::atomic<std::int64_t> lossUntil{0};  // ... and those sent before this count as lost if missing
    std::atomic<bool> stop{false};
    std::atomic<std::size_t> ready{0};  // clients in their rooms
};

// One thread's figures; the main thread adds them up.
struct Figures {
    std::vector<float> latencyMs;  // every measured message delivered, calls and states
    std::uint64_t callsSent = 0, callsDelivered = 0, callsLost = 0;
    std::uint64_t statesSent = 0, statesDelivered = 0;
    std::uint64_t disconnects = 0;
};

std::int64_t Micros(Clock::time_point t);

class ClientThread {
public:
    // Pairs [first, first + count) of the run; pair i's creator starts on servers[i % n], its partner on
    // servers[(i + 1) % n], so a cluster has to send one of them on.
    ClientThread(std::size_t first, std::size_t count, std::vector<std::string> servers, Schedule& schedule);
    ~ClientThread();
    void Start();
    void Join();
    // After Join: the figures, with calls still missing counted as lost.
    Figures Collect();

private:
    enum class Phase { Connecting, Welcomed, Creating, WaitingForRoom, Joining, InRoom };
    struct Client {
        ENetHost* host = nullptr;
        ENetPeer* peer = nullptr;
        std::size_t pair = 0;
        bool creator = false;
        std::string address;  // the node this client talks to now
        Phase phase = Phase::Connecting;
        std::optional<net::Redirect> redirect;
        Clock::time_point retryAt;
        std::int32_t view = 0;
        Clock::time_point nextState, nextCall;
        std::int32_t callSeq = 0, stateSeq = 0;
        std::vector<std::int64_t> callSentAt;  // by sequence number, µs
        std::vector<bool> callArrived;         // the partner's calls, by their sequence number
    };

    void Run();
    bool Open(Client& c, const std::string& address);
    void Service(Client& c);
    void Handle(Client& c, net::Message& message, Clock::time_point at);
    void Act(Client& c, Clock::time_point now);
    // Books the latency of a message sent inside the measured time; false for one sent before it.
    bool Measure(std::int64_t sentAt, Clock::time_point at);
    Client& Partner(const Client& c) {
        return clients_[c.creator ? &c - clients_.data() + 1 : &c - clients_.data() - 1];
    }

    std::size_t first_;
    std::vector<std::string> servers_;
    Schedule& schedule_;
    std::vector<Client> clients_;
    int epoll_ = -1;
    Figures figures_;
    std::thread thread_;
};

}  // namespace load
