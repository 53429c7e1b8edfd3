#pragma once
#include <memory>

#include "game/brenlo/analytics/IAnalyticsProvider.h"
#include "game/brenlo/analytics/clients/AmplitudeClient.h"

namespace vexmoor::brenlo::analytics {

class AmplitudeProvider : public IAnalyticsProvider {
public:
    struct CustomMethods {
        static constexpr const char* StartSession = "startsession";
        static constexpr const char* EndSession = "endsession";
    };

    // Starts the client with the Amplitude key of the settings and its outbox in the data folder.
    AmplitudeProvider();
    explicit AmplitudeProvider(DeliveryOptions options);

    std::string ProviderName() const override;
    // Parameters whose key the event declares become user properties, the others event properties; a
    // name outside the catalogue is sent without parameters.
    void LogEvent(const std::string& eventName, const StringParameters& parameters) override;
    void LogCustom(const std::string& methodName, const ObjectParameters* parameters) override;
    void SetUserId(const std::string& userId) override;

    AmplitudeClient* client() { return client_.get(); }

private:
    std::unique_ptr<AmplitudeClient> client_;
};

}  // namespace vexmoor::brenlo::analytics
