#pragma once
#include "engine/core/Component.h"

namespace vexmoor {

// The tutorial's gate: once it is open, the player's tank driving in leaves the tutorial.
class TutorialExit : public engine::Component {
public:
    void OnTriggerEnter2D(engine::Collider2D& other) override;
};

}  // namespace vexmoor
