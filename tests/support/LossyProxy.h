// A UDP relay on loopback that drops a share of the datagrams going each way, for tests of what the
// game does on a lossy network. Each client address gets its own upstream socket, so the server sees
// every client as a peer of its own, as it would without the relay.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

namespace roomstest {

class LossyProxy {
public:
    // `server` is HOST:PORT; `loss` the share (0..1) of datagrams dropped in each direction; for the first
    // `blackout` everything is dropped, as when a connection starts on a network that is briefly down.
    LossyProxy(const std::string& server, double loss, std::uint32_t seed = 1,
               std::chrono::milliseconds blackout = {});
    ~LossyProxy();
    LossyProxy(const LossyProxy&) = delete;
    LossyProxy& operator=(const LossyProxy&) = delete;

    std::string address() const { return address_; }  // where clients connect instead of the server
    std::uint64_t dropped() const { return dropped_.load(); }

private:
    void Run();

    int listen_ = -1;
    std::string address_;
    std::string server_;
    double loss_;
    std::uint32_t seed_;
    std::chrono::steady_clock::time_point blackoutEnd_;
    std::atomic<bool> stop_{false};
    std::atomic<std::uint64_t> dropped_{0};
    std::thread thread_;
};

}  // namespace roomstest
