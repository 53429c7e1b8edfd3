#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "game/brenlo/Dictionary.h"
#include "game/brenlo/analytics/IAnalyticsProvider.h"

namespace vexmoor::brenlo::analytics {

// Turns the game's broker messages into analytics events and routes each one to the providers that
// "jsons/analytics" allows for it. It is the broker's only subscriber; the game never calls a provider.
class AnalyticsManager {
public:
    struct Event {
        std::string Name;
        std::vector<std::string> Parameters;  // declared parameter names
        std::vector<std::string> Providers;   // providers the event may go to
        std::string SubscribedMessage;        // the topic that triggers it
    };
    // The catalogue in its order, with a lookup by name.
    class EventTable {
    public:
        explicit EventTable(std::vector<Event> events);
        const std::vector<Event>& InOrder() const { return events_; }
        const Event* Find(std::string_view name) const;
        std::size_t size() const { return events_.size(); }

    private:
        std::vector<Event> events_;
        std::unordered_map<std::string, std::size_t> index_;
    };
    using ProviderMap = Dictionary<std::shared_ptr<IAnalyticsProvider>>;
    // Makes the provider of that name (tests stand in for the service clients through this).
    using ProviderFactory =
        std::function<std::shared_ptr<IAnalyticsProvider>(const std::string& providerName)>;

    static const EventTable& EVENTS();

    static void Init();
    static bool IsInitialized();
    static const ProviderMap& Providers();

    static void LogEvent(const std::string& eventName);
    static void LogEvent(const std::string& eventName, StringParameters parameters);
    // Never throws: an error of one provider is logged and the others still get the event.
    static void LogEvent(const Event& evnt, StringParameters& parameters);
    static std::string GetParameterValue(const std::string& parameterName);
    static void PopulateParameterValues(const Event& evnt, StringParameters& parameters);

    static void SetProviderFactory(ProviderFactory factory);  // empty: the real providers
    // Ends the run's analytics: providers write what they hold and stop, subscriptions go. The next use
    // starts again (app exit, tests).
    static void Shutdown();
};

}  // namespace vexmoor::brenlo::analytics
