// vexmoor-rooms-load: N simulated client pairs in N rooms against a running server. Each client streams
// state at 10 Hz and sends 2 remote calls a second to its partner; the tool reports relay latency (send to
// receipt at the partner, both in this process), reliable messages lost and, given the server's pid, the
// server's CPU use.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "net/Enet.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kStateHz = 10;
constexpr double kCallsPerSecond = 2;
constexpr std::size_t kPeersPerHost = 2000;  // well under ENet's 4095 per host
constexpr auto kSetupTimeout = std::chrono::seconds(60);
constexpr auto kDrainTime = std::chrono::seconds(2);
constexpr const char* kUsage =
    "usage: vexmoor-rooms-load --server HOST:PORT --rooms N --seconds S [--server-pid PID]\n"
    "Prints, as its last lines: p50 X ms, p99 X ms, lost N (reliable messages not delivered), msgs/s N.\n";

std::int64_t Micros(Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::microseconds>(t.time_since_epoch()).count();
}

net::Bytes Stamp(Clock::time_point t) {
    const std::int64_t us = Micros(t);
    net::Bytes b(8);
    std::memcpy(b.data(), &us, 8);
    return b;
}

std::int64_t Unstamp(const net::Value& v) {
    const auto* b = v.get<net::Bytes>();
    if (b == nullptr || b->size() != 8) return -1;
    std::int64_t us;
    std::memcpy(&us, b->data(), 8);
    return us;
}

enum class Phase { Connecting, Welcomed, Creating, WaitingForRoom, Joining, InRoom };

struct Client {
    ENetPeer* peer = nullptr;
    std::size_t pair = 0;
    bool creator = false;
    Phase phase = Phase::Connecting;
    std::int32_t number = 0;
    std::int32_t view = 0;
    Clock::time_point nextState, nextCall;
    std::int32_t callSeq = 0;
};

struct Figures {
    std::vector<float> latencyMs;
    std::uint64_t callsSent = 0, callsReceived = 0, statesSent = 0, statesReceived = 0;
};

double CpuSeconds(long pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string f;
    unsigned long utime = 0, stime = 0;
    // After the command: state is field 3; utime and stime are fields 14 and 15.
    for (int i = 3; i <= 15 && fields >> f; ++i) {
        if (i == 14) utime = std::stoul(f);
        if (i == 15) stime = std::stoul(f);
    }
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

double Percentile(std::vector<float>& v, double p) {
    if (v.empty()) return 0;
    const std::size_t k = std::min(v.size() - 1, static_cast<std::size_t>(p * double(v.size())));
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
    return v[k];
}

}  // namespace

int main(int argc, char** argv) {
    std::string server;
    long rooms = 0, pid = 0;
    double seconds = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool value = i + 1 < argc;
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (a == "--server" && value) {
            server = argv[++i];
        } else if (a == "--rooms" && value) {
            rooms = std::atol(argv[++i]);
        } else if (a == "--seconds" && value) {
            seconds = std::atof(argv[++i]);
        } else if (a == "--server-pid" && value) {
            pid = std::atol(argv[++i]);
        } else {
            std::fprintf(stderr, "vexmoor-rooms-load: bad argument %s\n%s", a.c_str(), kUsage);
            return 2;
        }
    }
    const auto endpoint = net::ParseEndpoint(server);
    if (!endpoint || rooms <= 0 || seconds <= 0) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const auto address = net::Resolve(*endpoint);
    if (!address) {
        std::fprintf(stderr, "vexmoor-rooms-load: cannot resolve %s\n", server.c_str());
        return 1;
    }

    const std::size_t clientCount = static_cast<std::size_t>(rooms) * 2;
    std::vector<ENetHost*> hosts;
    std::vector<Client> clients(clientCount);
    for (std::size_t i = 0; i < clientCount; ++i) {
        if (i % kPeersPerHost == 0) {
            ENetHost* h = enet_host_create(nullptr, kPeersPerHost, net::kChannelCount, 0, 0);
            if (h == nullptr) {
                std::fputs("vexmoor-rooms-load: cannot create a client host\n", stderr);
                return 1;
            }
            net::RaiseSocketBuffers(h);
            hosts.push_back(h);
        }
        Client& c = clients[i];
        c.pair = i / 2;
        c.creator = i % 2 == 0;
        c.peer = enet_host_connect(hosts.back(), &*address, net::kChannelCount, net::kProtocolVersion);
        if (c.peer == nullptr) {
            std::fputs("vexmoor-rooms-load: cannot connect\n", stderr);
            return 1;
        }
        c.peer->data = &c;
    }

    Figures figures;
    bool measuring = false, sending = false;
    std::int64_t measuredFrom = 0;  // only messages sent from then on count
    std::size_t ready = 0;
    std::mt19937 random(7);
    std::uniform_int_distribution<int> phase(0, 999);
    auto roomName = [](std::size_t pair) { return "load-" + std::to_string(pair); };

    auto handle = [&](Client& c, net::Message& message, Clock::time_point now) {
        std::visit(
            [&](auto& m) {
                using M = std::decay_t<decltype(m)>;
                if constexpr (std::is_same_v<M, net::Welcome>) {
                    c.phase = Phase::Welcomed;
                    if (c.creator) {
                        c.phase = Phase::Creating;
                        net::Send(
                            c.peer,
                            net::CreateRoom{
                                roomName(c.pair), 2, true, true, {}, {}, "", net::LobbyKind::Default, {}});
                    } else {
                        c.phase = Phase::WaitingForRoom;
                    }
                } else if constexpr (std::is_same_v<M, net::RoomJoined>) {
                    c.phase = Phase::InRoom;
                    c.number = m.you;
                    c.view = m.you * net::kViewsPerOwner + 1;
                    net::Send(c.peer, net::Instantiate{0, c.view, "Player_Tank_Test", {}, {}});
                    // Spread each client's sends over the period so the load is even.
                    c.nextState = now + std::chrono::milliseconds(phase(random) / 10);
                    c.nextCall = now + std::chrono::milliseconds(phase(random) / 2);
                    ++ready;
                } else if constexpr (std::is_same_v<M, net::OperationFailed>) {
                    // The partner's room may not exist yet; try again later.
                    if (c.phase == Phase::Joining) c.phase = Phase::WaitingForRoom;
                } else if constexpr (std::is_same_v<M, net::State>) {
                    if (measuring && m.values.size() == 3 && Unstamp(m.values[2]) >= measuredFrom) {
                        ++figures.statesReceived;
                        if (sending)
                            figures.latencyMs.push_back(float(Micros(now) - Unstamp(m.values[2])) / 1000.f);
                    }
                } else if constexpr (std::is_same_v<M, net::RemoteCall>) {
                    if (measuring && m.args.size() == 6 && Unstamp(m.args[5]) >= measuredFrom) {
                        ++figures.callsReceived;
                        if (sending)
                            figures.latencyMs.push_back(float(Micros(now) - Unstamp(m.args[5])) / 1000.f);
                    }
                }
            },
            message);
    };

    auto pump = [&](Clock::time_point now) {
        for (ENetHost* h : hosts) {
            ENetEvent e;
            while (enet_host_service(h, &e, 0) > 0) {
                Client* c = e.peer->data ? static_cast<Client*>(e.peer->data) : nullptr;
                if (c == nullptr) continue;
                if (e.type == ENET_EVENT_TYPE_CONNECT) {
                    net::DisableThrottle(e.peer);
                    net::Send(e.peer, net::Hello{net::kProtocolVersion, "vexmoor-load", "load"});
                } else if (e.type == ENET_EVENT_TYPE_RECEIVE) {
                    net::Decoded d = net::Decode({e.packet->data, e.packet->dataLength});
                    enet_packet_destroy(e.packet);
                    if (d.error == net::DecodeError::None) handle(*c, d.message, now);
                } else if (e.type == ENET_EVENT_TYPE_DISCONNECT) {
                    std::fprintf(stderr, "vexmoor-rooms-load: client %zu disconnected (%u)\n",
                                 static_cast<std::size_t>(c - clients.data()), e.data);
                    c->peer = nullptr;
                }
            }
        }
    };

    auto act = [&](Clock::time_point now) {
        for (Client& c : clients) {
            if (c.peer == nullptr) continue;
            if (c.phase == Phase::WaitingForRoom && clients[c.pair * 2].phase == Phase::InRoom) {
                c.phase = Phase::Joining;
                net::Send(c.peer, net::JoinRoom{roomName(c.pair), {}});
            }
            if (!sending || c.phase != Phase::InRoom) continue;
            if (now >= c.nextState) {
                c.nextState += std::chrono::microseconds(static_cast<long>(1e6 / kStateHz));
                net::Send(c.peer, net::State{0, c.view, {net::Vec3{1, 2, 0}, net::Quat{}, Stamp(now)}});
                ++figures.statesSent;
            }
            if (now >= c.nextCall) {
                c.nextCall += std::chrono::microseconds(static_cast<long>(1e6 / kCallsPerSecond));
                net::Send(c.peer, net::RemoteCall{0,
                                                  c.view,
                                                  "RPC_MoveToDirection",
                                                  net::CallTarget::Others,
                                                  {c.view, std::int32_t{c.callSeq++ % 5}, net::Vec3{1, 2, 0},
                                                   net::Quat{}, std::int32_t{0}, Stamp(now)}});
                ++figures.callsSent;
            }
        }
        for (ENetHost* h : hosts)
            enet_host_flush(h);
    };

    auto loopUntil = [&](Clock::time_point end, auto done) {
        while (Clock::now() < end && !done()) {
            const auto now = Clock::now();
            pump(now);
            act(now);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    };

    const auto setupStart = Clock::now();
    loopUntil(setupStart + kSetupTimeout, [&] { return ready == clientCount; });
    std::fprintf(stderr, "vexmoor-rooms-load: %zu of %zu clients in their rooms after %.1f s\n", ready,
                 clientCount, std::chrono::duration<double>(Clock::now() - setupStart).count());
    if (ready < clientCount) return 1;

    // Warm up for a second, then measure.
    sending = true;
    loopUntil(Clock::now() + std::chrono::seconds(1), [] { return false; });
    figures = {};
    measuring = true;
    measuredFrom = Micros(Clock::now());
    const double cpuStart = pid > 0 ? CpuSeconds(pid) : -1;
    const auto start = Clock::now();
    loopUntil(start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds)),
              [] { return false; });
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpuEnd = pid > 0 ? CpuSeconds(pid) : -1;
    sending = false;
    loopUntil(Clock::now() + kDrainTime, [&] { return figures.callsReceived >= figures.callsSent; });

    const std::uint64_t lost =
        figures.callsSent > figures.callsReceived ? figures.callsSent - figures.callsReceived : 0;
    const double statesLost =
        figures.statesSent
            ? 100.0 * double(figures.statesSent - std::min(figures.statesSent, figures.statesReceived)) /
                  double(figures.statesSent)
            : 0;
    std::printf("rooms %ld clients %zu seconds %.1f\n", rooms, clientCount, elapsed);
    std::printf("calls sent %llu received %llu, states sent %llu received %llu (%.2f%% unreliable dropped)\n",
                static_cast<unsigned long long>(figures.callsSent),
                static_cast<unsigned long long>(figures.callsReceived),
                static_cast<unsigned long long>(figures.statesSent),
                static_cast<unsigned long long>(figures.statesReceived), statesLost);
    if (pid > 0) std::printf("server cpu %.1f%%\n", 100.0 * (cpuEnd - cpuStart) / elapsed);
    std::vector<float>& lat = figures.latencyMs;
    const double p50 = Percentile(lat, 0.50), p99 = Percentile(lat, 0.99);
    std::printf("p50 %.3f ms\n", p50);
    std::printf("p99 %.3f ms\n", p99);
    std::printf("lost %llu\n", static_cast<unsigned long long>(lost));
    std::printf("msgs/s %.0f\n", double(figures.callsSent + figures.statesSent) / elapsed);
    for (ENetHost* h : hosts)
        enet_host_destroy(h);
    return 0;
}
