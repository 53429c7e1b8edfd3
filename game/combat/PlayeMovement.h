#pragma once
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "game/combat/Movement.h"

namespace engine {
class Animator;
class SpriteRenderer;
class VirtualButton;
class VirtualJoystick;
}  // namespace engine

namespace vexmoor {

class WeaponController;

// The player's tank: keyboard, on-screen joystick, direction buttons and the fire button become one-cell
// steps and shots; it keeps the spawn shield and the pointer that shows where the tank is.
class PlayeMovement : public Movement {
public:
    static constexpr float kJoystickDeadZone = 25;    // knob offset, the control's local units
    static constexpr float kPointerDelay = 1.5f;      // idle seconds before the pointer shows
    static constexpr float kPartnerJumpDistance = 2;  // a partner copy further off jumps
    static constexpr float kPartnerGlideRate = 5;     // per second
    static constexpr int kUpgradedShellSpeed = 25;
    static constexpr int kTopShellSpeed = 35;
    static constexpr int kTopShellLevel = 3;      // upgrade levels 1 to 3 improve the shells
    static constexpr int kUpgradeSpeedBonus = 2;  // the fourth raises the tank's speed

    static inline engine::Ref<PlayeMovement> instance;

    std::string playerName = "Offline";
    int PlayerLives = 3;
    engine::Ref<engine::SpriteRenderer> TankBody;
    engine::Ref<WeaponController> WeaponControllerRef;
    bool Exploded = false;
    engine::Ref<engine::Animator> Anim;
    bool isShieldOn = false;
    engine::Ref<engine::GameObject> Shield;
    engine::Ref<engine::GameObject> PlayerPointer;
    bool inGrass = false;
    engine::Vector3 v3SpawnPos{1, 1, 1};
    bool movement_check = false;
    int PlayerTanklevel = 0;
    std::vector<engine::Vector3> listSpawnPos{{-5, -13, 0}, {3, -13, 0}};
    engine::Vector3 correctPosition{};
    float correctRotation = 0;
    // This device drives the tank (always, outside co-op); the co-op layer clears it on a partner's copy.
    bool isMine = true;
    bool speedUpgraded = false;  // the fourth upgrade has been applied to this tank

    // The tutorial's step counter and its "the tank has moved" notice; the co-op layer's shot message
    // ("RPC_PlayerFire" with the tank's position and rotation). Each is filled by its own layer.
    [[nodiscard]] static std::function<int()>& TutorialStep();
    [[nodiscard]] static std::function<void()>& TutorialStep2();
    [[nodiscard]] static std::function<void(PlayeMovement&)>& SendPlayerFire();

    // The on-screen controls; found in the scene when not set.
    engine::Ref<engine::VirtualJoystick> joystick;
    engine::Ref<engine::VirtualButton> fireButton;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void OnDestroy() override;

    void EnableShield();
    void DisableShield();
    void LevelUP();
    // The co-op respawn of the same tank object at v3SpawnPos: it undoes every step of the destruction.
    void ReSpawnNetworkPlayer();
    // The partner's copy after this device saw it destroyed: whole again where it stands.
    void ReviveCopy();
    void EnablePointerAnimation();
    std::array<engine::Vector2Int, 4> GetPlayerLocation() const { return Footprint(transform().position()); }

    // The direction buttons: each records a direction that the physics step reads after the keyboard.
    void MoveRight();
    void MoveLeft();
    void MoveUp();
    void MoveDown();
    void StopMove();

    // The direction the last physics step decided (for tests and the snapshot); Null when none.
    TargetDirection lastDecision = TargetDirection::Null;

    bool ShieldIsUp() const override { return isShieldOn; }

protected:
    void SetInGrass(bool value) override;

private:
    void RestoreBody();
    void Press(TargetDirection direction);
    void HidePointer();
    void ShowPointer(bool show);
    TargetDirection KeyboardDirection() const;
    void SetAnimBool(const char* name, bool value);

    TargetDirection dpadDirection_ = TargetDirection::Null;
    float dpadAxis_ = 0;
};

}  // namespace vexmoor
