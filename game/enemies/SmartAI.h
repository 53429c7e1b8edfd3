#pragma once
#include "game/enemies/EnemyAI.h"

namespace vexmoor {

// An enemy tank that alternates path-following phases with random roaming.
class SmartAI : public EnemyAI {
public:
    static constexpr int kDefaultSmartSteps = 3;
    static constexpr int kDefaultSmartStepsDrop = 12;
    static constexpr int kDefaultFollowRadius = 4;

    int smart_steps = kDefaultSmartSteps;            // path-following decisions per smart phase
    int smart_steps_drop = kDefaultSmartStepsDrop;   // random decisions between smart phases
    int min_distance_follow = kDefaultFollowRadius;  // chase radius in cells
    bool isPowerUpTank = false;                      // drops the stage's power-up when destroyed
    bool SmartTankEnabled = true;
    bool FollowEagle = false;
};

}  // namespace vexmoor
