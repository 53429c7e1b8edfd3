#pragma once
#include <memory>

#include "game/brenlo/analytics/IAnalyticsProvider.h"
#include "game/brenlo/analytics/clients/FlurryClient.h"

namespace vexmoor::brenlo::analytics {

class FlurryProvider : public IAnalyticsProvider {
public:
    struct CustomMethods {
        static constexpr const char* StartTimedEvent = "ste";
        static constexpr const char* EndTimedEvent = "ete";
    };
    static constexpr const char* kFlattenedKey = "PP";
    static constexpr const char* kEventNameKey = "eventName";

    // Starts a session with the Flurry key of the settings; its logging is on in --dev runs only.
    FlurryProvider();
    explicit FlurryProvider(DeliveryOptions options);

    std::string ProviderName() const override;
    void LogEvent(const std::string& eventName, const StringParameters& parameters) override;
    // "ste" and "ete" exactly (case-sensitive); other names do nothing.
    void LogCustom(const std::string& methodName, const ObjectParameters* parameters) override;
    void SetUserId(const std::string& userId) override;

    // key:value pairs joined by ';' in order: lnum:12;live:2;score:1500;:NA
    static std::string FlurryParamStrFromDict(const StringParameters& parameters);
    static StringParameters FlurryParamDictFromDict(const StringParameters& parameters);

    FlurryClient* client() { return client_.get(); }

private:
    std::unique_ptr<FlurryClient> client_;
};

}  // namespace vexmoor::brenlo::analytics
