#pragma once
#include <optional>
#include <string>

#include "game/brenlo/Dictionary.h"
#include "game/brenlo/MessageBroker.h"
#include "game/brenlo/analytics/clients/AnalyticsDelivery.h"

namespace vexmoor::brenlo::analytics {

using StringParameters = Dictionary<std::string>;
using ObjectParameters = brenlo::Parameters;

// A parameter value as text: a number 3 is "3", a flag "True" or "False".
std::string ToText(const ParamValue& value);

// Adapts one analytics service to the router. The router calls only LogEvent; a provider catches and logs
// whatever its client throws, so analytics never breaks the game code that published the message.
class IAnalyticsProvider {
public:
    virtual ~IAnalyticsProvider() = default;

    virtual std::string ToString() const;
    virtual std::string ProviderName() const = 0;
    virtual bool IsInitialized() const { return isInitialized_; }
    virtual void IsInitialized(bool value) { isInitialized_ = value; }
    virtual void InitializeSubscribers() {}
    virtual void PreLogEvent(const std::string& /*eventName*/, const StringParameters& /*parameters*/) {}
    virtual void PostLogEvent(const std::string& /*eventName*/, const StringParameters& /*parameters*/) {}
    virtual void LogEvent(const std::string& eventName, const StringParameters& parameters) = 0;
    virtual void LogCustom(const std::string& /*methodName*/, const ObjectParameters* /*parameters*/) {}
    virtual void SetUserId(const std::string& /*userId*/) {}

    static std::optional<StringParameters> ConvertToStringDictionary(const ObjectParameters* dictionary);
    static std::optional<ObjectParameters> ConvertToObjectDictionary(const StringParameters* dictionary);

    // The client's options for this provider: its outbox in the data folder and the endpoint of the
    // settings file (none: events stay on the device).
    static DeliveryOptions DefaultDeliveryOptions(const std::string& providerName);

protected:
    // Runs a client call, logging (never rethrowing) what it throws.
    template <typename F>
    void Guarded(const char* operation, const std::string& eventName, F&& call) noexcept {
        try {
            call();
        } catch (const std::exception& e) {
            LogFailure(operation, eventName, e.what());
        } catch (...) {
            LogFailure(operation, eventName, "unknown error");
        }
    }

private:
    void LogFailure(const char* operation, const std::string& eventName, const char* what) const noexcept;

    bool isInitialized_ = false;
};

}  // namespace vexmoor::brenlo::analytics
