#pragma once
#include <cstdint>
#include <span>

#include "engine/core/Routine.h"
#include "game/enemies/EnemyAI.h"

namespace vexmoor {

class PathGrid;

// An enemy tank that alternates phases of path-following towards its target (the player's tank, or the
// Eagle) with phases of random roaming, and chases the player without pause inside a radius. Each
// decision searches anew over the shared node grid and takes the path's first step.
class SmartAI : public EnemyAI {
public:
    static constexpr int kDefaultSmartSteps = 3;
    static constexpr int kDefaultSmartStepsDrop = 12;
    static constexpr int kDefaultFollowRadius = 4;
    static constexpr float kShieldSeconds = 2;  // real time, so a pause does not eat it

    bool SmartTankEnabled = false;                   // the tank has made a path-finding decision
    int min_distance_follow = kDefaultFollowRadius;  // chase radius in cells
    bool avoid_brick = true;                         // true: the next search lets paths cross brick
    int smart_steps_drop = kDefaultSmartStepsDrop;   // random decisions between smart phases
    int smart_steps = kDefaultSmartSteps;            // path-following decisions per smart phase
    int steps_drop_counter = 0, smart_steps_counter = 0;
    bool FollowEagle = true;  // outside the chase radius, head for the Eagle
    TargetDirection next_direction = TargetDirection::Null;
    bool AI_activated = true;
    bool chase_mode = false;

    void Start() override;
    void LateUpdate() override;

    void SwitchTarget(Target SelectedTarget);
    void MoveToTarget();
    // One search over the shared grid (see PathGrid); Null without a grid.
    TargetDirection FindPath(std::span<const engine::Vector2Int> startPos, engine::Vector2Int targetPos,
                             bool avoid_brick);

    void GruntTankBehavior() override { Decide(); }
    void SlyTankBehavior() override { Decide(); }
    void RunnerTankBehavior() override { Decide(); }
    void BrawlerTankBehavior() override { Decide(); }

    // The first entry of the match's player list, as hunters draw it.
    static engine::GameObject* FirstPlayer();

private:
    void Decide();
    engine::Routine ShieldRoutine();
};

}  // namespace vexmoor
