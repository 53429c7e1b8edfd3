// The match's side of the power-ups: placing the one pick-up, its kind, the freeze and its release.
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "game/battlefield/MapGenerator.h"
#include "game/combat/PlayeMovement.h"
#include "game/enemies/EnemyAI.h"
#include "game/match/GameManager.h"
#include "game/powerups/PowerUP.h"

namespace vexmoor {

using engine::GameObject;

namespace {

constexpr int kDroppedKinds = 4;  // grenade, shield, timer, shovel: a drop is never a life

// Sets the flag the tank's animation reads; a tank without an animator is left as it is.
void SetMoving(GameObject& tank, bool moving) {
    if (auto* animator = tank.GetComponentInChildren<engine::Animator>(true))
        animator->SetBool("IsMoving", moving);
}

}  // namespace

// Shows the one pick-up on a cell and, in a co-op room, sends its position and kind to the other
// device. The kind is drawn here alone; RPC_ActivatePowerUp takes it as given, so both devices
// show the same one.
void GameManager::ActivatePowerUp(engine::Vector2Int cell) {
    GameObject* pickup = PowerupRef.get();
    if (!pickup) return;
    pickup->transform().SetPosition({static_cast<float>(cell.x), static_cast<float>(cell.y), 0});
    pickup->SetActive(true);
    // The draw must come before ShowPowerUp and the remote call, which both read PowerupID.
    GeneratePowerID();
    if (auto* p = pickup->GetComponent<PowerUP>()) p->ShowPowerUp(PowerupID);
    if (Networked() && coop().RPC_ActivatePowerUp)
        coop().RPC_ActivatePowerUp(pickup->transform().position(), PowerupID);
}

// The receiving half of ActivatePowerUp: it draws nothing and sends nothing on, so the call cannot
// bounce between the devices.
void GameManager::RPC_ActivatePowerUp(engine::Vector3 position, int kind) {
    PowerupID = kind;
    GameObject* pickup = PowerupRef.get();
    if (!pickup) return;
    pickup->transform().SetPosition(position);
    pickup->SetActive(true);
    if (auto* p = pickup->GetComponent<PowerUP>()) p->ShowPowerUp(kind);
}

void GameManager::GeneratePowerID() { PowerupID = engine::Random::Range(0, kDroppedKinds); }

// Only tells the other device. The effect on this one comes from the caller, which runs UsePowerUp
// itself; outside a room this does nothing.
void GameManager::CollectPowerUpBy(const std::string& playerName) {
    if (Networked() && coop().RPC_CollectPowerUpBy) coop().RPC_CollectPowerUpBy(playerName);
}

void GameManager::RPC_CollectPowerUpBy(const std::string& playerName) {
    if (GameObject* pickup = PowerupRef.get())
        if (auto* p = pickup->GetComponent<PowerUP>()) p->UsePowerUp(playerName);
}

void GameManager::DisablePowerUp() {
    GameObject* pickup = PowerupRef.get();
    if (!pickup) return;
    pickup->transform().SetPosition(kPowerupParking);
    pickup->SetActive(false);
}

// With true, the timer power-up: enemies stop, players stay free, and a thaw is scheduled. With
// false everyone stops, and nothing here schedules the release.
void GameManager::FreezeAllMovement(bool isPowerUp) {
    for (const auto& tank : ActiveTanks) {
        GameObject* t = tank.get();
        // The list can still hold tanks that are gone or on their way out.
        if (!t || t->isDestroying()) continue;
        SetMoving(*t, false);
        if (t->CompareTag(kPlayerTag)) {
            // Exploded doubles as the switch that holds a tank still, so a timer pick-up sets it
            // to false for players.
            if (auto* movement = t->GetComponent<PlayeMovement>()) movement->Exploded = !isPowerUp;
        } else if (auto* ai = t->GetComponent<EnemyAI>()) {
            ai->Exploded = true;
            ai->Freezing = true;
            ai->ToFreezeTank();
        }
    }
    if (!isPowerUp) return;
    // A second timer restarts the whole freeze.
    CancelInvoke(&GameManager::EnableAllMovement);
    Invoke(&GameManager::EnableAllMovement, static_cast<float>(FreezeDuration));
}

// Releases both players and enemies, whichever call froze them. It runs from the timer's Invoke
// and directly from Revive.
void GameManager::EnableAllMovement() {
    for (const auto& tank : ActiveTanks) {
        GameObject* t = tank.get();
        if (!t || t->isDestroying()) continue;
        SetMoving(*t, false);
        if (t->CompareTag(kPlayerTag)) {
            if (auto* movement = t->GetComponent<PlayeMovement>()) movement->Exploded = false;
        } else if (auto* ai = t->GetComponent<EnemyAI>()) {
            ai->Exploded = false;
            ai->Freezing = false;
            ai->ToUnfreezeTank();
        }
    }
    isTimerPowerActive = false;
}

void GameManager::ClearGrenadePower() { isGrenadePowerUP = false; }

void GameManager::CancelStageTimers() {
    // A shovel or a revive of the stage before must not rebuild this stage's ring; nor a timer thaw it.
    if (MapGenerator* map = MapGenerator::instance.get())
        map->CancelInvoke(&MapGenerator::SetBricksAroundEagle);
    // Two timers rebuild the ring: the shovel's runs on the map, the revive's on this manager, so
    // each is cancelled on its own object.
    CancelInvoke(&GameManager::SetBricksAroundEagle);
    CancelInvoke(&GameManager::EnableAllMovement);
    CancelInvoke(&GameManager::FreezeAllMovementTanks);
    CancelInvoke(&GameManager::ClearGrenadePower);
    isShovelPowerActive = false;
    isGrenadePowerUP = false;
}

}  // namespace vexmoor
