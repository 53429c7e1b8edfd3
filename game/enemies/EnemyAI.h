#pragma once
#include "game/combat/Movement.h"

namespace vexmoor {

// Whom an enemy tank goes for.
enum class Target { Player, Eagle, Both };

// An enemy tank's controller. The director sets its stats at spawn from the current level's band; the
// roaming and firing build on these fields.
class EnemyAI : public Movement {
public:
    static constexpr float kDefaultReloadingTime = 3.5f;
    static constexpr float kDefaultBulletWait = 0.6f;

    float ReloadingTime = kDefaultReloadingTime;  // upper bound of the random fire interval, seconds
    float bullet_wait = kDefaultBulletWait;       // delay of the aimed shot, seconds
    Target target = Target::Player;
    // A tank that strayed off the field is removed without score; the mark is the tank's own.
    bool OutofArena = false;
    bool Exploded = false;  // takes no decisions: destroyed, frozen by the match, or removed
    bool Freezing = false;  // no moves, no timers

    // Stops the tank where it stands (its timers and a step under way), and lets it go again.
    virtual void ToFreezeTank() {
        CancelInvoke();
        StopAllCoroutines();
        Freezing = true;
    }
    virtual void ToUnfreezeTank() {
        Freezing = false;
        isMoving = false;
    }
};

}  // namespace vexmoor
