/*
 * Flies a reusable shell and settles what its collision does. OnEnable launches it,
 * OnCollisionEnter2D stops it and applies damage or breaks tiles, and Set plays the hit and
 * schedules DisableProjectile. That last step makes the object inactive and restores its look,
 * ready for the weapon to enable it again.
 */
#include "game/combat/Projectile.h"

#include <string_view>

#include "engine/anim/Animator.h"
#include "engine/anim/SpriteFlipbook.h"
#include "engine/core/Objects.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Tilemap.h"
#include "game/battlefield/MapGenerator.h"
#include "game/combat/Health.h"
#include "game/combat/Movement.h"
#include "game/match/GameManager.h"
#include "game/screens/SoundManager.h"

namespace vexmoor {

using engine::GameObject;

namespace {

constexpr const char* kHitFlag = "hit";
constexpr const char* kBrickHitFlag = "BrickHit";

bool IsEnemyTag(const GameObject& o) {
    return o.CompareTag("Big") || o.CompareTag("Fast") || o.CompareTag("Small") || o.CompareTag("Armored");
}

}  // namespace

engine::Vector2 Projectile::Velocity() const {
    const engine::Vector2 up = transform().up();
    return {up.x * static_cast<float>(Speed), up.y * static_cast<float>(Speed)};
}

void Projectile::Start() {
    // Kept so that DisableProjectile can put the flying picture back after a hit.
    if (auto* r = GetComponent<engine::SpriteRenderer>()) BulletSprite = r->sprite();
    rb2d = GetComponent<engine::Rigidbody2D>();
    if (rb2d) rb2d->SetVelocity(Velocity());
    BrickLayer = engine::FindWithTag("Brick");
    SteelLayer = engine::FindWithTag("Steel");
    BoundaryLayer = engine::FindWithTag("Boundary");
    // Shells of both sides pass over water.
    engine::Physics2D::IgnoreLayerCollision(kEnemyMissileLayer, kWaterLayer);
    engine::Physics2D::IgnoreLayerCollision(kPlayerMissileLayer, kWaterLayer);
}

void Projectile::OnEnable() {
    // Each launch takes its velocity from the current rotation and Speed, so both must be set
    // before the object is activated. Until Start has found rb2d this is skipped, and Start sets
    // the velocity itself.
    if (rb2d) rb2d->SetVelocity(Velocity());
    if (auto* a = GetComponent<engine::Animator>()) a->SetBool(kHitFlag, false);
}

void Projectile::Set(const char* flag) {
    if (auto* a = GetComponent<engine::Animator>()) a->SetBool(flag, true);
    PlayHit(std::string_view(flag) == kBrickHitFlag);
    // The spark and the burst end by freeing the shell.
    CancelInvoke(&Projectile::DisableProjectile);
    Invoke(&Projectile::DisableProjectile, kHitSeconds);
}

void Projectile::OnCollisionEnter2D(const engine::Collision2D& collision) {
    // Holds the shell at the point of impact while the hit plays.
    if (rb2d) rb2d->SetVelocity({0, 0});
    GameObject& other = collision.gameObject();
    tilemap = other.GetComponent<engine::Tilemap>();

    bool named = false;
    if (other.CompareTag(Movement::kPlayerTag) || other.CompareTag(kPlayerMissileTag) || IsEnemyTag(other) ||
        other.CompareTag(kEnemyMissileTag)) {
        named = true;
        Set(kHitFlag);
        // The shield is checked before Health is touched; returning here is what keeps the damage
        // from being applied.
        if (auto* tank = other.GetComponent<Movement>(); tank && tank->ShieldIsUp()) {
            SoundManager::Cue(&SoundManager::BulletSteelHitSound);
            return;  // a clang, no harm
        }
    }
    if (auto* health = other.GetComponent<Health>()) {
        named = true;
        // The shell's name identifies the shooter: WeaponController::Shoot sets it to the player's
        // name when the weapon belongs to a player's tank.
        health->TakeDamage(gameObject().name());
        if (health->GetHealth() == 0)
            if (auto* a = other.GetComponentInChildren<engine::Animator>()) a->SetBool("IsMoving", false);
    }
    const bool brick = BrickLayer && &other == BrickLayer.get();
    const bool steel = SteelLayer && &other == SteelLayer.get();
    const bool boundary = BoundaryLayer && &other == BoundaryLayer.get();
    // Steel is broken like brick when DestroySteel is set; otherwise it falls through to the spark
    // below.
    if (brick || (DestroySteel && steel)) {
        Set(kBrickHitFlag);
        BreakTiles(collision);
        if (gameObject().CompareTag(kPlayerMissileTag)) SoundManager::Cue(&SoundManager::BulletWallHitSound);
    } else if (steel || boundary) {
        Set(kHitFlag);
        if (gameObject().CompareTag(kPlayerMissileTag)) SoundManager::Cue(&SoundManager::BulletSteelHitSound);
    } else if (!named) {
        // Anything the rules do not name (the Eagle among them) still ends the shell, so its weapon can
        // fire again.
        Set(kHitFlag);
    }
}

void Projectile::PlayHit(bool brick) {
    auto* book = GetComponent<engine::SpriteFlipbook>();
    const auto& frames = brick ? BurstFrames : SparkFrames;
    if (!book || frames.empty()) return;
    book->frames = frames;
    // Fits the whole sequence into the hit time: 4 frames over 0.2 s play at 20 per second.
    book->fps = static_cast<float>(frames.size()) / kHitSeconds;
    book->loop = false;
    book->SetEnabled(false);
    book->SetEnabled(true);  // from its first picture, also when a second hit follows the first
}

void Projectile::BreakTiles(const engine::Collision2D& collision) {
    engine::Tilemap* layer = tilemap.get();
    if (!layer) return;
    MapGenerator* map = MapGenerator::instance.get();
    // Several contacts may fall in one cell. The first clears the tile and the others are skipped,
    // so a cell is handled once per hit.
    for (const auto& contact : collision.contacts) {
        // A contact lies on the tile's edge, where rounding could choose the neighbouring cell, so
        // the point is moved against the normal. A contact at y 3 with normal (0, -1) becomes
        // 3.01, inside a tile whose lower edge is at 3.
        const engine::Vector2 inside{contact.point.x - contact.normal.x * kIntoTileDistance,
                                     contact.point.y - contact.normal.y * kIntoTileDistance};
        const engine::Vector2Int cell = layer->WorldToCell({inside.x, inside.y, 0});
        // Only a cell that really lost a tile becomes open ground for the hunters.
        if (!layer->HasTile(cell)) continue;
        layer->ClearTile(cell);
        if (map)
            if (WorldTile* node = map->GetNodeByTilemapValues(cell)) {
                // The map node has to change along with the tile, or path search would still see a
                // wall there.
                node->walkable = true;
                node->isBrick = false;
            }
        // Warns when a shell other than a player's opens one of the eight cells around the block
        // from (-2, -14) to (-1, -13); clearing (-3, -13) is one such case.
        if (!gameObject().CompareTag(kPlayerMissileTag) && GameManager::instance)
            for (auto ring : kEagleRing)
                if (ring == cell) GameManager::instance->EnableToastPopup(true, "UNDER ATTACK!");
    }
}

void Projectile::DisableProjectile() {
    if (auto* book = GetComponent<engine::SpriteFlipbook>()) book->SetEnabled(false);
    if (gameObject().activeSelf()) {
        // Being inactive is what marks the shell as ready in WeaponController::Fire.
        gameObject().SetActive(false);
        if (auto* r = GetComponent<engine::SpriteRenderer>()) {
            r->SetSprite(BulletSprite);
            r->color.a = 1;
        }
    }
    if (auto* a = GetComponent<engine::Animator>()) {
        a->SetBool(kBrickHitFlag, false);
        a->SetBool(kHitFlag, false);
    }
}

void Projectile::DestroyProjectile() { engine::Destroy(gameObject()); }

}  // namespace vexmoor
