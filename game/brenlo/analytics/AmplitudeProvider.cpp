/*
 * Sends analytics events to Amplitude through a client object that the provider owns. The
 * constructor creates and starts the client; LogEvent then sorts the parameters into two property
 * sets and hands both over, while LogCustom drives the session calls. Client calls run inside
 * Guarded, and the methods check for a client that was never created.
 */
#include "game/brenlo/analytics/AmplitudeProvider.h"

#include <algorithm>
#include <cctype>

#include "game/brenlo/analytics/AnalyticsManager.h"
#include "game/brenlo/analytics/ProviderTypes.h"
#include "game/match/GameConfig.h"

namespace vexmoor::brenlo::analytics {

AmplitudeProvider::AmplitudeProvider()
    : AmplitudeProvider(DefaultDeliveryOptions(ProviderTypes::Amplitude)) {}

AmplitudeProvider::AmplitudeProvider(DeliveryOptions options) {
    Guarded("Initialize", "", [&] {
        // client_ is set before Initialize runs, so an error there still leaves a client, while a
        // failed construction leaves it null.
        client_ = std::make_unique<AmplitudeClient>(std::move(options));
        client_->Initialize(GameConfig::AmplitudeApiKey());
    });
    IsInitialized(true);
}

std::string AmplitudeProvider::ProviderName() const { return ProviderTypes::Amplitude; }

void AmplitudeProvider::LogEvent(const std::string& eventName, const StringParameters& parameters) {
    Guarded("LogEvent", eventName, [&] {
        nlohmann::json eventProperties = nlohmann::json::object();
        nlohmann::json userProperties = nlohmann::json::object();
        const auto* event = AnalyticsManager::EVENTS().Find(eventName);
        if (event && !parameters.empty()) {
            // Every value here is text, so the object form of each is its string.
            for (const auto& [key, value] : parameters) {
                // For an event that declares only lnum, the parameters lnum and live become a user
                // property and an event property respectively.
                const bool declared = std::ranges::find(event->Parameters, key) != event->Parameters.end();
                (declared ? userProperties : eventProperties)[key] = value;
            }
        }
        PreLogEvent(eventName, parameters);
        if (!client_) throw std::logic_error("no client");
        // The user properties go first, so they are handed over before the event they belong to.
        client_->SetUserProperties(userProperties);
        client_->LogEvent(eventName, std::move(eventProperties));
        PostLogEvent(eventName, parameters);
    });
}

void AmplitudeProvider::LogCustom(const std::string& methodName, const ObjectParameters* /*parameters*/) {
    std::string method = methodName;
    // Lower case lets "StartSession" match "startsession"; the unsigned char keeps negative values
    // out of tolower, where they are undefined. Other method names do nothing.
    std::ranges::transform(method, method.begin(), [](unsigned char c) { return std::tolower(c); });
    if (!IsInitialized() || !client_) return;
    Guarded("LogCustom", method, [&] {
        if (method == CustomMethods::StartSession)
            client_->StartSession();
        else if (method == CustomMethods::EndSession)
            client_->EndSession();
    });
}

void AmplitudeProvider::SetUserId(const std::string& userId) {
    Guarded("SetUserId", "", [&] {
        if (client_) client_->SetUserId(userId);
    });
}

}  // namespace vexmoor::brenlo::analytics
