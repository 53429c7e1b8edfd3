/*
 * Turns a shell's touch on the base into a lost stage. The collision handler puts up the destroyed
 * state first, then plays the sounds, reports the loss to the match, fills the revive header and
 * sets off vibration and camera shake. SetDestroyed works both ways: passing false brings back the
 * standing picture and hides the blast.
 */
#include "game/combat/Eagle.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collision2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/combat/CameraShake.h"
#include "game/combat/Projectile.h"
#include "game/device/Vibration.h"
#include "game/match/GameManager.h"
#include "game/scenes/BattleSprites.h"
#include "game/screens/SoundManager.h"

namespace vexmoor {

void Eagle::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void Eagle::SetDestroyed(bool destroyed) {
    isDestroyed = destroyed;
    if (auto* a = GetComponent<engine::Animator>()) a->SetBool("isDestroyed", destroyed);
    if (auto* r = GetComponent<engine::SpriteRenderer>())
        r->SetSprite(BattleSprite(destroyed ? "base/eagle_destroyed" : "base/eagle"));
    if (engine::GameObject* blast = Blast.get()) blast->SetActive(destroyed);  // it hides itself when done
}

void Eagle::OnCollisionEnter2D(const engine::Collision2D& collision) {
    if (isDestroyed) return;  // a fallen base takes no second hit while the stage decides
    const engine::GameObject& other = collision.gameObject();
    // Shells of both sides count, so a player's own shot can lose the stage.
    if (!other.CompareTag(Projectile::kEnemyMissileTag) && !other.CompareTag(Projectile::kPlayerMissileTag))
        return;
    // The flag goes up before the match hears of the loss, so a further shell is already ignored
    // by then.
    SetDestroyed(true);
    SoundManager::Cue(&SoundManager::EagleDestroySound);
    SoundManager::Cue(&SoundManager::BulletWallHitSound);
    if (GameManager::instance) GameManager::instance->LevelCompleted(false);
    if (const auto& setHeader = SetReviewHeader()) setHeader("Base Destroyed");
    Vibration::Vibrate(Vibration::kEagleDestroyed);
    // This replaces the time left of a running shake and does not add to it.
    if (CameraShake::instance) CameraShake::instance->shakeDuration = kShake;
}

}  // namespace vexmoor
