#pragma once
#include <array>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Sprite.h"

namespace engine {
class Animator;
class Rigidbody2D;
class Tilemap;
}  // namespace engine

namespace vexmoor {

// A shell: flies straight until its first collision, then decides what it meant — damage, a broken wall,
// a spark on steel or the border, or two shells cancelling out.
class Projectile : public engine::Component {
public:
    static constexpr const char* kPlayerMissileTag = "PlayerMissile";
    static constexpr const char* kEnemyMissileTag = "EnemyMissile";
    static constexpr int kWaterLayer = 12, kPlayerMissileLayer = 15, kEnemyMissileLayer = 17;
    static constexpr float kHitSeconds = 0.2f;         // the spark's and the burst's length
    static constexpr float kIntoTileDistance = 0.01f;  // a contact point is moved this far into the tile
    static inline const std::array<engine::Vector2Int, 8> kEagleRing{
        {{-3, -14}, {0, -14}, {-3, -13}, {0, -13}, {-3, -12}, {-2, -12}, {-1, -12}, {0, -12}}};

    bool DestroySteel = false;
    engine::Ref<engine::GameObject> BrickLayer, SteelLayer, BoundaryLayer;
    engine::Ref<engine::Tilemap> tilemap;
    int Speed = 1;
    engine::Ref<engine::Rigidbody2D> rb2d;
    std::shared_ptr<const engine::Sprite> BulletSprite;
    // Played by the object's SpriteFlipbook over the hit's kHitSeconds: a spark, or a burst of brick.
    std::vector<std::shared_ptr<const engine::Sprite>> SparkFrames, BurstFrames;

    void Start() override;
    void OnEnable() override;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;
    void DisableProjectile();
    void DestroyProjectile();

private:
    void Set(const char* flag);
    void PlayHit(bool brick);
    void BreakTiles(const engine::Collision2D& collision);
    engine::Vector2 Velocity() const;
};

}  // namespace vexmoor
