/*
 * Takes a tank from its first hit to its removal. TakeDamage subtracts one point per shell and, at
 * zero, shows the explosion, switches movement and collider off and schedules Death. Death then
 * follows one of several ways: the offline player, the partner's copy, this device's co-op tank
 * with or without lives left, or an enemy. The animation hook at the end leads into the same
 * Death.
 */
#include "game/combat/Health.h"

#include "engine/anim/Animator.h"
#include "engine/core/Objects.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/brenlo/MessageBroker.h"
#include "game/combat/CameraShake.h"
#include "game/combat/PlayeMovement.h"
#include "game/device/Vibration.h"
#include "game/enemies/EnemyAI.h"
#include "game/match/GameManager.h"
#include "game/match/MasterTracker.h"
#include "game/match/StateManager.h"
#include "game/progress/PlayerProfile.h"
#include "game/screens/SoundManager.h"

namespace vexmoor {

namespace {
constexpr const char* kArmoredTag = "Armored";
constexpr int kArmoredHealth = 4;
}  // namespace

void Health::Start() {
    Anim = gameObject().GetComponentInChildren<engine::Animator>(true);
    SetHealth();
}

// Clearing dying_ matters when a tank is used again, since TakeDamage ignores a tank that has it
// set. Children, collider and body constraints changed by the destruction are not restored here.
void Health::SetHealth() {
    CurrentHealth = ActualHealth;
    dying_ = false;
    if (Anim) {
        Anim->SetBool("IsDead", false);
        if (gameObject().CompareTag(kArmoredTag)) Anim->SetInteger("Health", kArmoredHealth);
    }
}

void Health::ShowChild(int index, bool show) {
    if (engine::Transform* child = transform().GetChild(index)) child->gameObject().SetActive(show);
}

void Health::TakeDamage(const std::string& killerName) {
    if (dying_) return;  // a tank already going down takes no more hits
    --CurrentHealth;
    const bool player = gameObject().CompareTag(Movement::kPlayerTag);
    auto* movement = GetComponent<PlayeMovement>();
    // Only the co-op tank this device controls changes lives and streak here; the partner's copy
    // does not.
    const bool ownCoopTank = player && PlayerProfile::isLiveMode && movement && movement->isMine;
    // The streak ends with any hit, even one the tank survives.
    if (ownCoopTank && GameManager::instance) GameManager::instance->LevelKillStreak = 0;
    // A co-op life is lost with the tank, not with each hit a sturdier tank survives.
    if (ownCoopTank && CurrentHealth <= 0) {
        // Lowered before the hook runs, so the hook and the match both get the new number.
        --movement->PlayerLives;
        if (const auto& damaged = onCoopPlayerDamaged()) damaged(*this);
        if (GameManager::instance) GameManager::instance->UpdatePlayerLives(movement->PlayerLives);
    }
    if (gameObject().CompareTag(kArmoredTag)) SoundManager::Cue(&SoundManager::BulletSteelHitSound);
    if (gameObject().CompareTag(kArmoredTag) && Anim) {
        // With 4 points to start from, the first three hits show 3, 2 and 1 and the fourth sets
        // "IsDead". More than 4 points left leaves the picture as it is.
        if (CurrentHealth == 0)
            Anim->SetBool("IsDead", true);
        else if (CurrentHealth >= 1 && CurrentHealth <= kArmoredHealth) {
            // The body's look shows the damage picture for the points left, blinking while marked.
            Anim->SetInteger("Health", CurrentHealth);
            const auto* ai = GetComponent<EnemyAI>();
            Anim->SetBool("IsPowerUp", ai && ai->isPowerUpTank);
        }
    }
    if (CurrentHealth > 0) return;

    // Set before the delay, so shells arriving while the explosion plays cannot schedule a second
    // Death or cost another life.
    dying_ = true;
    SoundManager::Cue(&SoundManager::TankDestroySound);
    if (CameraShake::instance) CameraShake::instance->shakeDuration = kDestroyShake;
    Vibration::Vibrate(Vibration::kDamage);
    ShowChild(kBodyChild, false);
    if (player) {
        ShowChild(kPlayerExplosionChild, true);
        Invoke(&Health::Death, kDeathDelay);
        if (movement) movement->SetEnabled(false);
        ShowChild(kPlayerHiddenChild, false);
    } else {
        ShowChild(kEnemyExplosionChild, true);
        Invoke(&Health::Death, kDeathDelay);
        if (auto* ai = GetComponent<Movement>()) ai->SetEnabled(false);
        // A name already stored, such as the one set by SetWhoUsedGrenade, wins over the
        // shooter's.
        if (!strKillerName) strKillerName = killerName;
    }
    // Frozen and without its box, the wreck stays in place and out of the way until Death removes
    // it.
    if (auto* body = GetComponent<engine::Rigidbody2D>())
        body->constraints = engine::RigidbodyConstraints2D::FreezeAll;
    if (auto* box = GetComponent<engine::BoxCollider2D>()) box->SetEnabled(false);
}

void Health::Death() {
    GameManager* match = GameManager::instance.get();
    const bool live = PlayerProfile::isLiveMode;
    // Without a match the level number comes from the tracker, so the messages below still carry
    // one.
    const std::string level = std::to_string(match ? match->CurrentLevel : MasterTracker::LevelNumber);
    // Offline the tank leaves the list here, found by its address, so the recount and the
    // occupancy tests no longer meet it.
    if (!live && match)
        std::erase_if(match->ActiveTanks, [&](const auto& t) { return t.get() == &gameObject(); });
    if (gameObject().CompareTag(Movement::kPlayerTag)) {
        brenlo::MessageBroker::Publish("//ingame/player_destroyed", "current_level", level);
        MasterTracker::PlayerTanklevel = 0;
        if (match) match->LevelKillStreak = 0;
        auto* movement = GetComponent<PlayeMovement>();
        if (!live) {
            if (movement) movement->Exploded = true;
            // The dying tank leaves the lists before the next one is counted in.
            engine::Destroy(gameObject());
            if (match) {
                match->isDead = true;
                match->ActiveTanksInScene();
                match->SpawnPlayer();
            }
            return;
        }
        if (movement && !movement->isMine) {
            // The partner's tank as this device saw it: only the effects. Its respawn or its end follows
            // the partner's own device (the state stream, "RPC_DestroyPlayer").
            movement->ReviveCopy();
            return;
        }
        if (movement) movement->Exploded = false;
        if (match) match->isDead = true;
        // TakeDamage has already taken the life, so zero here means the last one is gone. With
        // lives left the same object is respawned and must not be destroyed.
        if (movement && movement->PlayerLives > 0) {
            if (match) match->SpawnPlayer();
            movement->ReSpawnNetworkPlayer();
            return;
        }
        if (Anim) {
            Anim->SetBool("IsDead", false);
            Anim->SetBool("IsMoving", false);
        }
        // The call gets the object itself, so it has to come before Destroy.
        if (GameManager::coop().RPC_DestroyPlayer) GameManager::coop().RPC_DestroyPlayer(gameObject());
        engine::Destroy(gameObject());
        if (match) match->ActiveTanksInScene();
        // The room's total decides: while the partner still has a life, the stage goes on after
        // this player is out.
        if (match && GameManager::coop().RoomLivesTotal && GameManager::coop().RoomLivesTotal() < 1)
            match->LevelCompleted(false);
        return;
    }
    brenlo::MessageBroker::Publish("//ingame/enemy_destroyed", "current_level", level);
    // The booking reads this component, so it also has to run before the tank is destroyed.
    if (const auto& book = onEnemyDestroyed()) book(*this);
    const auto& tutorialKill = TutorialEnemyKilled();
    if (StateManager::level_type == LevelTypes::Tutorial && tutorialKill) tutorialKill();
    // The guard keeps the count from going below zero. In co-op the hook below is told instead.
    if (!live && MasterTracker::NumberOfActiveEnemyInScene > 0) --MasterTracker::NumberOfActiveEnemyInScene;
    if (live && GameManager::coop().EnemyDestroyed) GameManager::coop().EnemyDestroyed(*this);
    engine::Destroy(gameObject());
    if (match) match->ActiveTanksInScene();
}

void TankExplosion::Death() {
    // The hook sits on the tank or on a child of it, so Health is searched for upwards; without
    // one nothing happens.
    if (auto* health = gameObject().GetComponentInParent<Health>()) health->Death();
}

}  // namespace vexmoor
