#pragma once
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/HttpPost.h"
#include "game/brenlo/analytics/clients/AnalyticsOutbox.h"

namespace vexmoor::brenlo::analytics {

// How one service wants its batches and how it says what it took.
class UploadFormat {
public:
    struct Acknowledgement {
        std::set<std::string> delivered;  // insert ids the service took
        std::set<std::string> rejected;   // insert ids it will never take (dropped, counted, logged)
        bool retryLater = false;          // back off before the next attempt
        bool smallerBatches = false;      // the batch was too large for the service
    };
    virtual ~UploadFormat() = default;
    virtual std::vector<std::string> Headers() const { return {"Content-Type: application/json"}; }
    virtual std::string Body(const std::string& apiKey, const std::vector<nlohmann::json>& batch) const = 0;
    virtual Acknowledgement Read(const engine::HttpResponse& response,
                                 const std::vector<nlohmann::json>& batch) const = 0;
};

struct DeliveryOptions {
    static constexpr std::size_t kOutboxCapacity = 5000;
    static constexpr std::size_t kBatchSize = 100;

    std::filesystem::path outboxFile;
    std::size_t outboxCapacity = kOutboxCapacity;
    std::string uploadUrl;  // empty: events stay in the outbox
    std::size_t batchSize = kBatchSize;
    std::chrono::milliseconds requestTimeout{10'000};
    std::chrono::milliseconds firstRetryDelay{2'000};
    std::chrono::milliseconds maxRetryDelay{300'000};
};

// The part of a client that never runs on the game's thread. Enqueue only hands a record over; a writer
// thread appends it to the outbox, and, when an endpoint is set, an uploader thread sends the oldest
// records in batches, removes what the service acknowledged and backs off after a failure.
class AnalyticsDelivery {
public:
    AnalyticsDelivery(std::string logTag, DeliveryOptions options, std::unique_ptr<UploadFormat> format);
    // Writes what is still queued to the outbox and stops; an upload in flight is abandoned (its records
    // stay in the outbox).
    ~AnalyticsDelivery();
    AnalyticsDelivery(const AnalyticsDelivery&) = delete;
    AnalyticsDelivery& operator=(const AnalyticsDelivery&) = delete;

    // The key goes into requests only. Uploads start once both a key and a secure endpoint are known.
    void StartUploads(std::string apiKey);
    // Makes the record on the writer thread, so the game's thread only moves a few strings.
    using RecordBuilder = std::function<nlohmann::json()>;
    void Enqueue(RecordBuilder record);  // cheap; never waits on the disk or the network

    // Blocks until everything enqueued so far is in the outbox (tests and shutdown).
    void Flush();

    std::size_t OutboxSize() const { return outbox_.Size(); }
    std::uint64_t Dropped() const;  // oldest records dropped for the cap
    std::uint64_t Delivered() const { return delivered_; }
    std::uint64_t Rejected() const { return rejected_; }
    std::uint64_t FailedAttempts() const { return failedAttempts_; }
    std::size_t Queued() const;  // handed over, not yet in the outbox
    const std::filesystem::path& outboxFile() const { return outbox_.file(); }

private:
    void WriterLoop();
    void UploaderLoop();
    void UploadOnce(std::size_t& batchSize, int& failures, std::chrono::steady_clock::time_point& next);

    const std::string tag_;
    const DeliveryOptions options_;
    const std::unique_ptr<UploadFormat> format_;
    AnalyticsOutbox outbox_;

    mutable std::mutex lock_;
    std::condition_variable writerWake_, uploaderWake_, flushed_;
    std::deque<RecordBuilder> pending_;
    std::uint64_t droppedQueued_ = 0;   // the writer fell a whole outbox behind
    std::uint64_t reportedQueued_ = 0;  // writer thread only
    std::uint64_t enqueuedCount_ = 0, writtenCount_ = 0;
    std::string apiKey_;
    std::atomic<bool> stop_{false};
    std::atomic<std::uint64_t> delivered_{0}, rejected_{0}, failedAttempts_{0};
    std::thread writer_, uploader_;
};

}  // namespace vexmoor::brenlo::analytics
