#pragma once
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

#include "game/brenlo/Dictionary.h"
#include "game/brenlo/analytics/clients/AnalyticsDelivery.h"

namespace vexmoor::brenlo::analytics {

// Our client of the Flurry service. Events go to the outbox as
//   {"event", "time", "session", "user", "insert_id", "params": {...}, "timed": "start" | "end"}
// ("timed" only for timed events) and are uploaded as {"api_key", "events": [those records]}. The
// service answers {"accepted": [insert ids]}; ids it leaves out stay in the outbox and are retried.
class FlurryClient {
public:
    using StringParameters = Dictionary<std::string>;

    explicit FlurryClient(DeliveryOptions options);

    // With logging on, names and counts of logged events go to the debug log (never keys or values).
    void StartSession(const std::string& apiKey, bool withLogging);
    void SetUserId(const std::string& userId);
    // Throws std::logic_error before StartSession.
    void LogEvent(const std::string& eventName, const StringParameters& parameters, bool timed = false);
    void EndTimedEvent(const std::string& eventName, const StringParameters& parameters);

    const std::string& sessionId() const { return session_; }
    AnalyticsDelivery& delivery() { return delivery_; }

private:
    void Record(const std::string& eventName, const StringParameters& parameters, const char* timed);

    AnalyticsDelivery delivery_;
    bool started_ = false, logging_ = false;
    std::string userId_, session_;
    std::uint64_t logged_ = 0;
};

class FlurryUploadFormat : public UploadFormat {
public:
    std::string Body(const std::string& apiKey, const std::vector<nlohmann::json>& batch) const override;
    Acknowledgement Read(const engine::HttpResponse& response,
                         const std::vector<nlohmann::json>& batch) const override;
};

}  // namespace vexmoor::brenlo::analytics
