#include "game/brenlo/analytics/AmplitudeProvider.h"

#include <algorithm>
#include <cctype>

#include "game/brenlo/analytics/AnalyticsManager.h"
#include "game/brenlo/analytics/ProviderTypes.h"
#include "game/match/GameConfig.h"

namespace vexmoor::brenlo::analytics {

namespace {
nlohmann::json ToJson(const ParamValue& value) {
    return std::visit([](const auto& v) { return nlohmann::json(v); }, value);
}
}  // namespace

AmplitudeProvider::AmplitudeProvider()
    : AmplitudeProvider(DefaultDeliveryOptions(ProviderTypes::Amplitude)) {}

AmplitudeProvider::AmplitudeProvider(DeliveryOptions options) {
    Guarded("Initialize", "", [&] {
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
            const auto objects = ConvertToObjectDictionary(&parameters);
            for (const auto& [key, value] : *objects) {
                const bool declared = std::ranges::find(event->Parameters, key) != event->Parameters.end();
                (declared ? userProperties : eventProperties)[key] = ToJson(value);
            }
        }
        PreLogEvent(eventName, parameters);
        if (!client_) throw std::logic_error("no client");
        client_->SetUserProperties(userProperties);
        client_->LogEvent(eventName, eventProperties);
        PostLogEvent(eventName, parameters);
    });
}

void AmplitudeProvider::LogCustom(const std::string& methodName, const ObjectParameters* /*parameters*/) {
    std::string method = methodName;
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
