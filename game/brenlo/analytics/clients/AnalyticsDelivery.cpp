/*
 * Moves events from the game's thread to disk and then to the service, using one thread for each
 * step. Enqueue puts a builder in pending_, WriterLoop runs it and appends the record to the
 * outbox, and UploaderLoop sends batches from there until they are acknowledged. lock_ guards the
 * queue and its counters but is released during disk writes and requests, so Enqueue does not wait
 * for either. Comparing enqueuedCount_ with writtenCount_ is how Flush and Queued know what is
 * outstanding.
 */
#include "game/brenlo/analytics/clients/AnalyticsDelivery.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace vexmoor::brenlo::analytics {

AnalyticsDelivery::AnalyticsDelivery(std::string logTag, DeliveryOptions options,
                                     std::unique_ptr<UploadFormat> format)
    : tag_(std::move(logTag)),
      options_(std::move(options)),
      format_(std::move(format)),
      outbox_(options_.outboxFile, options_.outboxCapacity, tag_) {
    // Started in the body, once every member the loop uses has been constructed.
    writer_ = std::thread([this] { WriterLoop(); });
}

AnalyticsDelivery::~AnalyticsDelivery() {
    {
        // stop_ is atomic, yet it is set under the lock so that a thread between testing its
        // condition and going to sleep cannot miss the wake-up.
        std::lock_guard guard(lock_);
        stop_ = true;
    }
    writerWake_.notify_all();
    uploaderWake_.notify_all();
    // Both threads must end before the members they use are destroyed. The writer drains pending_
    // before it returns.
    if (writer_.joinable()) writer_.join();
    if (uploader_.joinable()) uploader_.join();
}

void AnalyticsDelivery::StartUploads(std::string apiKey) {
    if (options_.uploadUrl.empty()) return;
    if (apiKey.empty()) {
        engine::Log::Warning("[{}] no API key: events stay on the device", tag_);
        return;
    }
    if (!engine::IsSecureEndpoint(options_.uploadUrl)) {
        // The key travels in every request, so it never goes out in the clear.
        engine::Log::Error("[{}] upload endpoint is not https: events stay on the device", tag_);
        return;
    }
    std::lock_guard guard(lock_);
    // A second call changes nothing, so the running uploader can read apiKey_ without the lock: it
    // was set before that thread began.
    if (uploader_.joinable()) return;
    apiKey_ = std::move(apiKey);
    uploader_ = std::thread([this] { UploaderLoop(); });
}

void AnalyticsDelivery::Enqueue(RecordBuilder record) {
    {
        std::lock_guard guard(lock_);
        // Never more than a whole outbox waits in memory: the oldest go first, as in the outbox.
        if (pending_.size() >= options_.outboxCapacity && !pending_.empty()) {
            pending_.pop_front();
            ++droppedQueued_;
            // A dropped event counts as written too. Otherwise writtenCount_ would stay one short,
            // and a Flush with no later events would wait forever.
            ++writtenCount_;
        }
        pending_.push_back(std::move(record));
        ++enqueuedCount_;
    }
    writerWake_.notify_one();
}

void AnalyticsDelivery::Flush() {
    std::unique_lock guard(lock_);
    // The target is fixed at the call, so events enqueued during the wait do not prolong it.
    const std::uint64_t target = enqueuedCount_;
    flushed_.wait(guard, [&] { return writtenCount_ >= target; });
}

std::uint64_t AnalyticsDelivery::Dropped() const {
    std::lock_guard guard(lock_);
    return droppedQueued_ + outbox_.Dropped();
}

std::size_t AnalyticsDelivery::Queued() const {
    std::lock_guard guard(lock_);
    return static_cast<std::size_t>(enqueuedCount_ - writtenCount_);
}

void AnalyticsDelivery::WriterLoop() {
    std::unique_lock guard(lock_);
    for (;;) {
        writerWake_.wait(guard, [&] { return stop_ || !pending_.empty(); });
        // Stopping alone does not end the loop; it returns only once the queue is empty as well.
        if (pending_.empty() && stop_) return;
        std::deque<RecordBuilder> builders;
        // Taking the whole queue in one swap lets the builders and the disk write run without the
        // lock.
        builders.swap(pending_);
        const std::uint64_t queuedDrops = droppedQueued_;
        guard.unlock();
        std::vector<nlohmann::json> batch;
        batch.reserve(builders.size());
        for (auto& build : builders) {
            try {
                batch.push_back(build());
            } catch (const std::exception& e) {
                engine::Log::Error("[{}] an event could not be recorded: {}", tag_, e.what());
            }
        }
        // Counts builders, not records, so an event whose builder threw still moves writtenCount_
        // forward and cannot hang Flush.
        const std::size_t handled = builders.size();
        if (queuedDrops > reportedQueued_) {
            reportedQueued_ = queuedDrops;
            engine::Log::Warning(
                "[{}] the writer fell behind: dropped the oldest queued events, {} in this run", tag_,
                reportedQueued_);
        }
        // Frees the captured data here, while the lock is not held.
        builders.clear();
        outbox_.Append(batch);
        // The writer takes the lock between appending and notifying. The uploader checks the
        // outbox size under that same lock before it sleeps, so it cannot miss a new record.
        guard.lock();
        writtenCount_ += handled;
        flushed_.notify_all();
        uploaderWake_.notify_one();
    }
}

void AnalyticsDelivery::UploaderLoop() {
    // Batch size, failure count and next attempt time last for the uploader's whole run; a batch
    // size that was reduced is not raised again.
    std::size_t batchSize = std::max<std::size_t>(1, options_.batchSize);
    int failures = 0;
    auto next = std::chrono::steady_clock::now();
    std::unique_lock guard(lock_);
    while (!stop_) {
        if (outbox_.Size() == 0) {
            uploaderWake_.wait(guard);
            continue;
        }
        if (std::chrono::steady_clock::now() < next) {
            // New events also wake this wait, but the loop checks the time again, so they do not
            // cut the back-off short.
            uploaderWake_.wait_until(guard, next);
            continue;
        }
        guard.unlock();
        UploadOnce(batchSize, failures, next);
        guard.lock();
    }
}

void AnalyticsDelivery::UploadOnce(std::size_t& batchSize, int& failures,
                                   std::chrono::steady_clock::time_point& next) {
    // Records are only read here and leave the outbox once the service has answered for them, so a
    // failed request loses none.
    const auto batch = outbox_.Peek(batchSize);
    if (batch.empty()) return;
    engine::HttpRequest request{options_.uploadUrl, format_->Body(apiKey_, batch), format_->Headers(),
                                options_.requestTimeout};
    const engine::HttpResponse response = engine::HttpPost(request, stop_);
    if (stop_) return;  // abandoned: the records stay for the next run
    const auto ack = format_->Read(response, batch);
    std::set<std::string> done = ack.delivered;
    // Rejected records are removed as well, or they would come back in later batches and be
    // refused again.
    done.insert(ack.rejected.begin(), ack.rejected.end());
    outbox_.Remove(done);
    delivered_ += ack.delivered.size();
    rejected_ += ack.rejected.size();
    if (!ack.rejected.empty())
        engine::Log::Error("[{}] the service rejected {} events; dropped", tag_, ack.rejected.size());
    // Halves on each such answer, 100 to 50 to 25 to 12, and stops at 1.
    if (ack.smallerBatches && batchSize > 1) batchSize = std::max<std::size_t>(1, batchSize / 2);
    if (!ack.retryLater) {
        failures = 0;
        next = std::chrono::steady_clock::now();
        return;
    }
    ++failures;
    ++failedAttempts_;
    auto delay = options_.firstRetryDelay;
    // With the default options the waits are 2 s, 4 s, 8 s and so on, up to 256 s after the eighth
    // failure in a row; the ninth doubles to 512 s and is cut to 300 s. Doubling ends once the
    // maximum is reached, so a long run of failures cannot overflow the delay.
    for (int i = 1; i < failures && delay < options_.maxRetryDelay; ++i)
        delay *= 2;
    delay = std::min(delay, options_.maxRetryDelay);
    next = std::chrono::steady_clock::now() + delay;
    // Status and transport reason only: request and answer bodies may hold the key.
    engine::Log::Warning("[{}] upload of {} events failed ({}); retry in {} ms", tag_, batch.size(),
                         response.status ? "status " + std::to_string(response.status) : response.error,
                         delay.count());
}

}  // namespace vexmoor::brenlo::analytics
