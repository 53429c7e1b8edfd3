#include "content/tools/AnalyticsCatalogue.h"

#include "game/brenlo/analytics/EventCatalogue.h"

namespace vexmoor::content {

// The router's own catalogue, so the shipped settings can never name an event the game does not know.
const std::vector<AnalyticsEvent>& AnalyticsEvents() {
    static const std::vector<AnalyticsEvent> events = [] {
        std::vector<AnalyticsEvent> out;
        for (const auto& entry : brenlo::analytics::EventCatalogue())
            out.push_back({entry.name, entry.topic});
        return out;
    }();
    return events;
}

}  // namespace vexmoor::content
