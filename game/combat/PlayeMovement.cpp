/*
 * Turns player input into steps and shots, and makes a destroyed tank whole again. FixedUpdate
 * picks one direction, from the keyboard first, then the buttons, then the joystick, and starts
 * the Move coroutine; Update handles the engine sound, the pointer and firing. The two share
 * isMoving, which holds back a new step while one is running. On a partner's copy FixedUpdate
 * follows correctPosition and correctRotation instead of input. Awake has to find the weapon
 * before Start runs, because LevelUP gives up without one.
 */
#include "game/combat/PlayeMovement.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Objects.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/VirtualButton.h"
#include "engine/ui/VirtualJoystick.h"
#include "game/combat/Health.h"
#include "game/combat/WeaponController.h"
#include "game/device/Vibration.h"
#include "game/match/GameManager.h"
#include "game/match/MasterTracker.h"
#include "game/match/StateManager.h"
#include "game/progress/PlayerProfile.h"
#include "game/screens/SoundManager.h"

namespace vexmoor {

using engine::Input;
using engine::KeyCode;

namespace {

float Sign(float v) { return v > 0 ? 1.0f : v < 0 ? -1.0f : 0.0f; }

// Gives the sign of a step along its axis. Null would also come out as -1, so callers pass a real
// direction and StopMove zeroes the axis itself.
float AxisOf(TargetDirection d) {
    return d == TargetDirection::Right || d == TargetDirection::Up ? 1.0f : -1.0f;
}

}  // namespace

void PlayeMovement::Awake() {
    instance = this;
    PlayerTanklevel = 0;
    WeaponControllerRef = gameObject().GetComponentInChildren<WeaponController>(true);
}

void PlayeMovement::OnDestroy() {
    // A newer tank may have taken over the shared reference in its Awake; clearing it without this
    // test would lose that tank.
    if (instance == this) instance = nullptr;
}

void PlayeMovement::Start() {
    Anim = gameObject().GetComponentInChildren<engine::Animator>(true);
    Exploded = false;
    if (!joystick) joystick = engine::FindObjectOfType<engine::VirtualJoystick>(true);
    if (!fireButton) fireButton = engine::FindObjectOfType<engine::VirtualButton>(true);
    if (!PlayerProfile::isLiveMode && GameManager::instance) GameManager::instance->ActiveTanksInScene();
    // The level in MasterTracker can already be above zero when this object starts, so the
    // upgrades are applied again here. Anim is looked up earlier in this method because LevelUP
    // writes to it.
    if (MasterTracker::PlayerTanklevel > 0) {
        LevelUP();
        if (Anim) Anim->SetInteger("TankLevel", MasterTracker::PlayerTanklevel);
    }
}

TargetDirection PlayeMovement::KeyboardDirection() const {
    // Opposite keys cancel out: Right and A held together give 0, and the vertical keys then
    // decide.
    const float horizontal = (Input::GetKey(KeyCode::Right) || Input::GetKey(KeyCode::D) ? 1.0f : 0.0f) -
                             (Input::GetKey(KeyCode::Left) || Input::GetKey(KeyCode::A) ? 1.0f : 0.0f);
    const float vertical = (Input::GetKey(KeyCode::Up) || Input::GetKey(KeyCode::W) ? 1.0f : 0.0f) -
                           (Input::GetKey(KeyCode::Down) || Input::GetKey(KeyCode::S) ? 1.0f : 0.0f);
    if (horizontal == 0 && vertical == 0) return TargetDirection::Null;
    // Horizontal wins when both axes are pressed, so D with W gives Right; the tank never gets a
    // diagonal.
    if (horizontal > 0) return TargetDirection::Right;
    if (horizontal < 0) return TargetDirection::Left;
    if (vertical > 0) return TargetDirection::Up;
    return TargetDirection::Down;
}

void PlayeMovement::FixedUpdate() {
    lastDecision = TargetDirection::Null;
    if (PlayerProfile::isLiveMode && !isMine) {
        engine::Vector3 p = transform().position();
        // A gap of more than 2 on either axis is jumped at once; a smaller one is closed
        // gradually.
        if (std::abs(p.x - correctPosition.x) > kPartnerJumpDistance ||
            std::abs(p.y - correctPosition.y) > kPartnerJumpDistance) {
            transform().SetPosition(correctPosition);
        } else {
            // Each tick covers a share of the remaining gap: with a delta of 0.02 s, t is 0.1, so
            // a gap of 1 shrinks to 0.9 and then to 0.81.
            const float t = kPartnerGlideRate * engine::Time::deltaTime();
            transform().SetPosition(
                {p.x + (correctPosition.x - p.x) * t, p.y + (correctPosition.y - p.y) * t, 0});
        }
        transform().SetRotationZ(correctRotation);
        return;
    }

    const TargetDirection keyboard = KeyboardDirection();
    engine::VirtualJoystick* stick = joystick.get();
    const float deltaX = stick ? stick->DeltaX() : 0, deltaY = stick ? stick->DeltaY() : 0;
    const bool fromButtons = keyboard == TargetDirection::Null && dpadDirection_ != TargetDirection::Null;
    // A joystick reading of exactly 25 still counts as idle. Keys and buttons bypass the dead
    // zone.
    if (deltaX <= kJoystickDeadZone && deltaY <= kJoystickDeadZone && keyboard == TargetDirection::Null &&
        !fromButtons)
        return;
    // A step in progress must finish before the next is chosen. lastDecision stays Null for such a
    // tick.
    if (isMoving) return;

    TargetDirection d = keyboard;
    float axis = keyboard == TargetDirection::Null ? 0 : AxisOf(keyboard);
    if (fromButtons) {
        d = dpadDirection_;
        axis = dpadAxis_;
    } else if (keyboard == TargetDirection::Null && stick) {
        const float horizontal = Sign(stick->knobOffset().x), vertical = Sign(stick->knobOffset().y);
        // The larger reading picks the axis and the sign of the knob offset picks the way:
        // readings of 30 and 10 with the knob at a negative x give Left and an axis of -1. On
        // equal readings vertical wins, provided the knob has a vertical offset.
        if (vertical != 0 && deltaX <= deltaY) {
            d = vertical >= 0 ? TargetDirection::Up : TargetDirection::Down;
            axis = vertical;
        } else if (horizontal != 0 && deltaX >= deltaY) {
            d = horizontal >= 0 ? TargetDirection::Right : TargetDirection::Left;
            axis = horizontal;
        }
    }
    if (d == TargetDirection::Null) return;

    const bool free = IsNextPositionEmpty(true, gameObject(), d);
    // The turn comes before the test for a free cell ends the method, so a blocked tank still
    // faces the chosen way.
    LookAtDirection(d);
    lastDecision = d;
    const bool joystickOnly = keyboard == TargetDirection::Null && !fromButtons;
    // With the joystick alone, the tank turns but starts no step while isDown() holds.
    if (!free || (joystickOnly && stick && stick->isDown())) return;
    StartCoroutine(Move(axis * static_cast<float>(MovementSensitivity), d));
    SetAnimBool("IsMoving", true);
}

void PlayeMovement::Update() {
    GameManager* match = GameManager::instance.get();
    if (!match || !match->isGameOn) {
        SetAnimBool("IsMoving", false);
        return;
    }
    if (Exploded) return;
    if (!PlayerProfile::isLiveMode || isMine) SoundManager::EngineRunning(isMoving);
    if (isMoving) {
        const auto& tutorialStep = TutorialStep();
        // movement_check makes the notice go out once per tank. Both hooks are tested before use,
        // since calling an empty std::function throws.
        if (!movement_check && StateManager::level_type == LevelTypes::Tutorial && tutorialStep &&
            tutorialStep() == 0) {
            movement_check = true;
            if (const auto& moved = TutorialStep2()) moved();
        }
        SetAnimBool("IsMoving", true);
        if (!inGrass) HidePointer();
    } else {
        SetAnimBool("IsMoving", false);
        // Requested on every idle frame. EnablePointerAnimation cancels whatever is still pending
        // once it runs, and HidePointer does so when the tank moves or fires outside grass.
        Invoke(&PlayeMovement::EnablePointerAnimation, kPointerDelay);
    }
    const bool fire = Input::GetKeyDown(KeyCode::Space) || (fireButton && fireButton->pressedThisFrame());
    if (!fire) return;
    if (!PlayerProfile::isLiveMode || isMine) {
        if (WeaponControllerRef) WeaponControllerRef->Fire();
        const auto& sendFire = SendPlayerFire();
        if (PlayerProfile::isLiveMode && sendFire) sendFire(*this);
    }
    if (!inGrass) HidePointer();
}

void PlayeMovement::ShowPointer(bool show) {
    if (!PlayerPointer) return;
    if (auto* a = PlayerPointer->GetComponent<engine::Animator>()) a->SetBool("EnablePointer", show);
    if (auto* r = PlayerPointer->GetComponent<engine::SpriteRenderer>()) r->SetEnabled(show);
}

void PlayeMovement::HidePointer() {
    CancelInvoke(&PlayeMovement::EnablePointerAnimation);
    ShowPointer(false);
}

void PlayeMovement::EnablePointerAnimation() {
    CancelInvoke(&PlayeMovement::EnablePointerAnimation);
    ShowPointer(true);
}

// Entering grass shows the pointer without the idle delay, and it stays up there because Update
// skips HidePointer while inGrass is set. Leaving does not hide it; the next movement or shot
// outside does.
void PlayeMovement::SetInGrass(bool value) {
    inGrass = value;
    if (value) EnablePointerAnimation();
}

void PlayeMovement::EnableShield() {
    // A shield dropped early may still have its end pending: the new one runs its full time.
    CancelInvoke(&PlayeMovement::DisableShield);
    // Renewing a shield that is up skips the sound and the setup and just restarts the timer: with
    // a duration of 5 s, a renewal after 3 s ends it 8 s after the first start.
    if (!isShieldOn) {
        SoundManager::Cue(&SoundManager::ShieldUpSound);
        if (Shield) {
            Shield->SetActive(true);
            if (auto* a = Shield->GetComponent<engine::Animator>()) a->SetBool("isOn", true);
        }
        isShieldOn = true;
        if (GameManager::instance) GameManager::instance->isShieldPowerActive = true;
    }
    const float duration =
        GameManager::instance ? static_cast<float>(GameManager::instance->ShieldDuration) : 5.0f;
    Invoke(&PlayeMovement::DisableShield, duration);
}

void PlayeMovement::DisableShield() {
    isShieldOn = false;
    if (Shield) {
        if (auto* a = Shield->GetComponent<engine::Animator>()) a->SetBool("isOn", false);
        Shield->SetActive(false);
    }
}

// Level 1 gives a second shell and speed 25, level 2 adds steel breaking, level 3 raises the shell
// speed to 35, and level 4 keeps all that and adds 2 to the tank's speed. Repeated calls at the
// same level are harmless, because the tank's bonus is guarded by speedUpgraded.
void PlayeMovement::LevelUP() {
    const int level = PlayerProfile::isLiveMode ? PlayerTanklevel : MasterTracker::PlayerTanklevel;
    WeaponController* weapon = WeaponControllerRef.get();
    if (!weapon || level < 1) return;
    // The second shell must exist before the two setters below, which write to the shells present
    // at that moment.
    weapon->SecondCanonBall();
    const int shellLevel = std::min(level, kTopShellLevel);
    if (Anim) Anim->SetInteger("TankLevel", shellLevel);
    weapon->SetProjectileSpeed(shellLevel == kTopShellLevel ? kTopShellSpeed : kUpgradedShellSpeed);
    weapon->SetDestroySteel(shellLevel >= 2);
    // The fourth upgrade, "Speed +2": the tank itself steps faster, once.
    if (level > kTopShellLevel && !speedUpgraded) {
        speed += kUpgradeSpeedBonus;
        speedUpgraded = true;
    }
}

// Shared by both ways back: shows the body children, hides the explosion, lifts the rigidbody
// constraints and enables this component again.
void PlayeMovement::RestoreBody() {
    for (const auto& [child, show] :
         {std::pair{Health::kBodyChild, true}, std::pair{Health::kPlayerHiddenChild, true},
          std::pair{Health::kPlayerExplosionChild, false}})
        if (engine::Transform* c = transform().GetChild(child)) c->gameObject().SetActive(show);
    if (auto* body = GetComponent<engine::Rigidbody2D>())
        body->constraints = engine::RigidbodyConstraints2D::None;
    SetEnabled(true);
}

void PlayeMovement::ReviveCopy() {
    RestoreBody();
    // Update returns early while Exploded is set, so it has to be cleared for the tank to animate
    // again.
    Exploded = false;
    isMoving = false;
    if (auto* health = GetComponent<Health>()) health->SetHealth();
    if (auto* box = GetComponent<engine::BoxCollider2D>()) box->SetEnabled(true);
    EnableShield();
    SetAnimBool("IsDead", false);
}

void PlayeMovement::ReSpawnNetworkPlayer() {
    RestoreBody();
    transform().SetPosition(v3SpawnPos);
    gameObject().SetActive(true);
    // Both counters are cleared because LevelUP reads one in live mode and the other outside it.
    MasterTracker::PlayerTanklevel = 0;
    PlayerTanklevel = 0;
    // The bonus is taken off only if it was added, so the flag must be read before it is cleared:
    // a speed of 5 raised to 7 returns to 5, and a tank without the upgrade keeps its speed.
    if (speedUpgraded) speed -= kUpgradeSpeedBonus;  // upgrades are lost with the tank
    speedUpgraded = false;
    if (WeaponController* weapon = WeaponControllerRef.get()) {
        weapon->SetProjectileSpeed(kUpgradedShellSpeed);
        weapon->SetDestroySteel(false);
    }
    Exploded = false;
    CanMove = true;
    // A step cut short by the destruction could leave this set, and FixedUpdate would then refuse
    // every new step.
    isMoving = false;
    if (auto* health = GetComponent<Health>()) health->SetHealth();
    if (auto* box = GetComponent<engine::BoxCollider2D>()) box->SetEnabled(true);
    EnableShield();
    SetAnimBool("IsDead", false);
    SetAnimBool("IsMoving", false);
}

// The direction is held until StopMove, so one press keeps producing steps, each starting after
// the last has ended, as long as no key overrides it.
void PlayeMovement::Press(TargetDirection direction) {
    dpadDirection_ = direction;
    dpadAxis_ = AxisOf(direction);
    if (!PlayerProfile::isLiveMode || isMine) Vibration::Vibrate(Vibration::kDirectionButton);
}

void PlayeMovement::MoveRight() { Press(TargetDirection::Right); }
void PlayeMovement::MoveLeft() { Press(TargetDirection::Left); }
void PlayeMovement::MoveUp() { Press(TargetDirection::Up); }
void PlayeMovement::MoveDown() { Press(TargetDirection::Down); }
void PlayeMovement::StopMove() {
    dpadDirection_ = TargetDirection::Null;
    dpadAxis_ = 0;
}

void PlayeMovement::SetAnimBool(const char* name, bool value) {
    if (Anim) Anim->SetBool(name, value);
}

}  // namespace vexmoor
