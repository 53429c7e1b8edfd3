/*
 * Runs simulated room clients on one thread and measures how long their messages take to arrive.
 * Run opens a host per client, then loops: epoll reports the hosts with data, Service turns their
 * ENet events into Handle calls, and Act makes the sends and retries that have fallen due. A
 * client's Phase steers both Handle and Act, from Connecting up to InRoom. The two clients of a
 * pair are neighbours in clients_ and share the thread, so they read each other without a lock.
 * Start, Join and Collect belong in that order, with schedule_.stop set before Join can return.
 */
#include "rooms/load/SimulatedClients.h"

#include <cstdio>
#include <cstring>
#include <random>

#include <sys/epoll.h>
#include <unistd.h>

#include "net/Enet.h"

namespace load {

namespace {

// Hosts are serviced when their socket has data; every host also at least this often, for ENet's
// resends and pings (well inside its 500 ms ping interval). Each service costs system calls, so
// sweeping thousands of hosts much more often would load the machine more than the server does.
constexpr auto kSweepPeriod = std::chrono::milliseconds(100);
// Bounds the sleep when no socket is ready, and so how late Act notices a send that fell due
// meanwhile.
constexpr int kEpollWaitMs = 1;
constexpr int kMaxEvents = 256;
// A set-up step that failed (the room not in the directory yet, a lost connection) is tried again.
constexpr auto kRetryDelay = std::chrono::milliseconds(200);
constexpr std::int32_t kCallArgs = 7;  // view, direction, position, rotation, flag, stamp, sequence

// In whole microseconds: 10 states a second give 100000, 2 calls a second give 500000.
const std::int64_t kStatePeriodUs = static_cast<std::int64_t>(1e6 / kStateHz);
const std::int64_t kCallPeriodUs = static_cast<std::int64_t>(1e6 / kCallsPerSecond);

// The stamp travels as the integer's raw bytes, which works because the client that reads it runs
// in the same process, with the same byte order and clock.
net::Bytes Stamp(std::int64_t us) {
    net::Bytes b(sizeof us);
    std::memcpy(b.data(), &us, sizeof us);
    return b;
}

// Gives -1 for a value of another type or size; Measure then rejects it, as long as the measured
// time starts at 0 or later.
std::int64_t Unstamp(const net::Value& v) {
    const auto* b = v.get<net::Bytes>();
    if (b == nullptr || b->size() != sizeof(std::int64_t)) return -1;
    std::int64_t us;
    std::memcpy(&us, b->data(), sizeof us);
    return us;
}

std::string RoomName(std::size_t pair) { return "load-" + std::to_string(pair); }

}  // namespace

std::int64_t Micros(Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::microseconds>(t.time_since_epoch()).count();
}

// Lays the clients out so that even indexes create and odd ones join, which Partner relies on.
// With first = 10 and count = 2, clients 0 and 1 form pair 10, clients 2 and 3 pair 11; with three
// servers, pair 10's creator starts on server 1 and its partner on server 2. The server list must
// not be empty, as its size is the divisor.
ClientThread::ClientThread(std::size_t first, std::size_t count, std::vector<std::string> servers,
                           Schedule& schedule)
    : first_(first), servers_(std::move(servers)), schedule_(schedule), clients_(count * 2) {
    for (std::size_t i = 0; i < clients_.size(); ++i) {
        Client& c = clients_[i];
        c.pair = first + i / 2;
        c.creator = i % 2 == 0;
        c.address = servers_[(c.pair + (c.creator ? 0 : 1)) % servers_.size()];
    }
}

// Waits for the thread first, because Run uses the hosts and the epoll set until it returns.
// Nothing here sets schedule_.stop, so the join blocks until someone else has.
ClientThread::~ClientThread() {
    if (thread_.joinable()) thread_.join();
    for (Client& c : clients_) {
        if (c.host != nullptr) enet_host_destroy(c.host);
    }
    if (epoll_ >= 0) ::close(epoll_);
}

void ClientThread::Start() {
    // Made before the thread starts, since Run's first calls to Open register sockets with it.
    epoll_ = ::epoll_create1(0);
    thread_ = std::thread([this] { Run(); });
}

void ClientThread::Join() { thread_.join(); }

// Replaces whatever connection the client had with a new one to the address. Success means only
// that the connection attempt has begun; the CONNECT event comes later through Service. On failure
// the client stays in Connecting, with no peer, which is the state from which Act tries again.
bool ClientThread::Open(Client& c, const std::string& address) {
    // The socket leaves epoll before enet_host_destroy closes it, and the peer is told goodbye
    // while its host still exists, since a peer lives inside its host.
    if (c.host != nullptr) {
        ::epoll_ctl(epoll_, EPOLL_CTL_DEL, c.host->socket, nullptr);
        if (c.peer != nullptr) enet_peer_disconnect_now(c.peer, 0);
        enet_host_destroy(c.host);
    }
    c.host = nullptr;
    c.peer = nullptr;
    c.address = address;
    c.phase = Phase::Connecting;
    const auto endpoint = net::ParseEndpoint(address);
    const auto resolved = endpoint ? net::Resolve(*endpoint) : std::nullopt;
    if (!resolved) return false;
    c.host = enet_host_create(nullptr, 1, net::kChannelCount, 0, 0);
    if (c.host == nullptr) return false;
    c.peer = enet_host_connect(c.host, &*resolved, net::kChannelCount, net::kProtocolVersion);
    if (c.peer == nullptr) return false;
    c.peer->data = &c;
    // The event carries the Client and not its host, so an event already fetched stays usable
    // after a redirect has replaced the host. For this, clients_ must not be resized while Run is
    // going.
    epoll_event e{};
    e.events = EPOLLIN;
    e.data.ptr = &c;
    ::epoll_ctl(epoll_, EPOLL_CTL_ADD, c.host->socket, &e);
    c.retryAt = Clock::now() + std::chrono::seconds(5);  // a connection that never answers is tried again
    return true;
}

// Latency is now minus the stamp, in milliseconds: a stamp of 5000000 µs read at 5012500 µs books
// 12.5.
bool ClientThread::Measure(std::int64_t sentAt, Clock::time_point at) {
    if (sentAt < schedule_.from.load(std::memory_order_relaxed)) return false;
    figures_.latencyMs.push_back(static_cast<float>(Micros(at) - sentAt) / 1000.f);
    return true;
}

void ClientThread::Handle(Client& c, net::Message& message, Clock::time_point at) {
    std::visit(
        [&](auto& m) {
            using M = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<M, net::Welcome>) {
                // Clears the five-second connection timeout, so Act may take the next set-up step
                // at once.
                c.retryAt = at;
                if (c.redirect) {
                    // Sent on by another node: repeat the operation there with the token.
                    if (c.creator) {
                        net::Send(c.peer, net::CreateRoom{c.redirect->room,
                                                          2,
                                                          true,
                                                          true,
                                                          {},
                                                          {},
                                                          "",
                                                          net::LobbyKind::Default,
                                                          {},
                                                          c.redirect->token});
                        c.phase = Phase::Creating;
                    } else {
                        net::Send(c.peer, net::JoinRoom{c.redirect->room, {}, c.redirect->token});
                        c.phase = Phase::Joining;
                    }
                    // The token is used for one attempt; after a failure the retry goes out
                    // without it.
                    c.redirect.reset();
                    return;
                }
                c.phase = Phase::Welcomed;
                if (c.creator) {
                    c.phase = Phase::Creating;
                    net::Send(
                        c.peer,
                        net::CreateRoom{
                            RoomName(c.pair), 2, true, true, {}, {}, "", net::LobbyKind::Default, {}, {}});
                } else {
                    c.phase = Phase::WaitingForRoom;
                }
            } else if constexpr (std::is_same_v<M, net::Redirect>) {
                c.redirect = m;
                // This destroys the host whose event is being handled, which is why Service looks
                // at c.host again before its next enet_host_service call.
                if (!Open(c, m.address)) c.retryAt = Clock::now();
            } else if constexpr (std::is_same_v<M, net::RoomJoined>) {
                c.phase = Phase::InRoom;
                // View ids are numbered in blocks of kViewsPerOwner, one block per player number,
                // so the two players of a room do not clash.
                c.view = m.you * net::kViewsPerOwner + 1;
                net::Send(c.peer, net::Instantiate{0, c.view, "Player_Tank_Test", {}, {}});
                // Spread each client's sends over the period so the load is even.
                static thread_local std::mt19937 random(static_cast<unsigned>(first_ + 7));
                // A draw of 370000 µs puts the first state 70 ms after joining, as the remainder
                // by 100000 is 70000; the first call has its own draw over the full 500 ms.
                std::uniform_int_distribution<std::int64_t> phase(0, kCallPeriodUs);
                c.nextState = at + std::chrono::microseconds(phase(random) % kStatePeriodUs);
                c.nextCall = at + std::chrono::microseconds(phase(random));
                schedule_.ready.fetch_add(1);
            } else if constexpr (std::is_same_v<M, net::OperationFailed>) {
                // The partner's room may not be known yet (to this node or the directory): try again.
                if (c.phase == Phase::Joining) {
                    c.phase = Phase::WaitingForRoom;
                    c.retryAt = at + kRetryDelay;
                } else if (c.phase == Phase::Creating) {
                    std::fprintf(stderr, "vexmoor-rooms-load: create of %s failed: %s\n",
                                 RoomName(c.pair).c_str(), m.message.c_str());
                    c.phase = Phase::Welcomed;
                    c.retryAt = at + kRetryDelay;
                }
            } else if constexpr (std::is_same_v<M, net::State>) {
                // The layout Act sends: position, rotation, stamp, sequence.
                if (m.values.size() != 4) return;
                if (Measure(Unstamp(m.values[2]), at)) ++figures_.statesDelivered;
            } else if constexpr (std::is_same_v<M, net::RemoteCall>) {
                if (m.args.size() != std::size_t(kCallArgs)) return;
                const std::int64_t sentAt = Unstamp(m.args[5]);
                const auto* seq = m.args[6].template get<std::int32_t>();
                if (seq == nullptr || *seq < 0) return;
                auto& arrived = c.callArrived;
                // Calls missing below this number keep false: with two entries, number 4 grows the
                // list to five and leaves 2 and 3 unset.
                if (arrived.size() <= std::size_t(*seq)) arrived.resize(std::size_t(*seq) + 1, false);
                // Marked even when the call was sent before the measured time; Collect applies the
                // time limits itself, from the sender's stamps.
                arrived[std::size_t(*seq)] = true;
                if (Measure(sentAt, at)) ++figures_.callsDelivered;
            }
        },
        message);
}

void ClientThread::Service(Client& c) {
    ENetEvent e;
    // A timeout of 0 makes this drain what is there without waiting, so one quiet host cannot hold
    // up the others.
    while (c.host != nullptr && enet_host_service(c.host, &e, 0) > 0) {
        const auto at = Clock::now();  // the receive stamp: when ENet hands the message over
        if (e.type == ENET_EVENT_TYPE_CONNECT) {
            net::DisableThrottle(e.peer);
            net::Send(e.peer, net::Hello{net::kProtocolVersion, "vexmoor-load", "load"});
        } else if (e.type == ENET_EVENT_TYPE_RECEIVE) {
            net::Decoded d = net::Decode({e.packet->data, e.packet->dataLength});
            enet_packet_destroy(e.packet);
            if (d.error == net::DecodeError::None) Handle(c, d.message, at);
        } else if (e.type == ENET_EVENT_TYPE_DISCONNECT) {
            ++figures_.disconnects;
            // A client lost in its room is not reconnected. It stays InRoom without a peer, so Act
            // sends nothing more for it, and its partner's later calls go unanswered in Collect's
            // count.
            if (c.phase == Phase::InRoom) {
                std::fprintf(stderr, "vexmoor-rooms-load: a client of room %s was disconnected (%u)\n",
                             RoomName(c.pair).c_str(), e.data);
                c.peer = nullptr;
                return;
            }
            // Lost during set-up: start again on the first server.
            c.peer = nullptr;
            c.redirect.reset();
            c.retryAt = at + kRetryDelay;
            c.phase = Phase::Connecting;
            return;
        }
    }
}

// Before the room, carries out the set-up step for the current phase once retryAt has passed; in
// the room, sends the state and the call that are due.
void ClientThread::Act(Client& c, Clock::time_point now) {
    if (c.phase != Phase::InRoom) {
        if (now < c.retryAt) return;
        if (c.phase == Phase::Connecting &&
            (c.peer == nullptr || c.peer->state != ENET_PEER_STATE_CONNECTED)) {
            // Never answered, or lost before its room: connect again.
            c.redirect.reset();
            Open(c, servers_[(c.pair + (c.creator ? 0 : 1)) % servers_.size()]);
        } else if (c.phase == Phase::Welcomed && c.creator) {
            c.phase = Phase::Creating;
            net::Send(c.peer,
                      net::CreateRoom{
                          RoomName(c.pair), 2, true, true, {}, {}, "", net::LobbyKind::Default, {}, {}});
        } else if (c.phase == Phase::WaitingForRoom && Partner(c).phase == Phase::InRoom) {
            // Waiting until the creator is InRoom means the name exists on its node before the
            // partner asks for it.
            c.phase = Phase::Joining;
            net::Send(c.peer, net::JoinRoom{RoomName(c.pair), {}, {}});
        }
        // ENet queues sends until the host is serviced or flushed; without the flush they could
        // wait for the next sweep, up to 100 ms.
        if (c.host != nullptr) enet_host_flush(c.host);
        return;
    }
    if (c.peer == nullptr || !schedule_.sending.load(std::memory_order_relaxed)) return;
    if (now >= c.nextState) {
        // Counted from the due time and not from now, so lateness does not lower the rate. A
        // client that is behind sends one state per pass until it has caught up.
        c.nextState += std::chrono::microseconds(kStatePeriodUs);
        const std::int64_t at = Micros(Clock::now());  // the send stamp, right before the send call
        net::Send(c.peer, net::State{0, c.view, {net::Vec3{1, 2, 0}, net::Quat{}, Stamp(at), c.stateSeq++}});
        if (at >= schedule_.from.load(std::memory_order_relaxed)) ++figures_.statesSent;
        enet_host_flush(c.host);
    }
    if (now >= c.nextCall) {
        c.nextCall += std::chrono::microseconds(kCallPeriodUs);
        const std::int64_t at = Micros(Clock::now());
        // Pushed once per call, in step with callSeq, so the index in callSentAt is the call's
        // sequence number.
        c.callSentAt.push_back(at);
        net::Send(c.peer, net::RemoteCall{0,
                                          c.view,
                                          "RPC_MoveToDirection",
                                          net::CallTarget::Others,
                                          {c.view, std::int32_t{c.callSeq % 5}, net::Vec3{1, 2, 0},
                                           net::Quat{}, std::int32_t{0}, Stamp(at), c.callSeq}});
        ++c.callSeq;
        if (at >= schedule_.from.load(std::memory_order_relaxed)) ++figures_.callsSent;
        enet_host_flush(c.host);
    }
}

void ClientThread::Run() {
    for (Client& c : clients_)
        Open(c, c.address);
    auto nextSweep = Clock::now();
    epoll_event events[kMaxEvents];
    while (!schedule_.stop.load(std::memory_order_relaxed)) {
        // Returns early when a socket has data. Hosts beyond kMaxEvents stay ready and are
        // reported by a later call.
        const int n = ::epoll_wait(epoll_, events, kMaxEvents, kEpollWaitMs);
        for (int i = 0; i < n; ++i)
            Service(*static_cast<Client*>(events[i].data.ptr));
        const auto now = Clock::now();
        if (now >= nextSweep) {
            nextSweep = now + kSweepPeriod;
            for (Client& c : clients_)
                Service(c);
        }
        for (Client& c : clients_)
            Act(c, now);
    }
}

// Adds the losses to figures_ and moves it out, so it is meant to be called once, after the thread
// has ended.
Figures ClientThread::Collect() {
    // A call is lost when its partner never got it; calls sent in the run's last second are left out,
    // as they may still be on their way.
    const std::int64_t from = schedule_.from.load(), until = schedule_.lossUntil.load();
    for (const Client& c : clients_) {
        const Client& partner = const_cast<ClientThread*>(this)->Partner(c);
        for (std::size_t seq = 0; seq < c.callSentAt.size(); ++seq) {
            const std::int64_t at = c.callSentAt[seq];
            if (at < from || at >= until) continue;
            // A number past the end of the partner's list never arrived: with three entries, call
            // 3 is lost.
            if (seq >= partner.callArrived.size() || !partner.callArrived[seq]) ++figures_.callsLost;
        }
    }
    return std::move(figures_);
}

}  // namespace load
