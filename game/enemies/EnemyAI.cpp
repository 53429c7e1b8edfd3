/*
 * Runs an enemy tank between its decisions. Start picks a first heading by the tank's tag, and
 * from then on each physics tick turns the axis values into a one-cell step and asks for a new
 * heading when the tank is blocked. Firing runs beside this on a timer that books its own next
 * shot. The occupancy test made before a step can break in with an aimed shot, which freezes the
 * tank, and the thaw finishes any half-done step. In live mode only the owning device decides, and
 * copies take its heading, pose and shots through the ByRPC methods.
 */
#include "game/enemies/EnemyAI.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "game/battlefield/MapGenerator.h"
#include "game/combat/Health.h"
#include "game/combat/WeaponController.h"
#include "game/enemies/AIController.h"
#include "game/match/GameManager.h"
#include "game/match/StateManager.h"
#include "game/progress/PlayerProfile.h"

namespace vexmoor {

namespace {

// Without a match manager the match counts as off, so tanks neither step nor fire on the timer.
bool MatchIsOn() {
    const GameManager* match = GameManager::instance.get();
    return match && match->isGameOn;
}

bool InTutorial() { return StateManager::level_type == LevelTypes::Tutorial; }

// A tank without a Health component counts as alive, so it may still fire.
bool Alive(const engine::GameObject& tank) {
    const auto* health = tank.GetComponent<Health>();
    return !health || health->GetHealth() > 0;
}

}  // namespace

// Does nothing on a tank without an animator, so callers need not test Anim themselves.
void EnemyAI::SetAnimBool(const char* name, bool value) {
    if (Anim) Anim->SetBool(name, value);
}

void EnemyAI::Start() {
    Anim = gameObject().GetComponentInChildren<engine::Animator>(true);
    Exploded = false;
    // The tag selects the behaviour: it must match one of the strings in ChooseBehaviour exactly,
    // or the tank gets the random target.
    behaviour = gameObject().tag();
    WeaponControllerRef = gameObject().GetComponentInChildren<WeaponController>(true);
    ChooseBehaviour();
    // The first shot falls between 1 and 3.5 seconds from now with the default reload time;
    // FireAtWill books the later ones.
    Invoke(&EnemyAI::FireAtWill, engine::Random::Range(kFirstFireMin, ReloadingTime));
    if (isPowerUpTank) {
        SetAnimBool("IsPowerUp", true);
        if (PlayerProfile::isLiveMode && coop().RPC_IsPowerUpTank) coop().RPC_IsPowerUpTank(*this);
    }
    // A tank that spawns while the timer power runs starts frozen. This has to come after the
    // FireAtWill booking, because ToFreezeTank cancels pending calls and so takes that first shot
    // away. Exploded also halts FixedUpdate, and ToUnfreezeTank clears Freezing but not Exploded.
    if (const GameManager* match = GameManager::instance.get(); match && match->isTimerPowerActive) {
        Exploded = true;
        Freezing = true;
        ToFreezeTank();
    }
}

// The behaviour methods are virtual and in this class all lead to RandomDirection, so a plain
// EnemyAI differs by kind only in PrimaryTarget; a subclass can put its own routine behind each
// tag.
void EnemyAI::ChooseBehaviour() {
    if (behaviour == "Small") {
        PrimaryTarget = Target::Player;
        GruntTankBehavior();
    } else if (behaviour == "Fast") {
        PrimaryTarget = Target::Player;
        RunnerTankBehavior();
    } else if (behaviour == "Big") {
        PrimaryTarget = Target::Both;
        SlyTankBehavior();
    } else if (behaviour == "Armored") {
        PrimaryTarget = Target::Player;
        BrawlerTankBehavior();
    } else {
        PrimaryTarget = Target::Random;
        RandomDirection();
    }
}

// The vertical axis is read first, the same order as in FixedUpdate. The setters here keep at
// least one axis at zero, so the order matters only if other code sets both.
TargetDirection EnemyAI::CurrentDirection() const {
    if (VerticalValue != 0) return VerticalValue > 0 ? TargetDirection::Up : TargetDirection::Down;
    if (HorizontalValue != 0) return HorizontalValue > 0 ? TargetDirection::Right : TargetDirection::Left;
    return TargetDirection::Null;
}

// Picks a new heading, or leaves the old one standing when nothing suitable is found. The first
// call sends the tank down whatever lies there, since no cell is tested before it.
void EnemyAI::RandomDirection() {
    CancelInvoke(&EnemyAI::RandomDirection);
    if (PlayerProfile::isLiveMode && !IsMine()) return;
    if (!firstMove) {
        MoveToDirection(TargetDirection::Down);
        firstMove = true;
        return;
    }
    // In the tutorial the tank keeps heading down until at least one kill is reported; an empty
    // hook counts as no kills.
    if (const auto& kills = TutorialKills(); InTutorial() && (!kills || kills() <= 0)) {
        MoveToDirection(TargetDirection::Down);
        return;
    }
    // Every direction is tested, so BrickDirection ends as the downward test left it.
    std::array<TargetDirection, 4> candidates{};
    std::size_t count = 0;
    for (TargetDirection d : PossibleDirections)
        if (IsNextPositionEmpty(false, gameObject(), d)) candidates[count++] = d;
    // The draw gives 0 or 1. With two free directions and a brick noted, 1 picks one of the two
    // and 0 goes for the brick. With no brick noted the draw is ignored, and with a brick but no
    // free direction the brick is taken either way.
    const int r = engine::Random::Range(0, 2);
    if ((r == 1 && count > 0) || BrickDirection == TargetDirection::Null) {
        if (count == 0) return;
        const TargetDirection d =
            candidates[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(count)))];
        // A heading already in the list is refused, and the tank keeps its present axis values.
        // FixedUpdate empties the list before it calls here.
        if (std::find(LastMovedDirections.begin(), LastMovedDirections.end(), d) != LastMovedDirections.end())
            return;
        MoveToDirection(d);
        LastMovedDirections.push_back(d);
        return;
    }
    MoveByDestroyingBrickTile();
}

void EnemyAI::MoveByDestroyingBrickTile() {
    MoveToDirection(BrickDirection);
    LastMovedDirections.push_back(BrickDirection);
    // The noted brick is used once; cleared, it cannot send a later decision towards a brick that
    // may be gone.
    BrickDirection = TargetDirection::Null;
    // With the usual reload time the range is inverted; the generator's usual reading of it gives ~1 s.
    Invoke(&EnemyAI::FireAtWill, engine::Random::Range(kFirstFireMin, ReloadingTime * kBrickFireShare));
    // While this stays true FixedUpdate does not see the tank as blocked, so the heading towards
    // the brick is not replaced at once; the next occupancy test overwrites it.
    CanMove = true;
}

// Sets the heading only, and FixedUpdate makes the steps. One axis is always zeroed with the
// other, so the tank never heads diagonally.
void EnemyAI::MoveToDirection(TargetDirection SelectedDirection) {
    const bool live = PlayerProfile::isLiveMode;
    if (live && !IsMine()) return;
    // Has to be read before the switch overwrites the axis values, or the comparison below would
    // never see a change.
    const TargetDirection before = CurrentDirection();
    switch (SelectedDirection) {
        case TargetDirection::Left:
            HorizontalValue = -1, VerticalValue = 0;
            break;
        case TargetDirection::Right:
            HorizontalValue = 1, VerticalValue = 0;
            break;
        case TargetDirection::Up:
            HorizontalValue = 0, VerticalValue = 1;
            break;
        case TargetDirection::Down:
            HorizontalValue = 0, VerticalValue = -1;
            break;
        case TargetDirection::Null:
            HorizontalValue = 0, VerticalValue = 0;
            break;
        default:
            return;
    }
    // The partner hears of a change only: a decision that keeps the direction sends nothing.
    if (live && coop().RPC_MoveToDirection && CurrentDirection() != before)
        coop().RPC_MoveToDirection(*this, SelectedDirection);
}

void EnemyAI::FixedUpdate() {
    if (HoldStillForTests || Freezing || !MatchIsOn() || Exploded) return;
    SetAnimBool("IsMoving", isMoving);
    // A new step is planned only when the last one is over, so a heading changed in mid-step takes
    // effect at the next cell.
    if (!isMoving) {
        TargetDirection d = TargetDirection::Null;
        float length = 0;
        if (VerticalValue != 0) {
            d = VerticalValue > 0 ? TargetDirection::Up : TargetDirection::Down;
            length = VerticalValue;
        } else if (HorizontalValue != 0) {
            d = HorizontalValue > 0 ? TargetDirection::Right : TargetDirection::Left;
            length = HorizontalValue;
        }
        if (d != TargetDirection::Null) {
            // Besides its answer, this test can call for an aimed shot or note a brick. Move is
            // started even when the cell is taken; CanMove carries the result.
            CanMove = IsNextPositionEmpty(false, gameObject(), d);
            // The occupancy test may have frozen the tank for an aimed shot: it then stays put.
            if (!Freezing) step_ = StartCoroutine(Move(length, d));
        }
    }
    // Being blocked is not enough: the tank also needs two or more remembered headings, a blocking
    // tile or a tank nearby before it chooses again.
    if (!CanMove && (LastMovedDirections.size() > 1 || isBlockedbyTile || AnyTankAround)) {
        LastMovedDirections.clear();
        RandomDirection();
    }
    if (PlayerProfile::isLiveMode) return;
    const engine::Vector3 p = transform().position();
    if (p.x > MapGenerator::kFieldMax || p.x < MapGenerator::kFieldMin || p.y > MapGenerator::kFieldMax ||
        p.y < MapGenerator::kFieldMin) {
        // The tank's own mark is set before Death is booked, so it is in place when the tank is
        // scored. Exploded then stops further ticks at the top of this method.
        OutofArena = true;
        if (AIController* director = AIController::instance.get()) director->OutofArena = true;
        Exploded = true;
        auto* health = GetComponent<Health>();
        if (health && health->Anim) health->Anim->SetBool("IsDead", true);
        // The destruction picture's end finishes a tank; without one playing, its delay stands in.
        if (health && !health->IsInvoking(&Health::Death))
            health->Invoke(&Health::Death, Health::kDeathDelay);
    }
}

void EnemyAI::FireAtWill() {
    // MoveByDestroyingBrickTile books an extra call, so any other pending one is dropped here;
    // otherwise two timer chains would run side by side.
    CancelInvoke(&EnemyAI::FireAtWill);
    // Returning here books no further shot, so the timer chain ends until something invokes it
    // again.
    if (!MatchIsOn()) return;
    // A co-op copy fires only when its owner says so ("RPC_AIFire").
    if (PlayerProfile::isLiveMode && !IsMine()) return;
    if (InTutorial()) {
        if (!tutorial().can_enemy_fire || !tutorial().can_enemy_fire()) return;
        if (Alive(gameObject()) && WeaponControllerRef) WeaponControllerRef->Fire();
        if (tutorial().EnemyFired) tutorial().EnemyFired();
        return;
    }
    if (Alive(gameObject()) && WeaponControllerRef) WeaponControllerRef->Fire();
    Invoke(&EnemyAI::FireAtWill, engine::Random::Range(kFirstFireMin, ReloadingTime));
    if (PlayerProfile::isLiveMode && IsMine() && coop().RPC_AIFire) coop().RPC_AIFire(*this);
}

// The Freezing test keeps repeated sightings from restarting the wait. With Null the tank is not
// frozen or turned, and only the thaw is booked.
void EnemyAI::LookAtPlayer(TargetDirection PlayerDirection) {
    if (Freezing || InTutorial()) return;
    if (PlayerDirection != TargetDirection::Null) {
        // Must precede both Invoke calls, since it cancels everything pending on this component.
        ToFreezeTank();
        Invoke(&EnemyAI::ShootRaw, bullet_wait);
        float angle = kUpAngle;
        switch (PlayerDirection) {
            case TargetDirection::Left:
                angle = kLeftAngle;
                break;
            case TargetDirection::Right:
                angle = kRightAngle;
                break;
            case TargetDirection::Down:
                // 540 degrees is one full turn plus 180, so the tank ends up facing down.
                angle = kDownAngle;
                break;
            default:
                break;
        }
        transform().SetRotationZ(angle);
    }
    Invoke(&EnemyAI::ToUnfreezeTank, bullet_wait);
}

void EnemyAI::ShootRaw() {
    if (Alive(gameObject()) && WeaponControllerRef) WeaponControllerRef->Fire();
    if (PlayerProfile::isLiveMode && IsMine() && coop().RPC_AIFire) coop().RPC_AIFire(*this);
}

// Safe to repeat: once the flag is down, later calls return at once, which lets both freezing and
// thawing call it.
void EnemyAI::DropShield() {
    if (!isShieldOn) return;
    isShieldOn = false;
    if (engine::GameObject* shield = Shield.get()) {
        if (auto* a = shield->GetComponent<engine::Animator>()) a->SetBool("isOn", false);
        shield->SetActive(false);
    }
}

// Stops the timers and any step in progress, which may leave the tank between two cells;
// ToUnfreezeTank deals with that.
void EnemyAI::ToFreezeTank() {
    CancelInvoke();
    StopAllCoroutines();
    Freezing = true;
    DropShield();
}

void EnemyAI::ToUnfreezeTank() {
    Freezing = false;
    // The stopped step can no longer report its end, and with isMoving left true FixedUpdate would
    // never plan another.
    isMoving = false;
    DropShield();
    // A freeze between two vertices left the step half done: it ends before the tank decides again, so
    // no step ever starts off a vertex.
    if (StepCutShort()) step_ = StartCoroutine(FinishStep());
}

std::array<engine::Vector2Int, 4> EnemyAI::GetEnemyTankLocation() const {
    return Footprint(transform().position());
}

// Writes the axis values directly because MoveToDirection returns early on a copy this device does
// not own. Null leaves both at zero, so the copy stands still.
void EnemyAI::MoveToDirectionByRPC(TargetDirection SelectedDirection, engine::Vector3 position,
                                   float rotationZ) {
    ForgetStep();  // the owner's pose stands
    transform().SetPosition(position);
    transform().SetRotationZ(rotationZ);
    // The owner's decision is applied as it stands, not sent back.
    HorizontalValue = VerticalValue = 0;
    if (SelectedDirection == TargetDirection::Left || SelectedDirection == TargetDirection::Right)
        HorizontalValue = SelectedDirection == TargetDirection::Right ? 1.0f : -1.0f;
    if (SelectedDirection == TargetDirection::Up || SelectedDirection == TargetDirection::Down)
        VerticalValue = SelectedDirection == TargetDirection::Up ? 1.0f : -1.0f;
}

// Takes the owner's pose first so that the shot leaves from where the owner fired. No timer or
// health test is made here, as the owner has already decided.
void EnemyAI::AIFireByRPC(engine::Vector3 position, float rotationZ) {
    ForgetStep();
    transform().SetPosition(position);
    transform().SetRotationZ(rotationZ);
    if (WeaponControllerRef) WeaponControllerRef->Fire();
}

void EnemyAI::RPC_IsPowerUpTank() {
    isPowerUpTank = true;
    // Looks the animator up itself in case the call arrives before Start has done so.
    if (!Anim) Anim = gameObject().GetComponentInChildren<engine::Animator>(true);
    SetAnimBool("IsPowerUp", true);
}

}  // namespace vexmoor
