/*
 * Steers an enemy tank, one decision at a time, once it has come to rest. LateUpdate picks the
 * target by distance to the player, then spends the decision on a path step through MoveToTarget
 * or on a random direction. MoveToTarget asks the grid held by AIController for the first step of
 * a path and falls back to RandomDirection when there is none or the next cell is taken. The step
 * counters and AI_activated carry the current phase from one decision to the next.
 */
#include "game/enemies/SmartAI.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "game/enemies/AIController.h"
#include "game/enemies/PathGrid.h"
#include "game/match/GameManager.h"
#include "game/match/StateManager.h"

namespace vexmoor {

namespace {

// The cast drops the fraction toward zero, so 3.7 gives 3 and -3.7 gives -3.
engine::Vector2Int CellOf(const engine::GameObject& object) {
    const engine::Vector3 p = object.transform().position();
    return {static_cast<int>(p.x), static_cast<int>(p.y)};
}

}  // namespace

engine::GameObject* SmartAI::FirstPlayer() {
    GameManager* match = GameManager::instance.get();
    if (!match) return nullptr;
    const int n = static_cast<int>(match->PlayerRef.size());
    // With the two-entry list the draw always gives the first entry.
    const int i = engine::Random::Range(0, n - 1);
    engine::GameObject* player = match->PlayerRef[static_cast<std::size_t>(i)].get();
    // A tank already being destroyed counts as no player, so no caller takes it as a target.
    return player && !player->isDestroying() ? player : nullptr;
}

void SmartAI::Start() {
    EnemyAI::Start();
    SwitchTarget(PrimaryTarget);
    StartCoroutine(ShieldRoutine());
}

engine::Routine SmartAI::ShieldRoutine() {
    if (engine::GameObject* shield = Shield.get()) {
        shield->SetActive(true);
        if (auto* a = shield->GetComponent<engine::Animator>()) a->SetBool("isOn", true);
    }
    // The flag goes up even when the tank has no Shield object, so the protected time does not
    // depend on the picture.
    isShieldOn = true;
    co_await engine::WaitForSecondsRealtime{kShieldSeconds};
    isShieldOn = false;
    // The reference is resolved again after the wait, because the shield object may have been
    // destroyed in the meantime.
    if (engine::GameObject* shield = Shield.get()) shield->SetActive(false);
}

void SmartAI::SwitchTarget(Target SelectedTarget) {
    switch (SelectedTarget) {
        case Target::Player:
            CurrentTargetObject = FirstPlayer();
            break;
        case Target::Eagle:
        case Target::Both:
            CurrentTargetObject = GameManager::instance ? GameManager::instance->EagleObjRef.get() : nullptr;
            break;
        // Random leaves the current target as it was.
        case Target::Random:
            break;
    }
}

void SmartAI::Decide() {
    if (SmartTankEnabled)
        MoveToTarget();
    else
        RandomDirection();
}

void SmartAI::LateUpdate() {
    GameManager* match = GameManager::instance.get();
    // No decisions while the match is off (paused or ended) or the tank is going: nothing steps then, so a
    // decision each frame would only pile up remembered directions and remote calls.
    if (HoldStillForTests || isMoving || Freezing || Exploded || !match || !match->isGameOn) return;

    if (StateManager::level_type == LevelTypes::Tutorial) {
        RandomDirection();
        return;
    }
    const engine::Vector2Int cell = CellOf(gameObject());
    engine::GameObject* player = FirstPlayer();
    next_direction = TargetDirection::Null;
    if (player) {
        const engine::Vector2Int other = CellOf(*player);
        const float dx = static_cast<float>(cell.x - other.x), dy = static_cast<float>(cell.y - other.y);
        // Straight-line distance with a strict test: at radius 4 a player 3 and 2 cells away
        // (about 3.6) is chased, one exactly 4 cells away is not.
        if (std::sqrt(dx * dx + dy * dy) < static_cast<float>(min_distance_follow)) {
            chase_mode = true;
            CurrentTargetObject = player;
        } else {
            chase_mode = false;
            CurrentTargetObject = FollowEagle ? match->EagleObjRef.get() : nullptr;
        }
    } else if (FollowEagle) {
        chase_mode = false;
        CurrentTargetObject = match->EagleObjRef.get();
    }

    bool c = false;
    // AI_activated still holds the previous decision's result here. With the defaults and no
    // chase, three path decisions are followed by twelve random ones, then by one that moves
    // nothing and only rearms the phase. Chase decisions leave smart_steps_counter alone, so a
    // chase does not use up the phase.
    if (smart_steps_counter < smart_steps && AI_activated) {
        if (!chase_mode) ++smart_steps_counter;
        MoveToTarget();
        c = true;
    } else if (chase_mode) {
        MoveToTarget();
        c = true;
    } else {
        smart_steps_counter = 0;
    }
    AI_activated = c;
    if (steps_drop_counter >= smart_steps_drop || c || chase_mode) {
        steps_drop_counter = 0;
        AI_activated = true;
    } else {
        ++steps_drop_counter;
        AI_activated = false;
        RandomDirection();
    }
}

void SmartAI::MoveToTarget() {
    engine::GameObject* target = CurrentTargetObject.get();
    if (!target) {
        RandomDirection();
        // The player becomes the target only after this decision has gone random, so it serves a
        // later call that does not choose its own target.
        if (engine::GameObject* player = FirstPlayer()) CurrentTargetObject = player;
        return;
    }
    const auto startPos = GetEnemyTankLocation();
    const engine::Vector2Int targetPos = CellOf(*target);
    next_direction = FindPath(startPos, targetPos, avoid_brick);
    // No way with the current setting, so the search is repeated with brick passable. A success
    // instead clears avoid_brick, and the next decision looks for a route around the bricks first.
    if (next_direction == TargetDirection::Null) {
        avoid_brick = true;
        next_direction = FindPath(startPos, targetPos, true);
    } else {
        avoid_brick = false;
    }
    // The occupancy test runs first: it is what turns a path into the player's tank into an aimed shot.
    if (IsNextPositionEmpty(false, gameObject(), next_direction) && next_direction != TargetDirection::Null) {
        LastMovedDirections.push_back(next_direction);
        MoveToDirection(next_direction);
    } else {
        RandomDirection();
    }
    // From now on Decide follows paths too; until the first decision made with a target it roams.
    SmartTankEnabled = true;
}

// Null also stands for a missing director or grid, which MoveToTarget treats like an unreachable
// target.
TargetDirection SmartAI::FindPath(std::span<const engine::Vector2Int> startPos, engine::Vector2Int targetPos,
                                  bool throughBrick) {
    AIController* director = AIController::instance.get();
    PathGrid* grid = director ? director->Grid() : nullptr;
    if (!grid) return TargetDirection::Null;
    return grid->FindPath(startPos, targetPos, throughBrick, path);
}

}  // namespace vexmoor
