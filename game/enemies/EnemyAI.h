#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/combat/Movement.h"

namespace engine {
class Animator;
}

namespace vexmoor {

class WeaponController;

// An enemy tank's controller: roams one cell at a time in its current direction, picks a free one at
// random when blocked (or shoots its way down through a brick), fires on a random timer and stops for an
// aimed shot when the player's tank or the Eagle is right ahead. Every enemy tank is a SmartAI, which
// layers path-finding phases over this roaming.
class EnemyAI : public Movement {
public:
    // Whom an enemy tank goes for.
    enum class Target : std::int32_t { Player = 0, Eagle = 1, Random = 2, Both = 3 };

    static constexpr float kDefaultReloadingTime = 3.5f;
    static constexpr float kDefaultBulletWait = 0.6f;
    static constexpr float kFirstFireMin = 1;        // seconds: lower bound of the random fire interval
    static constexpr float kBrickFireShare = 0.25f;  // of ReloadingTime, for the shot at a brick
    static constexpr float kLeftAngle = 90, kRightAngle = 270, kUpAngle = 0, kDownAngle = 540;

    // Co-op: this device's side of the enemy's remote calls; the co-op layer fills them. Empty hooks mean a
    // single-player tank, which this device always owns.
    struct Coop {
        std::function<bool(const EnemyAI&)> IsMine;  // this device owns the tank's network view
        std::function<void(EnemyAI&, TargetDirection)> RPC_MoveToDirection;
        std::function<void(EnemyAI&)> RPC_AIFire;
        std::function<void(EnemyAI&)> RPC_IsPowerUpTank;
    };
    [[nodiscard]] static Coop& coop();
    // The tutorial's say over enemy fire: whether a shot is allowed now, and that it was fired (the
    // tutorial clears its permission and shows the controls); the tutorial fills them.
    struct Tutorial {
        std::function<bool()> can_enemy_fire;
        std::function<void()> EnemyFired;
    };
    [[nodiscard]] static Tutorial& tutorial();
    // Tests only: enemies take no decisions and stay where they spawned.
    static inline bool HoldStillForTests = false;

    float HorizontalValue = 0, VerticalValue = 0;
    engine::Ref<WeaponController> WeaponControllerRef;
    bool Exploded = false;
    engine::Ref<engine::Animator> Anim;
    float ReloadingTime = kDefaultReloadingTime;  // upper bound of the random fire interval, seconds
    bool isPowerUpTank = false;                   // drops the stage's power-up when destroyed
    std::string behaviour;
    engine::Ref<engine::GameObject> Shield;
    bool isShieldOn = false;
    bool firstMove = false;
    engine::Ref<engine::GameObject> CurrentTargetObject;
    Target PrimaryTarget = Target::Player;
    std::vector<int> path;  // nodes of the last path found, by index in the path grid
    bool Freezing = false;
    std::vector<TargetDirection> LastMovedDirections;
    float bullet_wait = kDefaultBulletWait;  // delay of the aimed shot, seconds
    // A tank that strayed off the field is removed without score; the mark is the tank's own, so another
    // tank's death in between cannot take it.
    bool OutofArena = false;

    void Start() override;
    void FixedUpdate() override;

    void ChooseBehaviour();
    virtual void SlyTankBehavior() { RandomDirection(); }
    virtual void RunnerTankBehavior() { RandomDirection(); }
    virtual void BrawlerTankBehavior() { RandomDirection(); }
    virtual void GruntTankBehavior() { RandomDirection(); }

    void RandomDirection();
    void MoveToDirection(TargetDirection SelectedDirection);
    void MoveByDestroyingBrickTile();
    void FireAtWill();
    void LookAtPlayer(TargetDirection PlayerDirection) override;
    void ShootRaw();
    void ToFreezeTank();
    void ToUnfreezeTank();
    std::array<engine::Vector2Int, 4> GetEnemyTankLocation() const;
    bool ShieldIsUp() const override { return isShieldOn; }

    // The receiving side of the co-op calls: the owner's direction and pose, and its shot.
    void MoveToDirectionByRPC(TargetDirection SelectedDirection, engine::Vector3 position, float rotationZ);
    void AIFireByRPC(engine::Vector3 position, float rotationZ);
    // Co-op "RPC_IsPowerUpTank": the partner's copy is the carrier.
    void RPC_IsPowerUpTank();

    // The direction the tank is set to go, from its axis values.
    TargetDirection CurrentDirection() const;

protected:
    bool IsMine() const { return !coop().IsMine || coop().IsMine(*this); }
    void DropShield();
    void SetAnimBool(const char* name, bool value);

    engine::Coroutine step_;
};

}  // namespace vexmoor
