/*
 * Keeps one or two shells and reuses them instead of creating one per shot. Awake makes the first
 * and SecondCanonBall the second; Fire launches whichever is inactive, and the shell deactivates
 * itself after its hit. Speed and steel breaking are stored on the shells, so upgrades have to
 * reach both.
 */
#include "game/combat/WeaponController.h"

#include "engine/core/Objects.h"
#include "engine/core/Transform.h"
#include "game/combat/PlayeMovement.h"
#include "game/combat/Projectile.h"
#include "game/device/Vibration.h"
#include "game/match/StateManager.h"
#include "game/screens/SoundManager.h"

namespace vexmoor {

engine::GameObject* WeaponController::MakeShell() {
    engine::GameObject* shell =
        engine::Instantiate(projectile, transform().position(), transform().rotationZ());
    if (!shell) return nullptr;
    if (auto* p = shell->GetComponent<Projectile>()) p->Speed = Speed;
    // A new shell starts inactive, which Fire reads as ready.
    shell->SetActive(false);
    return shell;
}

void WeaponController::Awake() {
    if (engine::GameObject* shell = MakeShell()) {
        canonBall = shell;
        canon = shell->GetComponent<Projectile>();
    }
}

void WeaponController::OnDestroy() {
    if (canonBall) engine::Destroy(*canonBall);
    if (canonBall2) engine::Destroy(*canonBall2);
}

void WeaponController::Fire() {
    if (StateManager::level_type == LevelTypes::Tutorial) {
        const auto& tutorialStep = TutorialStep();
        // With no step hook installed, the shot is allowed as if the firing step had been reached.
        const int step = tutorialStep ? tutorialStep() : kTutorialFireStep;
        if (step < kTutorialFireStep) return;
        const auto& fired = TutorialFired();
        if (step == kTutorialFireStep && fired) fired();
    }
    // A press while every shell is in flight does nothing.
    if (canonBall && !canonBall->activeSelf())
        Shoot(*canonBall);
    else if (canonBall2 && !canonBall2->activeSelf())
        Shoot(*canonBall2);
}

void WeaponController::Shoot(engine::GameObject& shell) {
    // Position and rotation come before activation, because Projectile::OnEnable derives the
    // velocity from the rotation.
    shell.transform().SetPosition(transform().position());
    shell.transform().SetRotationZ(transform().rotationZ());
    shell.SetActive(true);
    if (auto* tank = gameObject().GetComponentInParent<PlayeMovement>()) shell.SetName(tank->playerName);
    if (gameObject().CompareTag(Movement::kPlayerTag)) {
        SoundManager::Cue(&SoundManager::ShotSound);
        Vibration::Vibrate(Vibration::kFire);
    } else {
        SoundManager::Cue(&SoundManager::EnemyShotSound);
    }
}

void WeaponController::SetProjectileSpeed(int SpeedValue) {
    if (canon) canon->Speed = SpeedValue;
    if (canon2) canon2->Speed = SpeedValue;
    // Remembered for shells made later. One already flying keeps its velocity until its next
    // launch.
    Speed = SpeedValue;
}

void WeaponController::SetDestroySteel(bool CanDestroySteel) {
    if (canon) canon->DestroySteel = CanDestroySteel;
    if (canon2) canon2->DestroySteel = CanDestroySteel;
}

void WeaponController::SecondCanonBall() {
    // Repeated upgrades reuse the existing second shell and just match it to the first.
    if (canon2) {
        canon2->Speed = Speed;
        if (canon) canon2->DestroySteel = canon->DestroySteel;
        return;
    }
    if (canonBall2) engine::Destroy(*canonBall2);
    if (engine::GameObject* shell = MakeShell()) {
        canonBall2 = shell;
        canon2 = shell->GetComponent<Projectile>();
        // A new shell would otherwise lack the steel breaking already granted to the first.
        if (canon && canon2) canon2->DestroySteel = canon->DestroySteel;
    }
}

}  // namespace vexmoor
