// The cluster's directory in Redis. Redis holds, with keys that expire unless their node renews them:
//   vexmoor:node:ID      hash   the node's public address, its seated clients, its rooms' seats, the limit
//   vexmoor:rooms:ID     hash   room key -> the room as matchmaking reads it (JSON)
//   vexmoor:version:ID   count  raised on every change of the node's rooms, so others refetch only then
//   vexmoor:nodes        set    the node ids; a member without its node key is dead
//   vexmoor:seats:ROOM   zset   seats held for clients on their way to the room (token -> expiry)
//   vexmoor:newroom:ROOM string the node chosen for a room being created and its token
// Seats and names are taken by Lua scripts, so two nodes never hand out the same last seat or name.
// All talk with Redis happens on a thread of the directory's own; the relay loop only queues work and
// collects answers in Poll.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "net/Endpoint.h"
#include "rooms/Directory.h"

struct redisContext;
struct redisReply;

namespace rooms {

struct RedisDirectorySettings {
    net::Endpoint redis;                          // where Redis listens
    std::string nodeId;                           // unique in the cluster
    std::string publicAddress;                    // HOST:PORT clients of other nodes are sent to
    std::chrono::milliseconds ttl{3000};          // a node that stops renewing leaves within this
    std::chrono::milliseconds heartbeat{1000};    // how often the node renews its keys
    std::chrono::milliseconds refresh{200};       // how often the other nodes' rooms are looked at
    std::chrono::milliseconds reservation{5000};  // how long a held seat or name waits for its client
    std::chrono::milliseconds retry{500};         // reconnection attempts while Redis is away
};

// "redis://HOST:PORT".
std::optional<net::Endpoint> ParseRedisUrl(const std::string& url);

class RedisDirectory final : public Directory {
public:
    explicit RedisDirectory(RedisDirectorySettings settings);
    ~RedisDirectory() override;  // takes the node out of the directory and stops the thread
    RedisDirectory(const RedisDirectory&) = delete;
    RedisDirectory& operator=(const RedisDirectory&) = delete;

    const std::string& nodeId() const override { return settings_.nodeId; }
    bool available() const override { return available_.load(std::memory_order_relaxed); }
    void SetLoad(std::size_t seated, std::size_t booked, std::size_t maxClients) override;
    void Publish(const IndexedRoom& room, bool created) override;
    void Unpublish(const std::string& key) override;
    void ReserveSeat(const std::string& key, std::function<void(Placement)> done) override;
    void ClaimSeat(const std::string& key, const std::string& token, std::function<void(bool)> done) override;
    void PlaceRoom(const std::string& key, std::size_t seats, std::function<void(Placement)> done) override;
    void ClaimRoom(const std::string& key, const std::string& token, std::size_t seats,
                   std::function<void(bool)> done) override;
    void Poll(RoomIndex& index) override;

    // True once the node has registered with Redis at least once (tests wait for it).
    bool registered() const { return registered_.load(); }

private:
    // A script to run and what to make of its reply (null when Redis could not be asked); the result
    // runs on the server's thread.
    struct Request {
        std::vector<std::string> argv;
        std::function<std::function<void()>(const redisReply*)> answer;
    };
    struct MirrorChange {
        std::vector<IndexedRoom> put;
        std::vector<std::pair<std::string, std::string>> removed;  // node, room key
        std::vector<std::string> nodesGone;
        bool dropAll = false;
    };
    struct Change {
        std::optional<std::string> record;  // empty: the room is gone
        bool created = false;
    };

    void Run();
    bool Connect();
    void Lost(const char* why);
    bool Register();
    bool Flush(std::map<std::string, Change>& changes, std::vector<Request>& requests);
    bool Heartbeat();
    bool Refresh();
    redisReply* Command(const std::vector<std::string>& argv);
    void Post(std::function<void()> result);
    void Ask(std::vector<std::string> argv, std::function<std::function<void()>(const redisReply*)> answer);

    RedisDirectorySettings settings_;
    std::atomic<bool> available_{false}, registered_{false}, stop_{false};
    std::atomic<std::size_t> seated_{0}, booked_{0}, maxClients_{0};

    std::mutex mutex_;  // guards what the two threads hand each other
    std::condition_variable wake_;
    std::map<std::string, Change> changes_;
    std::vector<Request> requests_;
    std::vector<std::function<void()>> results_;
    MirrorChange mirror_;

    // The worker's own.
    redisContext* context_ = nullptr;
    bool warned_ = false;
    int heartbeats_ = 0;
    bool counted_ = false;                       // the directory has a count of this node's to add to
    long long lastSeated_ = 0, lastBooked_ = 0;  // the node's counts at the last heartbeat
    std::atomic<long long> precounted_{0}, prebooked_{0};  // arrivals and seats the scripts counted since
    std::map<std::string, std::string> published_;         // this node's rooms, re-registered after an outage
    struct Known {
        std::string version;
        std::map<std::string, std::string> records;
    };
    std::map<std::string, Known> known_;  // the other nodes' rooms as last read
    std::thread thread_;
};

}  // namespace rooms
