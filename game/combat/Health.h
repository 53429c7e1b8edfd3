#pragma once
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Component.h"

namespace engine {
class Animator;
}

namespace vexmoor {

// A tank's hit points: one per shell; at zero the destruction runs and Death books what a lost tank means.
class Health : public engine::Component {
public:
    static constexpr float kDeathDelay = 0.5f;
    static constexpr float kDestroyShake = 0.2f;
    // Children of a tank by index, used by the destruction.
    static constexpr int kBodyChild = 0, kEnemyExplosionChild = 2, kPlayerHiddenChild = 3,
                         kPlayerExplosionChild = 4;

    int ActualHealth = 1;
    int CurrentHealth = 1;
    engine::Ref<engine::Animator> Anim;
    std::optional<std::string> strKillerName;
    // Set by the grenade on each tank it dooms: that tank's Death books no score.
    bool KilledByGrenade = false;
    static constexpr float kGrenadeDeathDelay = 3;

    // Kill booking of an enemy tank (leaving the director's list, kill counts, coins, points, streak,
    // stars, the power-up drop); the enemy director fills it. Called from Death before the tank goes.
    [[nodiscard]] static std::function<void(Health&)>& onEnemyDestroyed();
    // The tutorial hears of each destroyed enemy (it counts kills and sends its next tank); it fills this.
    [[nodiscard]] static std::function<void()>& TutorialEnemyKilled();
    // Co-op: this device's player lost a life (lives written into the room).
    [[nodiscard]] static std::function<void(Health&)>& onCoopPlayerDamaged();

    void Start() override;
    void SetHealth();
    int GetActualHealth() const { return ActualHealth; }
    int GetHealth() const { return CurrentHealth; }
    void SetWhoUsedGrenade(const std::string& playerNameWhoCapturePower) {
        strKillerName = playerNameWhoCapturePower;
    }
    void TakeDamage(const std::string& killerName);
    void Death();

private:
    void ShowChild(int index, bool show);
    bool dying_ = false;
};

// The hook the destruction animations call to finish a tank.
class TankExplosion : public engine::Component {
public:
    void Death();
};

}  // namespace vexmoor
