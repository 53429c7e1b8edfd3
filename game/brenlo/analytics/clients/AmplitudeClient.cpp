/*
 * Records Amplitude events and translates them to and from the service's HTTP format. LogEvent
 * captures the current user, device, session and pending user properties in a builder, which
 * AnalyticsDelivery runs later on its writer thread. AmplitudeUploadFormat then turns stored
 * records into a request body and reads the answer back into insert ids. Initialize has to come
 * before the first LogEvent.
 */
#include "game/brenlo/analytics/clients/AmplitudeClient.h"

#include <stdexcept>

#include "game/brenlo/analytics/clients/ClientIds.h"

namespace vexmoor::brenlo::analytics {

namespace {
constexpr long kOk = 200;
constexpr long kBadRequest = 400;
constexpr long kTooLarge = 413;
constexpr const char* kDeviceIdFile = "Amplitude.device";
}  // namespace

// The options are copied into delivery_, not moved, because the next initializer still needs
// outboxFile to place the device file beside the outbox.
AmplitudeClient::AmplitudeClient(DeliveryOptions options)
    : delivery_("Amplitude", options, std::make_unique<AmplitudeUploadFormat>()),
      deviceId_(PersistentDeviceId(options.outboxFile.parent_path() / kDeviceIdFile)) {}

void AmplitudeClient::Initialize(const std::string& apiKey) {
    initialized_ = true;
    StartSession();
    // Events are recorded even if this starts no uploader, for example when no endpoint is set.
    delivery_.StartUploads(apiKey);
}

void AmplitudeClient::SetUserId(const std::string& userId) { userId_ = userId; }

void AmplitudeClient::SetUserProperties(const nlohmann::json& properties) {
    if (!properties.is_object()) return;
    // Merges into what is already waiting: a key set twice before the next event keeps the later
    // value, and other keys stay.
    for (const auto& [key, value] : properties.items())
        userProperties_[key] = value;
}

void AmplitudeClient::LogEvent(const std::string& eventType, nlohmann::json eventProperties) {
    if (!initialized_) throw std::logic_error("Amplitude client used before Initialize");
    if (!eventProperties.is_object()) eventProperties = nlohmann::json::object();
    // Time, session and user are captured now, so a slow writer or a later SetUserId cannot alter
    // an event already logged. The insert id is made when the builder runs and is stored in the
    // record, so each upload attempt for that record carries the same id.
    delivery_.Enqueue([eventType, time = NowMillis(), session = session_, user = userId_, device = deviceId_,
                       properties = std::move(eventProperties), userProperties = std::move(userProperties_)] {
        return nlohmann::json{{"event", eventType},
                              {"time", time},
                              {"session", session},
                              {"user", user},
                              {"device", device},
                              {AnalyticsOutbox::kInsertId, NewRandomId()},
                              {"event_properties", properties},
                              {"user_properties", userProperties}};
    });
    // The move above left a JSON null; starting again from an empty object also keeps these
    // properties from going out with a second event.
    userProperties_ = nlohmann::json::object();
}

// The session id is its start time in milliseconds, so a restart replaces the old id.
void AmplitudeClient::StartSession() { session_ = NowMillis(); }
void AmplitudeClient::EndSession() { session_ = kNoSession; }

std::string AmplitudeUploadFormat::Body(const std::string& apiKey,
                                        const std::vector<nlohmann::json>& batch) const {
    nlohmann::json events = nlohmann::json::array();
    for (const auto& r : batch) {
        // Each field has a default, so a stored record that lacks one still yields a complete
        // event.
        nlohmann::json e = {{"event_type", r.value("event", "")},
                            {"device_id", r.value("device", "")},
                            {"time", r.value("time", std::int64_t{0})},
                            {"session_id", r.value("session", AmplitudeClient::kNoSession)},
                            {"insert_id", r.value(AnalyticsOutbox::kInsertId, "")},
                            {"event_properties", r.value("event_properties", nlohmann::json::object())}};
        // The user id and user properties are left out when empty, not sent as blank values.
        if (auto user = r.value("user", ""); !user.empty()) e["user_id"] = user;
        if (auto props = r.value("user_properties", nlohmann::json::object()); !props.empty())
            e["user_properties"] = props;
        events.push_back(std::move(e));
    }
    return nlohmann::json{{"api_key", apiKey}, {"events", std::move(events)}}.dump();
}

UploadFormat::Acknowledgement AmplitudeUploadFormat::Read(const engine::HttpResponse& response,
                                                          const std::vector<nlohmann::json>& batch) const {
    Acknowledgement ack;
    if (response.status == kOk) {
        for (const auto& r : batch)
            ack.delivered.insert(r.value(AnalyticsOutbox::kInsertId, ""));
        return ack;
    }
    // Every status but 200 is retried. 413 also asks for smaller batches, and only 400 goes on to
    // look for individual events to drop.
    ack.retryLater = true;
    if (response.status == kTooLarge) ack.smallerBatches = true;
    if (response.status != kBadRequest) return ack;
    // {"events_with_invalid_fields": {"field": [indices]}, "events_with_missing_fields": {...}}
    const auto answer = nlohmann::json::parse(response.body, nullptr, false);
    // A body that does not parse comes back as a discarded value, not an exception, so nothing is
    // rejected and the whole batch is retried.
    if (!answer.is_object()) return ack;
    for (const char* key : {"events_with_invalid_fields", "events_with_missing_fields"}) {
        if (!answer.contains(key) || !answer[key].is_object()) continue;
        for (const auto& [field, indices] : answer[key].items()) {
            if (!indices.is_array()) continue;
            // Indices are positions in the batch sent. With three records and {"time": [1]}, the
            // second record's id is rejected and the other two stay for the retry. Negative or
            // out-of-range indices are skipped, and an event named under several fields counts
            // once because the ids form a set.
            for (const auto& index : indices)
                if (index.is_number_unsigned() && index.get<std::size_t>() < batch.size())
                    ack.rejected.insert(
                        batch[index.get<std::size_t>()].value(AnalyticsOutbox::kInsertId, ""));
        }
    }
    return ack;
}

}  // namespace vexmoor::brenlo::analytics
