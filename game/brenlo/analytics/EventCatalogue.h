#pragma once
#include <string>
#include <vector>

namespace vexmoor::brenlo::analytics {

// One catalogued analytics event and the broker topic that triggers it.
struct CatalogueEntry {
    std::string name;
    std::string topic;
};

// Every event the router knows, in catalogue order. Free of engine and game code, so the content tool
// that writes the shipped analytics settings uses this very list.
const std::vector<CatalogueEntry>& EventCatalogue();

}  // namespace vexmoor::brenlo::analytics
