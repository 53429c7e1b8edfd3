#pragma once
#include <string>
#include <vector>

namespace vexmoor::content {

struct AnalyticsEvent {
    std::string name;
    std::string topic;  // the broker topic that triggers it
};

// Every event the analytics router knows, in catalogue order.
const std::vector<AnalyticsEvent>& AnalyticsEvents();

}  // namespace vexmoor::content
