#pragma once
#include "engine/core/Component.h"

namespace vexmoor {

// P in battle: opens the pause menu, and resumes from it. It goes through the pause button's own entry, so
// it does nothing where the button does nothing (the revive offer, the end screen, the checkpoint shop).
// The back key does the same through the back-key stack, where the pause and resume buttons are registered.
class PauseKey : public engine::Component {
public:
    void Update() override;
};

}  // namespace vexmoor
