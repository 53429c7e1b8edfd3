/*
 * Turns a raised "Spawning" flag into a tank after a fixed delay. Update polls the animator's
 * flag, shows the sparkle with it and schedules StartSpawning once per raise. StartSpawning lowers
 * the flag through SpawnNewTank, then either hands over to the SpawnEnemy hook or creates the
 * player's tank itself. animating_ records that a call is scheduled, so it has to change together
 * with the flag.
 */
#include "game/enemies/Spawner.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/anim/Tweens.h"
#include "engine/core/Objects.h"
#include "engine/core/Transform.h"
#include "game/combat/PlayeMovement.h"
#include "game/enemies/EnemyAI.h"
#include "game/match/GameManager.h"
#include "game/progress/PlayerProfile.h"

namespace vexmoor {

// Replaces whatever the list held. StartSpawning takes the front entry for a player, so SmallTank
// has to come first.
void Spawner::Start() {
    if (isPlayer)
        tanks = {SmallTank};
    else
        tanks = {SmallTank, FastTank, BigTank, ArmoredTank};
}

void Spawner::Update() {
    auto* animator = GetComponent<engine::Animator>();
    const bool spawning = animator && animator->GetBool(kSpawningFlag);
    if (engine::GameObject* sparkle = Sparkle.get(); sparkle && sparkle->activeSelf() != spawning)
        sparkle->SetActive(spawning);
    // animating_ keeps the call from being scheduled again on each frame the flag stays up. A flag
    // lowered before the 0.8 seconds are over cancels the tank.
    if (spawning && !animating_) {
        animating_ = true;
        Invoke(&Spawner::StartSpawning, kSpawnSeconds);
    } else if (!spawning && animating_) {
        animating_ = false;
        CancelInvoke(&Spawner::StartSpawning);
    }
}

void Spawner::StartSpawning() {
    // The flag goes down before anything is created; left up with animating_ cleared, it would
    // make the next Update schedule a second tank.
    SpawnNewTank();
    if (!isPlayer) {
        if (const auto& spawn = SpawnEnemy()) spawn(*this);
        // The new tank must count in the next spawn point's free-cell test.
        if (GameManager* match = GameManager::instance.get()) match->ActiveTanksInScene();
        return;
    }
    if (tanks.empty() || tanks.front().empty()) return;
    // The battlefield may still be shaking: the tank lands on the vertex nearest the point.
    const engine::Vector3 p = transform().position();
    // Rounds to whole cells: 4.9 becomes 5 and -3.1 becomes -3.
    const engine::Vector3 at{std::nearbyint(p.x), std::nearbyint(p.y), 0};
    engine::GameObject* created = PlayerProfile::isLiveMode && GameManager::coop().InstantiatePlayer
                                      ? GameManager::coop().InstantiatePlayer(at)
                                      : engine::Instantiate(tanks.front(), at, 0);
    if (!created) return;
    tank = created;
    auto* movement = created->GetComponent<PlayeMovement>();
    if (!movement) return;
    // The tank cannot be driven until the tween ends half a second later. The callback holds a Ref
    // because the tank may be destroyed before then.
    movement->SetEnabled(false);
    engine::Ref<PlayeMovement> ref(movement);
    engine::tween::MoveYTo(created->transform(), at.y, kDropSeconds).OnComplete([ref] {
        if (ref) ref->SetEnabled(true);
    });
    movement->EnableShield();
}

// Tests against ActiveTanks as last collected, so the list has to be refreshed when tanks come or
// go. A single shared cell is enough to block the point; without a match it counts as free.
// CanSpawn keeps the last answer.
bool Spawner::isSpawnPointLocationEmpty() {
    CanSpawn = true;
    const GameManager* match = GameManager::instance.get();
    if (!match) return CanSpawn;
    for (const engine::Vector2Int cell : SpawnPointLocation) {
        for (const auto& entry : match->ActiveTanks) {
            engine::GameObject* other = entry.get();
            if (!other || other->isDestroying()) continue;
            const bool counts = other->CompareTag(GameManager::kPlayerTag) || other->GetComponent<EnemyAI>();
            if (!counts) continue;
            const auto cells = Movement::Footprint(other->transform().position());
            if (std::find(cells.begin(), cells.end(), cell) != cells.end()) {
                CanSpawn = false;
                return false;
            }
        }
    }
    return CanSpawn;
}

void Spawner::SpawnNewTank() {
    // The animation is over, so the tank it would make is not made later either.
    CancelInvoke(&Spawner::StartSpawning);
    // Cleared so that raising the flag again, even before the next Update, starts a full new wait.
    animating_ = false;
    if (auto* animator = GetComponent<engine::Animator>()) animator->SetBool(kSpawningFlag, false);
}

}  // namespace vexmoor
