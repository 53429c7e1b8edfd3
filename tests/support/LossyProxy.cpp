/*
 * Relays UDP datagrams on one background thread that polls the client-facing socket and one
 * upstream socket per client. A datagram from a client leaves through that client's upstream
 * socket; an answer arriving there goes back to the stored client address through the listening
 * socket. Both directions ask the same seeded generator whether to drop. The thread owns the
 * upstream sockets, while the destructor closes the listening one after joining.
 */
#include "support/LossyProxy.h"

#include <map>
#include <random>
#include <stdexcept>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace roomstest {

namespace {

sockaddr_in Loopback(std::uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// Returns a UDP socket on loopback that the caller must close. Port 0 lets the system choose a
// free port, which PortOf() then reads back.
int BoundSocket(std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) throw std::runtime_error("socket");
    const sockaddr_in a = Loopback(port);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        throw std::runtime_error("bind");
    }
    return fd;
}

std::uint16_t PortOf(int fd) {
    sockaddr_in a{};
    socklen_t n = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
    return ntohs(a.sin_port);
}

// Packs the 32-bit address above the 16-bit port, so two clients share a key only if both match:
// address value 5 with port value 7 gives 5 * 65536 + 7 = 327687. Both stay in network byte order,
// which is enough for a lookup key.
std::uint64_t Key(const sockaddr_in& a) { return (std::uint64_t{a.sin_addr.s_addr} << 16) | a.sin_port; }

}  // namespace

LossyProxy::LossyProxy(const std::string& server, double loss, std::uint32_t seed,
                       std::chrono::milliseconds blackout)
    : server_(server), loss_(loss), seed_(seed), blackoutEnd_(std::chrono::steady_clock::now() + blackout) {
    listen_ = BoundSocket(0);
    address_ = "127.0.0.1:" + std::to_string(PortOf(listen_));
    // Started last, because Run() reads the socket and the settings at once.
    thread_ = std::thread([this] { Run(); });
}

LossyProxy::~LossyProxy() {
    // Run() sees the flag after at most one 10 ms poll and the datagrams in hand. The join must
    // precede the close, as the thread still uses listen_ until then.
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    ::close(listen_);
}

void LossyProxy::Run() {
    const auto colon = server_.rfind(':');
    const sockaddr_in server = Loopback(static_cast<std::uint16_t>(std::stoi(server_.substr(colon + 1))));
    std::mt19937 random(seed_);
    std::bernoulli_distribution lose(loss_);
    const auto drop = [&](std::mt19937& r) {
        const bool lost = lose(r);  // drawn even in a blackout, so a seed gives the same losses after it
        return lost || std::chrono::steady_clock::now() < blackoutEnd_;
    };
    struct Upstream {
        int fd;
        sockaddr_in client;
    };
    std::map<std::uint64_t, Upstream> upstreams;  // by client address
    // Larger than the biggest UDP payload, so no datagram is cut short.
    std::vector<std::uint8_t> buffer(65536);

    while (!stop_) {
        // Rebuilt each round to take in new clients. Entry 0 is the listening socket, and entry i
        // belongs to order[i - 1].
        std::vector<pollfd> fds{{listen_, POLLIN, 0}};
        std::vector<Upstream*> order;
        for (auto& [key, up] : upstreams) {
            fds.push_back({up.fd, POLLIN, 0});
            order.push_back(&up);
        }
        if (::poll(fds.data(), fds.size(), 10) <= 0) continue;
        if (fds[0].revents & POLLIN) {
            sockaddr_in from{};
            socklen_t n = sizeof from;
            const ssize_t got =
                ::recvfrom(listen_, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &n);
            if (got > 0) {
                auto it = upstreams.find(Key(from));
                // The upstream socket is made before the drop is decided, so a client whose first
                // datagram is lost keeps the same socket for its next one.
                if (it == upstreams.end())
                    it = upstreams.emplace(Key(from), Upstream{BoundSocket(0), from}).first;
                if (drop(random))
                    ++dropped_;
                else
                    ::sendto(it->second.fd, buffer.data(), static_cast<std::size_t>(got), 0,
                             reinterpret_cast<const sockaddr*>(&server), sizeof server);
            }
        }
        // A client added above is not in fds yet and gets its turn next round. The pointers in
        // order stay valid, since inserting into a std::map does not move its elements.
        for (std::size_t i = 1; i < fds.size(); ++i) {
            if (!(fds[i].revents & POLLIN)) continue;
            Upstream& up = *order[i - 1];
            const ssize_t got = ::recv(up.fd, buffer.data(), buffer.size(), 0);
            if (got <= 0) continue;
            if (drop(random))
                ++dropped_;
            else
                ::sendto(listen_, buffer.data(), static_cast<std::size_t>(got), 0,
                         reinterpret_cast<const sockaddr*>(&up.client), sizeof up.client);
        }
    }
    for (auto& [key, up] : upstreams)
        ::close(up.fd);
}

}  // namespace roomstest
