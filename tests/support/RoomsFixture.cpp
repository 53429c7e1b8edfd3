/*
 * Starts a room server as a child process and drives clients against it from the test's own
 * thread. The clients and the raw peer make network progress only while something services them,
 * so waiting is done by loops that service and then check: Until() for players, WaitFor() for a
 * raw peer. Callbacks land in each player's Recorder during that servicing, and the conditions
 * tests wait for read them there. ServerProcess supplies the address that players and raw peers
 * connect to.
 */
#include "support/RoomsFixture.h"

#include <algorithm>
#include <csignal>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "net/Enet.h"

namespace roomstest {

using Clock = std::chrono::steady_clock;

ServerProcess::ServerProcess(const std::string& settingsJson, const std::vector<std::string>& extraArgs)
    : settingsPath_((dir_ / "settings.json").string()), logPath_((dir_ / "server.log").string()) {
    // The temporary stream closes at the end of this statement, so the settings are fully written
    // before the server starts.
    std::ofstream(settingsPath_) << settingsJson;

    // Port 0 leaves the choice to the system; the real port comes back in the line read below.
    std::vector<std::string> args = {VEXMOOR_ROOMS_PATH, "--listen", "127.0.0.1:0", "--settings",
                                     settingsPath_};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    process_ = std::make_unique<vexmoor::test::ChildProcess>(
        std::move(args), vexmoor::test::ChildProcess::Output::Pipe, logPath_);
    // The server prints "listening HOST:PORT" once it serves.
    const std::string line = process_->ReadLine().value_or("");
    const std::string prefix = "listening ";
    if (!line.starts_with(prefix)) throw std::runtime_error("vexmoor-rooms said: " + line);
    address_ = line.substr(prefix.size());
}

void ServerProcess::Kill() { process_->Stop(SIGKILL); }

ServerProcess::~ServerProcess() { process_->Stop(SIGTERM); }

std::string ServerProcess::log() const {
    std::ifstream in(logPath_);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Searches the whole history, so an earlier event of the same name also counts. Clear the log
// before waiting for a repeat.
bool Recorder::Saw(const std::string& name) const {
    return std::find(log.begin(), log.end(), name) != log.end();
}

namespace {
// The address and version given here replace whatever the extra settings hold.
net::RoomClientSettings With(const std::string& address, const std::string& version,
                             net::RoomClientSettings s) {
    s.address = address;
    s.gameVersion = version;
    return s;
}
}  // namespace

Player::Player(const std::string& address, const std::string& version, net::RoomClientSettings extra)
    : client(With(address, version, std::move(extra))) {
    client.AddListener(&events);
}

bool Until(const std::function<bool()>& done, std::initializer_list<Player*> players,
           std::chrono::milliseconds timeout) {
    const auto end = Clock::now() + timeout;
    while (Clock::now() < end) {
        // All players are serviced in each round, since what one waits for may depend on another's
        // traffic.
        for (Player* p : players)
            p->client.Service();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // One last check, which also gives a zero timeout a single look at the condition.
    return done();
}

// The condition is never true, so the full time is spent servicing.
void Settle(std::initializer_list<Player*> players, std::chrono::milliseconds time) {
    Until([] { return false; }, players, time);
}

// A failed ASSERT returns from this function but not from the calling test, which goes on unless
// it checks for a fatal failure.
void ConnectToLobby(Player& p, const std::string& lobby, net::LobbyKind kind) {
    p.client.Connect();
    ASSERT_TRUE(Until([&] { return p.events.Saw("ConnectedToMaster"); }, {&p}));
    p.client.JoinLobby(lobby, kind);
    ASSERT_TRUE(Until([&] { return p.events.Saw("JoinedLobby"); }, {&p}));
}

RawPeer::RawPeer(const std::string& address) {
    net::EnsureEnet();
    host_ = enet_host_create(nullptr, 1, net::kChannelCount, 0, 0);
    const auto a = net::Resolve(*net::ParseEndpoint(address));
    peer_ = enet_host_connect(host_, &*a, net::kChannelCount, 0);
    WaitFor([](const net::Message&) { return false; }, std::chrono::milliseconds(0));
    // Connecting completes only while the host is serviced. WaitFor() does not return on a connect
    // event, so short slices let the flag be checked. After 3 seconds the constructor returns
    // anyway, and connected() tells the result.
    const auto end = Clock::now() + std::chrono::seconds(3);
    while (!connected_ && Clock::now() < end)
        WaitFor([](const net::Message&) { return false; }, std::chrono::milliseconds(10));
}

RawPeer::~RawPeer() {
    // Sends the notice at once, as nothing services the host afterwards. A peer that ENet already
    // reported as disconnected is left alone.
    if (peer_ != nullptr && !disconnected_) enet_peer_disconnect_now(peer_, 0);
    enet_host_destroy(host_);
}

void RawPeer::SendBytes(const std::vector<std::uint8_t>& bytes, std::uint8_t channel) {
    net::SendBytes(peer_, bytes, channel);
    // ENet would otherwise hold the packet until the next WaitFor().
    enet_host_flush(host_);
}

std::optional<net::Message> RawPeer::WaitFor(const std::function<bool(const net::Message&)>& want,
                                             std::chrono::milliseconds timeout) {
    const auto end = Clock::now() + timeout;
    // Even a zero timeout makes one pass. The deadline is checked only when no event came for 1
    // ms, so steady traffic can stretch the wait.
    do {
        ENetEvent e;
        while (enet_host_service(host_, &e, 1) > 0) {
            if (e.type == ENET_EVENT_TYPE_CONNECT) connected_ = true;
            if (e.type == ENET_EVENT_TYPE_DISCONNECT) {
                disconnected_ = true;
                disconnectData = e.data;
                return std::nullopt;
            }
            if (e.type == ENET_EVENT_TYPE_RECEIVE) {
                net::Decoded d = net::Decode({e.packet->data, e.packet->dataLength});
                enet_packet_destroy(e.packet);
                // Messages that do not decode or are not wanted are dropped, not kept for later:
                // waiting for A and then B misses a B that came before A.
                if (d.error == net::DecodeError::None && want(d.message)) return d.message;
            }
        }
    } while (Clock::now() < end && !disconnected_);
    return std::nullopt;
}

// Each request waits for its answer before the next is sent, and other messages arriving meanwhile
// are discarded.
void RawPeer::Handshake() {
    SendMessage(net::Hello{net::kProtocolVersion, "vexmoor", "0.1"});
    ASSERT_TRUE(Wait<net::Welcome>());
    SendMessage(net::JoinLobby{"", net::LobbyKind::Default});
    ASSERT_TRUE(Wait<net::LobbyJoined>());
}

}  // namespace roomstest
