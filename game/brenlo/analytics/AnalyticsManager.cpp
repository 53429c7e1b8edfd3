/*
 * Connects broker topics to analytics providers. The first call of Providers() builds the provider
 * map from the active settings and subscribes one callback for each catalogue event that has a
 * topic. A message then runs through Deliver, which turns its parameters into text, and on to
 * LogEvent, which fills in missing parameters and asks the settings about each provider before
 * passing the event on. All of this shares one RouterState, which Shutdown clears except for the
 * factory.
 */
#include "game/brenlo/analytics/AnalyticsManager.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "game/brenlo/MessageBroker.h"
#include "game/brenlo/analytics/AmplitudeProvider.h"
#include "game/brenlo/analytics/AnalyticsSettingsManager.h"
#include "game/brenlo/analytics/EventCatalogue.h"
#include "game/brenlo/analytics/FlurryProvider.h"
#include "game/brenlo/analytics/ProviderTypes.h"
#include "game/brenlo/analytics/clients/AnalyticsDelivery.h"

namespace vexmoor::brenlo::analytics {

namespace {

constexpr const char* kNotAvailable = "NA";

// A null providers pointer means the map has not been built yet, while an empty map means it was
// built and no provider started. The subscriptions keep the callback handles, without which they
// could not be cancelled.
struct RouterState {
    std::unique_ptr<AnalyticsManager::ProviderMap> providers;
    std::vector<std::pair<std::string, Callback>> subscriptions;
    bool initialized = false;
    AnalyticsManager::ProviderFactory factory;
};

RouterState& State() {
    static RouterState state;
    return state;
}

std::shared_ptr<IAnalyticsProvider> MakeProvider(const std::string& name) {
    if (State().factory) return State().factory(name);
    if (name == ProviderTypes::Flurry) return std::make_shared<FlurryProvider>();
    if (name == ProviderTypes::Amplitude) return std::make_shared<AmplitudeProvider>();
    return nullptr;
}

// Works on a copy because LogEvent adds missing parameters to it and the publisher's map is const.
// Entries without a key are dropped; the others keep their order.
void Deliver(const std::string& eventName, const brenlo::Parameters* parameters) {
    StringParameters copy;
    if (parameters)
        for (const auto& [key, value] : *parameters)
            if (!key.empty()) copy.TryAdd(key, ToText(value));
    AnalyticsManager::LogEvent(eventName, std::move(copy));
}

void SubscribeEvents(RouterState& state) {
    for (const auto& event : AnalyticsManager::EVENTS().InOrder()) {
        if (event.SubscribedMessage.empty()) continue;
        // The name is captured by value, so the callback does not depend on the loop's event. The
        // same handle goes to the broker and into the state, because unsubscribing compares
        // handles.
        auto callback =
            MakeCallback([name = event.Name](const std::string&, const brenlo::Parameters* parameters) {
                Deliver(name, parameters);
            });
        MessageBroker::Subscribe(event.SubscribedMessage, callback);
        state.subscriptions.emplace_back(event.SubscribedMessage, std::move(callback));
    }
}

}  // namespace

AnalyticsManager::EventTable::EventTable(std::vector<Event> events) : events_(std::move(events)) {
    // The index holds positions, not pointers, so it stays valid when the table is moved. For a
    // repeated name emplace keeps the first position, and Find returns that event.
    for (std::size_t i = 0; i < events_.size(); ++i)
        index_.emplace(events_[i].Name, i);
}

const AnalyticsManager::Event* AnalyticsManager::EventTable::Find(std::string_view name) const {
    auto it = index_.find(std::string(name));
    return it == index_.end() ? nullptr : &events_[it->second];
}

const AnalyticsManager::EventTable& AnalyticsManager::EVENTS() {
    static const EventTable table = [] {
        std::vector<Event> events;
        for (const auto& [name, topic] : EventCatalogue()) {
            events.push_back(Event{name, {""}, {ProviderTypes::Flurry, ProviderTypes::Amplitude}, topic});
        }
        return EventTable(std::move(events));
    }();
    return table;
}

const AnalyticsManager::ProviderMap& AnalyticsManager::Providers() {
    auto& state = State();
    if (state.providers) return *state.providers;
    // Stored before it is filled, so a nested call returns this map as it stands instead of
    // starting a second build.
    state.providers = std::make_unique<ProviderMap>();
    if (auto items = AnalyticsSettingsManager::Instance()->Items())
        for (const auto& setting : *items) {
            if (!setting->IsActive()) continue;
            const std::string name = setting->ProviderType();
            if (name != ProviderTypes::Flurry && name != ProviderTypes::Amplitude) continue;
            // Only a provider that did start counts as a duplicate. If the first active setting
            // failed to start, a later active one of the same name gets its turn.
            if (state.providers->contains(name)) {
                engine::Log::Error("[AnalyticsManager] {}.json: a second active setting of {} is ignored",
                                   AnalyticsSettingsJSONFields::JSONFileName, name);
                continue;
            }
            try {
                if (auto provider = MakeProvider(name)) state.providers->TryAdd(name, std::move(provider));
            } catch (const std::exception& e) {
                engine::Log::Error("[AnalyticsManager] {} could not start: {}", name, e.what());
            }
        }
    // Runs even when no provider started; events then arrive and find nobody to go to.
    SubscribeEvents(state);
    return *state.providers;
}

void AnalyticsManager::Init() {
    auto& state = State();
    if (state.initialized) return;
    const auto& providers = Providers();
    // The empty map stays stored, so calling Init() again changes nothing until Shutdown() has
    // dropped it.
    if (providers.empty()) return;
    engine::Log::Debug("[AnalyticsManager] Providers Initialized : {}", providers.size());
    state.initialized = true;
}

bool AnalyticsManager::IsInitialized() { return State().initialized; }

void AnalyticsManager::LogEvent(const std::string& eventName) { LogEvent(eventName, StringParameters{}); }

void AnalyticsManager::LogEvent(const std::string& eventName, StringParameters parameters) {
    if (const Event* event = EVENTS().Find(eventName)) LogEvent(*event, parameters);
}

void AnalyticsManager::LogEvent(const Event& evnt, StringParameters& parameters) {
    try {
        // Done once before the loop, so the providers all receive the same completed parameters.
        PopulateParameterValues(evnt, parameters);
        const auto& providers = Providers();
        for (const auto& name : evnt.Providers) {
            // Being in the map is not enough: the settings are asked again for each event, first
            // whether the provider is active, then whether the event is excluded, then whether the
            // player's group includes it.
            const auto* provider = providers.Get(name);
            if (!provider || !AnalyticsSettingsManager::IsProviderActive(name) ||
                AnalyticsSettingsManager::IsEventExcluded(name, evnt.Name) ||
                !AnalyticsSettingsManager::IsEventIncluded(name, evnt.Name))
                continue;
            try {
                (*provider)->LogEvent(evnt.Name, parameters);
            } catch (const std::exception& e) {
                engine::Log::Error("[AnalyticsManager] {} failed on {}: {}", name, evnt.Name, e.what());
            } catch (...) {
                engine::Log::Error("[AnalyticsManager] {} failed on {}", name, evnt.Name);
            }
        }
    } catch (const std::exception& e) {
        engine::Log::Error("[AnalyticsManager] {} was not logged: {}", evnt.Name, e.what());
    }
}

std::string AnalyticsManager::GetParameterValue(const std::string& /*parameterName*/) {
    return kNotAvailable;
}

// Values already given win, and missing ones go to the end: an event declaring lnum and live,
// called with lnum:12, ends up with lnum:12 and live:NA.
void AnalyticsManager::PopulateParameterValues(const Event& evnt, StringParameters& parameters) {
    for (const auto& name : evnt.Parameters)
        if (!parameters.contains(name)) parameters.TryAdd(name, GetParameterValue(name));
}

// Has no effect on providers already built, so it must be set before the first use or after
// Shutdown().
void AnalyticsManager::SetProviderFactory(ProviderFactory factory) { State().factory = std::move(factory); }

void AnalyticsManager::Shutdown() {
    auto& state = State();
    // Subscriptions go before the providers, since a message arriving after the map is dropped
    // would make LogEvent build it again.
    for (const auto& [topic, callback] : state.subscriptions)
        MessageBroker::UnSubscribe(topic, callback);
    state.subscriptions.clear();
    state.providers.reset();
    state.initialized = false;
}

}  // namespace vexmoor::brenlo::analytics
