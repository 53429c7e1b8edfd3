#pragma once
#include <functional>
#include <string>

#include "engine/core/Component.h"

namespace vexmoor {

class Projectile;

// A tank's gun: owns one pooled shell (two after the first upgrade) and fires a free one along the tank's
// facing. A shell must end before it can be fired again; there is no other limit on the rate of fire.
class WeaponController : public engine::Component {
public:
    std::string projectile;  // the shell prefab
    engine::Ref<engine::GameObject> canonBall, canonBall2;
    engine::Ref<Projectile> canon, canon2;
    int Speed = 20;  // shell speed in cells per second

    // The tutorial's step counter and its "a shot was fired" notice; the tutorial fills them.
    [[nodiscard]] static std::function<int()>& TutorialStep();
    [[nodiscard]] static std::function<void()>& TutorialFired();
    static constexpr int kTutorialFireStep = 2;

    void Awake() override;
    void OnDestroy() override;

    void Fire();
    void Shoot(engine::GameObject& CanonBallToShoot);
    void SetProjectileSpeed(int SpeedValue);
    void SetDestroySteel(bool CanDestroySteel);
    // A second shell; an existing one is reused rather than left behind.
    void SecondCanonBall();

private:
    engine::GameObject* MakeShell();
};

}  // namespace vexmoor
