#pragma once
#include "engine/core/Component.h"

namespace vexmoor {

// A marked place of the tutorial: the player's tank reaching it tells the tutorial and puts it out.
class Milestone : public engine::Component {
public:
    static constexpr const char* kTag = "Milestone";
    void OnTriggerEnter2D(engine::Collider2D& other) override;
};

}  // namespace vexmoor
