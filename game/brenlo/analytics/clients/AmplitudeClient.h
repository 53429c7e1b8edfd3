#pragma once
#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>

#include "game/brenlo/analytics/clients/AnalyticsDelivery.h"

namespace vexmoor::brenlo::analytics {

// Our client of the Amplitude service. Events go to the outbox as
//   {"event", "time", "session", "user", "device", "insert_id", "event_properties", "user_properties"}
// and are uploaded in the service's HTTP v2 shape: {"api_key", "events": [{"event_type", "user_id",
// "device_id", "time", "session_id", "insert_id", "event_properties", "user_properties"}]}.
class AmplitudeClient {
public:
    static constexpr std::int64_t kNoSession = -1;  // the service's "outside a session"

    explicit AmplitudeClient(DeliveryOptions options);

    void Initialize(const std::string& apiKey);
    void SetUserId(const std::string& userId);
    // Kept and sent with the next event.
    void SetUserProperties(const nlohmann::json& properties);
    // Throws std::logic_error before Initialize.
    void LogEvent(const std::string& eventType, nlohmann::json eventProperties);
    void StartSession();
    void EndSession();

    std::int64_t sessionId() const { return session_; }
    AnalyticsDelivery& delivery() { return delivery_; }

private:
    AnalyticsDelivery delivery_;
    bool initialized_ = false;
    std::string userId_, deviceId_;
    std::int64_t session_ = kNoSession;
    nlohmann::json userProperties_ = nlohmann::json::object();
};

// The HTTP v2 request and answer: 200 takes the whole batch; a 400 that names invalid events drops those
// and retries the rest; 413 asks for smaller batches; anything else is retried later.
class AmplitudeUploadFormat : public UploadFormat {
public:
    std::string Body(const std::string& apiKey, const std::vector<nlohmann::json>& batch) const override;
    Acknowledgement Read(const engine::HttpResponse& response,
                         const std::vector<nlohmann::json>& batch) const override;
};

}  // namespace vexmoor::brenlo::analytics
