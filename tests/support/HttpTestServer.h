/*
 * Takes uploads on httplib's worker threads while the test thread watches through locked getters
 * that return copies. A request is stored and counted as in flight, waits for as long as the
 * server is held, then goes to the handler, whose reply is sent as JSON. One mutex guards the
 * records, the counters and the hold flag, and one condition variable wakes the held requests.
 * Hold() must come before the client sends, since a request already past the wait is not stopped.
 */
#pragma once
#include <nlohmann/json.hpp>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
#include <httplib.h>
#pragma GCC diagnostic pop

namespace vexmoor::test {

// A real HTTP server on a free loopback port, answering POST /upload with the test's handler and keeping
// every request body it got. Hold() makes it hang until Release() (or the server's end).
class HttpTestServer {
public:
    struct Reply {
        int status = 200;
        std::string body = "{}";
    };
    using Handler = std::function<Reply(const nlohmann::json& request, int index)>;

    explicit HttpTestServer(Handler handler) : handler_(std::move(handler)) {
        server_.Post("/upload", [this](const httplib::Request& req, httplib::Response& res) {
            int index;
            nlohmann::json request;
            {
                std::unique_lock guard(lock_);
                // Requests are numbered from 0 in the order they take the lock: with two already
                // stored, the next gets index 2.
                index = static_cast<int>(requests_.size());
                // With exceptions turned off, a malformed body parses to a discarded value. It is
                // stored all the same, so it still takes an index.
                requests_.push_back(nlohmann::json::parse(req.body, nullptr, false));
                headers_.push_back(req.get_header_value("Content-Type"));
                ++inFlight_;
                changed_.notify_all();
                // The wait gives up the mutex, so the getters, Release() and further requests keep
                // working while this one hangs.
                changed_.wait(guard, [&] { return !holding_; });
                request = requests_.back().is_discarded() ? nlohmann::json()
                                                          : requests_[static_cast<std::size_t>(index)];
            }
            // Called without the mutex, so a handler may use the getters; two requests can be in
            // it at once.
            const Reply reply = handler_(request, index);
            res.status = reply.status;
            res.set_content(reply.body, "application/json");
            // Counted before httplib writes the response, so answered() can rise before the client
            // has its reply.
            std::lock_guard guard(lock_);
            --inFlight_;
            ++answered_;
        });
        // Bound before the thread starts, so url() has the real port as soon as the constructor
        // returns.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // A stop() before the loop runs would be lost and the join would hang.
        while (!server_.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~HttpTestServer() {
        // A request still held would keep its worker waiting, and the join below would not return.
        Release();
        server_.stop();
        thread_.join();
    }

    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/upload"; }
    void Hold() {
        std::lock_guard guard(lock_);
        holding_ = true;
    }
    void Release() {
        std::lock_guard guard(lock_);
        holding_ = false;
        changed_.notify_all();
    }
    std::vector<nlohmann::json> requests() const {
        std::lock_guard guard(lock_);
        return requests_;
    }
    std::vector<std::string> contentTypes() const {
        std::lock_guard guard(lock_);
        return headers_;
    }
    int inFlight() const {
        std::lock_guard guard(lock_);
        return inFlight_;
    }
    int answered() const {
        std::lock_guard guard(lock_);
        return answered_;
    }

private:
    Handler handler_;
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex lock_;
    std::condition_variable changed_;
    std::vector<nlohmann::json> requests_;
    std::vector<std::string> headers_;
    bool holding_ = false;
    int inFlight_ = 0, answered_ = 0;
};

}  // namespace vexmoor::test
