#pragma once
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace vexmoor {

// A message panel that grows in, holds for a while of real time and shrinks away, then puts itself out.
class ConveyMessageAnimation : public engine::Component {
public:
    static constexpr float kGrowSeconds = 0.2f;
    static constexpr float kHoldSeconds = 2;  // real time
    static constexpr float kShrinkSeconds = 0.1f;

    void OnEnable() override;

private:
    engine::Routine Convey();
};

}  // namespace vexmoor
