/*
 * Turns logged events into JSON records and translates between batches of them and the service's
 * HTTP bodies. StartSession must come first, since it sets the session id and starts the uploads.
 * LogEvent and EndTimedEvent both go through Record, which queues a function that builds the
 * record. FlurryUploadFormat, handed to delivery_ at construction, writes the request and works
 * out from the answer which ids were delivered.
 */
#include "game/brenlo/analytics/clients/FlurryClient.h"

#include <stdexcept>

#include "engine/core/Log.h"
#include "game/brenlo/analytics/clients/ClientIds.h"

namespace vexmoor::brenlo::analytics {

FlurryClient::FlurryClient(DeliveryOptions options)
    : delivery_("Flurry", std::move(options), std::make_unique<FlurryUploadFormat>()) {}

void FlurryClient::StartSession(const std::string& apiKey, bool withLogging) {
    started_ = true;
    logging_ = withLogging;
    // The session id is the start time in milliseconds, so starting again gives later events a new
    // one.
    session_ = std::to_string(NowMillis());
    delivery_.StartUploads(apiKey);
    if (logging_) engine::Log::Debug("[Flurry] session started");
}

void FlurryClient::SetUserId(const std::string& userId) { userId_ = userId; }

void FlurryClient::LogEvent(const std::string& eventName, const StringParameters& parameters, bool timed) {
    Record(eventName, parameters, timed ? "start" : nullptr);
}

// Start and end are two separate records with the same event name; no duration is computed here.
void FlurryClient::EndTimedEvent(const std::string& eventName, const StringParameters& parameters) {
    Record(eventName, parameters, "end");
}

void FlurryClient::Record(const std::string& eventName, const StringParameters& parameters,
                          const char* timed) {
    if (!started_) throw std::logic_error("Flurry client used before StartSession");
    // Everything is captured by value because the function may outlive this call. Time, session
    // and user are therefore those of the moment of logging. The timed pointer can be copied as it
    // is, since callers pass string literals or null.
    delivery_.Enqueue([eventName, parameters, timed, time = NowMillis(), session = session_, user = userId_] {
        // Starting from an object makes an event without parameters carry {} instead of null.
        nlohmann::json params = nlohmann::json::object();
        for (const auto& [key, value] : parameters)
            params[key] = value;
        nlohmann::json record = {{"event", eventName},
                                 {"time", time},
                                 {"session", session},
                                 {"user", user},
                                 {AnalyticsOutbox::kInsertId, NewRandomId()},
                                 {"params", std::move(params)}};
        if (timed) record["timed"] = timed;
        return record;
    });
    ++logged_;
    if (logging_) engine::Log::Debug("[Flurry] {} logged ({} this session)", eventName, logged_);
}

std::string FlurryUploadFormat::Body(const std::string& apiKey,
                                     const std::vector<nlohmann::json>& batch) const {
    return nlohmann::json{{"api_key", apiKey}, {"events", batch}}.dump();
}

UploadFormat::Acknowledgement FlurryUploadFormat::Read(const engine::HttpResponse& response,
                                                       const std::vector<nlohmann::json>& batch) const {
    constexpr long kFirstSuccess = 200, kLastSuccess = 299;
    Acknowledgement ack;
    if (response.status < kFirstSuccess || response.status > kLastSuccess) {
        ack.retryLater = true;
        return ack;
    }
    // Answered ids are matched against this set, so an id that was not in the batch is never
    // reported as delivered.
    std::set<std::string> sent;
    for (const auto& r : batch)
        sent.insert(r.value(AnalyticsOutbox::kInsertId, ""));
    // An unparsable body becomes a discarded value, not an exception; nothing then counts as
    // delivered.
    const auto answer = nlohmann::json::parse(response.body, nullptr, false);
    if (answer.is_object() && answer.contains("accepted") && answer["accepted"].is_array())
        for (const auto& id : answer["accepted"])
            if (id.is_string() && sent.contains(id.get<std::string>()))
                ack.delivered.insert(id.get<std::string>());
    // For a batch a, b, c answered with ["a", "x"], delivered is {a} and 1 < 3 asks for a retry.
    ack.retryLater = ack.delivered.size() < sent.size();
    return ack;
}

}  // namespace vexmoor::brenlo::analytics
