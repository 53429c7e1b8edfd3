#pragma once
#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace vexmoor::brenlo::analytics {

// The events of one analytics client that the service has not acknowledged yet, one JSON object per line
// in DIR/analytics/<ProviderName>.jsonl, oldest first. Every record carries a unique "insert_id" by which
// the uploader removes what the service acknowledged; a crash between an acknowledgement and the removal
// sends those records again with the same ids, which the services drop as duplicates.
//
// Thread-safe: the client's writer appends while its uploader peeks and removes.
class AnalyticsOutbox {
public:
    static constexpr const char* kInsertId = "insert_id";

    // Reads what an earlier run left. A line that is not a record (a write torn by a crash) is dropped
    // and logged, and the file rewritten so later appends start on a fresh line.
    AnalyticsOutbox(std::filesystem::path file, std::size_t capacity, std::string logTag);

    // Appends records. Past the capacity the oldest go first, down to a tenth below it, counted and
    // logged.
    void Append(const std::vector<nlohmann::json>& records);
    std::vector<nlohmann::json> Peek(std::size_t count) const;  // the oldest ones
    void Remove(const std::set<std::string>& insertIds);

    // Lock-free reads, so a thread holding another lock never waits for a disk write here.
    std::size_t Size() const { return size_; }
    std::uint64_t Dropped() const { return dropped_; }  // records dropped for the cap in this run
    const std::filesystem::path& file() const { return file_; }

private:
    void RewriteLocked();  // also publishes the new size

    const std::filesystem::path file_;
    const std::size_t capacity_;
    const std::string tag_;
    mutable std::mutex lock_;
    std::deque<nlohmann::json> records_;
    std::atomic<std::size_t> size_{0};
    std::atomic<std::uint64_t> dropped_{0};
};

}  // namespace vexmoor::brenlo::analytics
