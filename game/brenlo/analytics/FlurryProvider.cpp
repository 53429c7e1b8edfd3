/*
 * Forwards analytics events to a Flurry client, with all parameters flattened into one string
 * under a single key. Each client call runs inside the base class's Guarded, so an exception ends
 * in the log and not in the game. LogEvent handles plain events, while LogCustom starts and ends
 * timed ones.
 */
#include "game/brenlo/analytics/FlurryProvider.h"

#include "engine/core/Application.h"
#include "game/brenlo/analytics/ProviderTypes.h"
#include "game/match/GameConfig.h"

namespace vexmoor::brenlo::analytics {

// The name is passed as a constant because the virtual ProviderName cannot be used before the
// object is constructed.
FlurryProvider::FlurryProvider() : FlurryProvider(DefaultDeliveryOptions(ProviderTypes::Flurry)) {}

FlurryProvider::FlurryProvider(DeliveryOptions options) {
    // If the client's constructor throws, client_ stays null, which is why the later calls test it
    // first.
    Guarded("StartSession", "", [&] {
        client_ = std::make_unique<FlurryClient>(std::move(options));
        client_->StartSession(GameConfig::FlurryApiKey(), engine::Application::isDevelopmentBuild());
    });
    IsInitialized(true);
}

std::string FlurryProvider::ProviderName() const { return ProviderTypes::Flurry; }

std::string FlurryProvider::FlurryParamStrFromDict(const StringParameters& parameters) {
    std::string text;
    for (const auto& [key, value] : parameters) {
        text += key;
        text += ':';
        text += value;
        text += ';';
    }
    // Removes the separator left by the last pair: "lnum:12;live:2;" becomes "lnum:12;live:2". An
    // empty dictionary gives an empty string.
    while (!text.empty() && text.back() == ';')
        text.pop_back();
    return text;
}

StringParameters FlurryProvider::FlurryParamDictFromDict(const StringParameters& parameters) {
    StringParameters out;
    out.Set(kFlattenedKey, FlurryParamStrFromDict(parameters));
    return out;
}

void FlurryProvider::LogEvent(const std::string& eventName, const StringParameters& parameters) {
    Guarded("LogEvent", eventName, [&] {
        PreLogEvent(eventName, parameters);
        // Thrown inside Guarded on purpose: a missing client is logged with the event's name, and
        // PostLogEvent is skipped, as it is when the client itself throws.
        if (!client_) throw std::logic_error("no client");
        client_->LogEvent(eventName, FlurryParamDictFromDict(parameters));
        PostLogEvent(eventName, parameters);
    });
}

void FlurryProvider::LogCustom(const std::string& methodName, const ObjectParameters* parameters) {
    const bool start = methodName == CustomMethods::StartTimedEvent;
    // Unknown method names, null parameters and a missing "eventName" all return quietly, before
    // anything is logged.
    if ((!start && methodName != CustomMethods::EndTimedEvent) || !parameters) return;
    const auto* eventName = parameters->Get(kEventNameKey);
    if (!eventName) return;
    const std::string name = ToText(*eventName);
    Guarded("LogCustom", name, [&] {
        if (!client_) throw std::logic_error("no client");
        // The dereference relies on the null check above, since the conversion gives no value only
        // for a null dictionary. The "eventName" entry stays among the flattened parameters.
        const auto flattened = FlurryParamDictFromDict(*ConvertToStringDictionary(parameters));
        if (start)
            client_->LogEvent(name, flattened, true);
        else
            client_->EndTimedEvent(name, flattened);
    });
}

void FlurryProvider::SetUserId(const std::string& userId) {
    Guarded("SetUserId", "", [&] {
        if (client_) client_->SetUserId(userId);
    });
}

}  // namespace vexmoor::brenlo::analytics
