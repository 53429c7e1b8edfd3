/*
 * Builds the tanks and shells of the battle in code and registers each builder under a prefab
 * name. A tank is a root with a kinematic body, a collider and its logic components, plus children
 * for the picture, weapon and effects. Its weapon names the shell prefab it fires, so the shells
 * must be registered under those same names. SetUpBattleLayers completes the picture: without it a
 * shell would collide with the tank it leaves.
 */
#include "game/prefabs/TankPrefabs.h"

#include <memory>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/SpriteFlipbook.h"
#include "engine/core/Prefabs.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/combat/Health.h"
#include "game/combat/PlayeMovement.h"
#include "game/combat/PlayerTankLook.h"
#include "game/combat/Projectile.h"
#include "game/combat/WeaponController.h"
#include "game/enemies/EnemyKinds.h"
#include "game/enemies/EnemyTankLook.h"
#include "game/enemies/SmartAI.h"
#include "game/scenes/BattleSprites.h"

namespace vexmoor {

using engine::GameObject;

namespace {

// Two tanks standing side by side have centres 2 apart, which leaves a gap of 0.2 between their
// colliders.
constexpr float kTankColliderSize = 1.8f;  // a little under the 2 x 2 footprint: neighbours never touch
constexpr float kShellSize = 0.5f;         // a shell face spans the two cells either side of its line
// A shell of 0.5 starting here reaches 0.75 from the centre, still inside the collider's 0.9,
// which is why SetUpBattleLayers has to turn that contact off.
constexpr float kMuzzleOffset = 0.5f;      // the weapon sits this far ahead of the tank's centre
constexpr int kPlayerShellSpeed = 20;
constexpr int kPlayerHealth = 1;
constexpr int kEnemyShellSpeed = 15;
constexpr const char* kTankSortingLayer = "Tanks";

// Makes a controller that only declares parameters, the bools first and then the ints; no states
// or transitions are added here.
std::shared_ptr<const engine::AnimatorController> Flags(std::initializer_list<const char*> bools,
                                                        std::initializer_list<const char*> ints = {}) {
    auto c = std::make_shared<engine::AnimatorController>();
    for (const char* b : bools)
        c->AddBool(b);
    for (const char* i : ints)
        c->AddInt(i);
    return c;
}

// The shipped animations of a tank's effects (frames, pictures per second).
constexpr int kExplosionFrames = 5, kShieldFrames = 2, kHitFrames = 3;
constexpr float kExplosionFps = 12, kShieldFps = 10;

// Adds a child with a picture on the tank layer at order 1, over a body, which its builder puts
// back to 0. The active argument sets whether it shows from the start: effects begin hidden.
GameObject& Child(engine::Scene& scene, GameObject& parent, const char* name, const char* sprite,
                  bool active) {
    GameObject& child = scene.CreateGameObject(name, &parent.transform());
    auto& r = child.AddComponent<engine::SpriteRenderer>();
    r.SetSprite(BattleSprite(sprite));
    r.sortingLayerName = kTankSortingLayer;
    r.sortingOrder = 1;
    child.SetActive(active);
    return child;
}

GameObject& BuildPlayerTank(engine::Scene& scene, engine::Transform* parent) {
    // The controllers are static: built with the first tank and then shared by all later ones, so
    // they must hold nothing that belongs to a single tank.
    static const auto bodyFlags = Flags({"IsMoving", "IsDead"}, {"TankLevel"});
    static const auto shieldFlags = Flags({"isOn"});
    static const auto pointerFlags = Flags({"EnablePointer"});

    GameObject& tank = scene.CreateGameObject(kPlayerTankPrefab, parent);
    tank.SetTag(Movement::kPlayerTag);
    tank.SetLayer(kPlayerTankLayer);
    auto& body = tank.AddComponent<engine::Rigidbody2D>();
    // Kinematic with no gravity, so forces and collisions do not push the tank about; its own code
    // has to move it.
    body.bodyType = engine::BodyType::Kinematic;
    body.gravityScale = 0;
    tank.AddComponent<engine::BoxCollider2D>().size = {kTankColliderSize, kTankColliderSize};

    // Children by index: 0 body, 1 weapon, 2 shield, 3 pointer (hidden at destruction), 4 explosion.
    GameObject& sprite = Child(scene, tank, "TankBody", "tanks/player_0_0", true);
    sprite.GetComponent<engine::SpriteRenderer>()->sortingOrder = 0;
    sprite.AddComponent<engine::Animator>().controller = bodyFlags;
    sprite.AddComponent<PlayerTankLook>();

    // Made directly and not through Child, as a weapon has no picture. It still takes up index 1,
    // so the creation order must stay as it is.
    GameObject& weapon = scene.CreateGameObject("Weapon", &tank.transform());
    // The weapon carries its tank's tag, here and on the enemy side.
    weapon.SetTag(Movement::kPlayerTag);
    weapon.transform().SetLocalPosition({0, kMuzzleOffset, 0});
    auto& gun = weapon.AddComponent<WeaponController>();
    gun.projectile = kPlayerShellPrefab;
    gun.Speed = kPlayerShellSpeed;

    GameObject& shield = Child(scene, tank, "Shield", "fx/shield_0", false);
    shield.AddComponent<engine::Animator>().controller = shieldFlags;
    Animate(shield, "fx/shield", kShieldFrames, kShieldFps, true);
    GameObject& pointer = Child(scene, tank, "PlayerPointer", "ui/pointer", true);
    // 1.5 above the centre, which is half a unit beyond the edge of the 2 x 2 footprint.
    pointer.transform().SetLocalPosition({0, 1.5f, 0});
    pointer.AddComponent<engine::Animator>().controller = pointerFlags;
    Animate(Child(scene, tank, "Explosion", "fx/explosion_0", false), "fx/explosion", kExplosionFrames,
            kExplosionFps, false);

    // Added after the children, because it is handed references to the body picture, the shield
    // and the pointer.
    auto& movement = tank.AddComponent<PlayeMovement>();
    movement.TankBody = sprite.GetComponent<engine::SpriteRenderer>();
    movement.Shield = shield;
    movement.PlayerPointer = pointer;
    tank.AddComponent<Health>().ActualHealth = kPlayerHealth;
    return tank;
}

// An enemy tank of one kind. Children by index: 0 body, 1 weapon, 2 explosion, 3 shield.
GameObject& BuildEnemyTank(engine::Scene& scene, engine::Transform* parent, const EnemyKind& kind) {
    static const auto bodyFlags = Flags({"IsMoving", "IsDead", "IsPowerUp"}, {"Health"});
    static const auto shieldFlags = Flags({"isOn"});
    // The object's name is the kind's prefab name, the same key it is registered under.
    GameObject& tank = scene.CreateGameObject(std::string(kind.prefab), parent);
    tank.SetTag(std::string(kind.tag));
    tank.SetLayer(kEnemyTankLayer);
    auto& body = tank.AddComponent<engine::Rigidbody2D>();
    body.bodyType = engine::BodyType::Kinematic;
    body.gravityScale = 0;
    tank.AddComponent<engine::BoxCollider2D>().size = {kTankColliderSize, kTankColliderSize};

    // The picture's name comes from the kind's key: a key "abc" gives "tanks/abc_0". The string is
    // kept in a variable so that the raw pointer passed to Child stays valid during the call.
    const std::string sprite = "tanks/" + std::string(kind.progressionKey) + "_0";
    GameObject& bodySprite = Child(scene, tank, "TankBody", sprite.c_str(), true);
    bodySprite.GetComponent<engine::SpriteRenderer>()->sortingOrder = 0;
    bodySprite.AddComponent<engine::Animator>().controller = bodyFlags;

    GameObject& weapon = scene.CreateGameObject("Weapon", &tank.transform());
    weapon.SetTag(std::string(kind.tag));
    weapon.transform().SetLocalPosition({0, kMuzzleOffset, 0});
    auto& gun = weapon.AddComponent<WeaponController>();
    gun.projectile = kEnemyShellPrefab;
    gun.Speed = kEnemyShellSpeed;
    // The explosion comes before the shield here, the reverse of the player's tank, so child
    // indexes cannot be shared between the two.
    Animate(Child(scene, tank, "Explosion", "fx/explosion_0", false), "fx/explosion", kExplosionFrames,
            kExplosionFps, false);
    GameObject& shield = Child(scene, tank, "Shield", "fx/shield_0", false);
    shield.AddComponent<engine::Animator>().controller = shieldFlags;
    Animate(shield, "fx/shield", kShieldFrames, kShieldFps, true);
    bodySprite.AddComponent<EnemyTankLook>().kind = kind.type;

    auto& ai = tank.AddComponent<SmartAI>();
    // Target and health come from the kind's table entry; what differs between enemy kinds belongs
    // there and not in this builder.
    ai.PrimaryTarget = kind.primaryTarget;
    ai.Shield = shield;
    auto& health = tank.AddComponent<Health>();
    health.ActualHealth = kind.health;
    return tank;
}

// Both sides' shells are the same object apart from name, tag, layer and picture. The tag and
// layer must belong to the same side, since the layer decides which tanks the shell passes
// through.
GameObject& BuildShell(engine::Scene& scene, engine::Transform* parent, const char* name, const char* tag,
                       int layer, const char* sprite) {
    static const auto shellFlags = Flags({"hit", "BrickHit"});
    GameObject& shell = scene.CreateGameObject(name, parent);
    shell.SetTag(tag);
    shell.SetLayer(layer);
    auto& r = shell.AddComponent<engine::SpriteRenderer>();
    r.SetSprite(BattleSprite(sprite));
    r.sortingLayerName = kTankSortingLayer;
    // Above the tanks' bodies at 0 and their effects at 1 on the same sorting layer.
    r.sortingOrder = 2;
    auto& body = shell.AddComponent<engine::Rigidbody2D>();
    // Without this the shell would sink as it flies; frozen rotation keeps a glancing contact from
    // spinning it.
    body.gravityScale = 0;
    body.SetFreezeRotation(true);
    // Checks the path between physics steps, so a small fast shell does not jump over something
    // thin.
    body.collisionDetectionMode = engine::CollisionDetectionMode2D::Continuous;
    shell.AddComponent<engine::BoxCollider2D>().size = {kShellSize, kShellSize};
    shell.AddComponent<engine::Animator>().controller = shellFlags;
    shell.AddComponent<engine::SpriteFlipbook>().SetEnabled(false);  // the projectile plays its hits
    auto& projectile = shell.AddComponent<Projectile>();
    // Both hit animations are loaded up front, three frames each, and handed to the projectile.
    projectile.SparkFrames = BattleFrames("fx/spark", kHitFrames);
    projectile.BurstFrames = BattleFrames("fx/brick_burst", kHitFrames);
    return shell;
}

}  // namespace

void RegisterTankPrefabs(engine::PrefabRegistry& prefabs) {
    prefabs.Register(kPlayerTankPrefab, BuildPlayerTank);
    prefabs.Register(kPlayerShellPrefab, [](engine::Scene& s, engine::Transform* p) -> GameObject& {
        return BuildShell(s, p, kPlayerShellPrefab, Projectile::kPlayerMissileTag,
                          Projectile::kPlayerMissileLayer, "fx/shell_player");
    });
    prefabs.Register(kEnemyShellPrefab, [](engine::Scene& s, engine::Transform* p) -> GameObject& {
        return BuildShell(s, p, kEnemyShellPrefab, Projectile::kEnemyMissileTag,
                          Projectile::kEnemyMissileLayer, "fx/shell_enemy");
    });
    // One prefab per table entry, so a new enemy kind needs no code here. The lambda keeps a
    // reference to the entry itself, not to the loop variable, so it stays good after the loop as
    // long as the table lives.
    for (const EnemyKind& kind : kEnemyKinds)
        prefabs.Register(std::string(kind.prefab),
                         [&kind](engine::Scene& s, engine::Transform* p) -> GameObject& {
                             return BuildEnemyTank(s, p, kind);
                         });
}

// The ignore rules work on layers, not on single objects, so the builders must put each tank and
// shell on its proper layer.
void SetUpBattleLayers() {
    engine::LayerMask::SetLayerName(Projectile::kWaterLayer, "Water");
    engine::LayerMask::SetLayerName(kPlayerTankLayer, "PlayerTank");
    engine::LayerMask::SetLayerName(kEnemyTankLayer, "EnemyTank");
    engine::LayerMask::SetLayerName(Projectile::kPlayerMissileLayer, "PlayerMissile");
    engine::LayerMask::SetLayerName(Projectile::kEnemyMissileLayer, "EnemyMissile");
    // A shell leaves from inside its own tank, and a side never hurts its own.
    engine::Physics2D::IgnoreLayerCollision(Projectile::kPlayerMissileLayer, kPlayerTankLayer);
    // All enemy tanks share this layer, so an enemy shell flies through every one of them and not
    // just the one that fired it.
    engine::Physics2D::IgnoreLayerCollision(Projectile::kEnemyMissileLayer, kEnemyTankLayer);
}

}  // namespace vexmoor
