#pragma once
#include "engine/core/Component.h"

namespace vexmoor {

inline constexpr const char* kTutorialSceneName = "DummyLevel";

// A first-time player goes to the tutorial: the "first_time" notice, the level type "tutorial", the
// tutorial scene, and the mark that the menu has seen this player. True when the player was sent there.
bool RouteFirstTimePlayer();

// Sends a first-time player on from the menu as soon as the menu is created.
class FirstTimeRouter : public engine::Component {
public:
    void Awake() override { RouteFirstTimePlayer(); }
};

}  // namespace vexmoor
