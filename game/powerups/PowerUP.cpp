/*
 * Runs the pick-up from its appearance to its effect. ShowPowerUp sets the kind, the picture and
 * the time limit; a touch by the local player's tank then tells the partner through the
 * GameManager and applies the effect with UsePowerUp, which the partner's device runs as well. If
 * nobody comes in time, DisablePowerup takes it away. A key is never collected: it flies to the
 * gate and opens it. SelectedPowerUp carries the kind between these steps, so ShowPowerUp has to
 * come first.
 */
#include "game/powerups/PowerUP.h"

#include <array>

#include "engine/anim/Animator.h"
#include "engine/anim/Tweens.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/battlefield/MapGenerator.h"
#include "game/brenlo/MessageBroker.h"
#include "game/combat/PlayeMovement.h"
#include "game/enemies/AIController.h"
#include "game/match/GameManager.h"
#include "game/match/MasterTracker.h"
#include "game/match/StateManager.h"
#include "game/progress/PlayerProfile.h"
#include "game/screens/SoundManager.h"

namespace vexmoor {

using Type = PowerUP::TypeOfPowerUps;

namespace {

// Rows are found by type, so their order is free, and the picture slot is independent of it: the
// timer is the third row but uses slot 5. A slot of -1 means no picture.
constexpr std::array<PowerUP::Kind, 7> kKinds{{
    {Type::Grenade, 0, "grenade", "Grenade"},
    {Type::Shield, 1, "shield", "Shielded"},
    {Type::Timer, 5, "timer", "Freeze"},
    {Type::Shovel, 2, "shovel", "Fortified"},
    {Type::Tank, 4, "life", "Life"},
    {Type::Star, -1, "", ""},
    {Type::Key, 6, "key", ""},
}};

constexpr int kMaxLivesForLife = 2;  // a life pick-up adds one only up to three

// The live tank this device drives, if any.
PlayeMovement* LocalTank() {
    // Tanks that are exploded or being destroyed are passed over, so between death and respawn
    // there is no local tank.
    for (PlayeMovement* p : engine::FindObjectsOfType<PlayeMovement>())
        if (p->isMine && !p->gameObject().isDestroying() && !p->Exploded) return p;
    return nullptr;
}

}  // namespace

// Null when a number cast to the enum has no row; callers check for it.
const PowerUP::Kind* PowerUP::KindOf(TypeOfPowerUps type) {
    for (const Kind& k : kKinds)
        if (k.type == type) return &k;
    return nullptr;
}

std::string_view PowerUP::PublishedName(TypeOfPowerUps type) {
    const Kind* k = KindOf(type);
    return k ? k->published : std::string_view{};
}

// Without a running match the level falls back to the tracker's level number. A kind without a row
// is published under an empty name.
void PowerUP::Publish(const char* topic) const {
    const GameManager* match = GameManager::instance.get();
    brenlo::MessageBroker::Publish(
        topic,
        brenlo::Parameters{{"level", std::int64_t{match ? match->CurrentLevel : MasterTracker::LevelNumber}},
                           {"powerup", std::string(PublishedName(SelectedPowerUp))}});
}

void PowerUP::Update() {
    // A developers' shortcut: collect the pick-up on show as the local tank would, through the same rule.
    if (!engine::Application::isDevelopmentBuild() || !engine::Input::GetKeyDown(engine::KeyCode::F)) return;
    // The key is left out here as it is on touch, since it opens the gate by itself.
    if (!gameObject().activeInHierarchy() || SelectedPowerUp == Type::Key) return;
    PlayeMovement* tank = LocalTank();
    GameManager* match = GameManager::instance.get();
    if (!tank || !match) return;
    // The same two steps as a real touch: tell the partner, then apply the effect here.
    match->CollectPowerUpBy(tank->playerName);
    UsePowerUp(tank->playerName);
}

// Called on each device with the kind already chosen. Everything the previous pick-up left, its
// timer and its picture, is replaced here because the same object is used again.
void PowerUP::ShowPowerUp(int PowerupID) {
    const bool stays =
        static_cast<Type>(PowerupID) == Type::Key || StateManager::level_type == LevelTypes::Tutorial;
    SoundManager::Cue(&SoundManager::PowerUpShownSound);
    // Otherwise the timer of the pick-up before would take this one away too early.
    CancelInvoke(&PowerUP::DisablePowerup);
    Invoke(&PowerUP::DisablePowerup, stays ? kForeverSeconds : kShowSeconds);
    if (auto* animator = GetComponent<engine::Animator>()) animator->Play("PowerUpAnimation");
    SelectedPowerUp = static_cast<Type>(PowerupID);
    const Kind* kind = KindOf(SelectedPowerUp);
    // The slot is checked against the pictures actually loaded; if it does not fit, the sprite
    // stays as it was.
    if (kind && kind->pictureSlot >= 0 && kind->pictureSlot < static_cast<int>(PowerUpImages.size()))
        if (auto* r = GetComponent<engine::SpriteRenderer>())
            r->SetSprite(PowerUpImages[static_cast<std::size_t>(kind->pictureSlot)]);
    if (SelectedPowerUp == Type::Key) {
        GameManager* match = GameManager::instance.get();
        if (match && match->Gate) {
            // The gate may be destroyed during the flight, so the callback holds a reference and
            // tests it on arrival.
            engine::Ref<engine::GameObject> gate = match->Gate;
            engine::tween::MoveTo(transform(), gate->transform().position(), kKeyFlightSeconds)
                .OnComplete([gate] {
                    engine::GameObject* g = gate.get();
                    if (!g) return;
                    if (auto* a = g->GetComponentInChildren<engine::Animator>(true)) a->SetBool("Open", true);
                    // The gate's trigger is switched on only when the key arrives, together with
                    // the opening animation.
                    if (auto* trigger = g->GetComponent<engine::Collider2D>()) trigger->SetEnabled(true);
                    if (GameManager* m = GameManager::instance.get()) m->DisablePowerUp();
                });
        }
    }
    Publish("//ingame/powerup_appears");
}

// Keys, other objects and the partner's tank are turned away before anything is collected.
void PowerUP::OnTriggerEnter2D(engine::Collider2D& other) {
    if (SelectedPowerUp == Type::Key) return;
    auto* tank = other.gameObject().GetComponentInParent<PlayeMovement>();
    // Only the device that drives the tank collects; its partner hears of it by the remote call.
    if (!tank || !tank->gameObject().CompareTag(GameManager::kPlayerTag) || !tank->isMine) return;
    // DisablePowerUp switches the object off, so a pick-up that was just taken is not collected
    // twice.
    if (!gameObject().activeInHierarchy()) return;
    const std::string name = tank->playerName;
    if (GameManager* match = GameManager::instance.get()) match->CollectPowerUpBy(name);
    UsePowerUp(name);
}

// The end of the display time. The object is hidden by the manager, which also moves it to its
// parking place.
void PowerUP::DisablePowerup() {
    CancelInvoke(&PowerUP::DisablePowerup);
    if (GameManager* match = GameManager::instance.get()) match->DisablePowerUp();
}

// Runs on both devices, directly on the collector's and by RPC_CollectPowerUpBy on the partner's.
// Sound, points and hiding are the same for every kind; the switch then applies the effect.
void PowerUP::UsePowerUp(const std::string& playerNameWhoCapturePower) {
    GameManager* match = GameManager::instance.get();
    if (!match) return;
    const Type used = SelectedPowerUp;
    SoundManager::Cue(&SoundManager::PowerUpTakenSound);
    MasterTracker::PlayerScore += GameManager::kPowerupPoints;
    // Read before DisablePowerUp moves the object away, so the points appear where the pick-up
    // lay.
    const engine::Vector3 at = transform().position();
    match->EnablePointCollect(at.x - kHalfPicture, at.y, 0, GameManager::kPowerupPoints);
    match->GetCurrentLevelScore();
    // A collected pick-up must not leave its timer running, or it could hide the next one.
    CancelInvoke(&PowerUP::DisablePowerup);
    match->DisablePowerUp();
    const Kind* kind = KindOf(used);
    const std::string toast = kind ? std::string(kind->toast) : "";
    const bool live = PlayerProfile::isLiveMode;
    switch (used) {
        case Type::Grenade:
            match->isGrenadePowerUP = true;
            match->EnableToastPopup(true, toast);
            if (AIController* director = AIController::instance.get())
                director->DestroyAllTanks(playerNameWhoCapturePower);
            // A second grenade cancels the first one's reset, so the flag lasts its full time
            // again.
            match->CancelInvoke(&GameManager::ClearGrenadePower);
            match->Invoke(&GameManager::ClearGrenadePower, GameManager::kGrenadeFlagSeconds);
            break;
        case Type::Shield:
            if (live) {
                // The collector may be between death and respawn: then nobody gets the shield.
                for (PlayeMovement* p : engine::FindObjectsOfType<PlayeMovement>())
                    if (p->gameObject().CompareTag(GameManager::kPlayerTag) &&
                        p->playerName == playerNameWhoCapturePower && !p->gameObject().isDestroying()) {
                        p->EnableShield();
                        break;
                    }
            } else {
                // Single player has one tank, so no name has to be matched.
                match->EnableToastPopup(true, toast);
                if (PlayeMovement* tank = PlayeMovement::instance.get();
                    tank && !tank->gameObject().isDestroying())
                    tank->EnableShield();
            }
            break;
        case Type::Timer:
            // True leaves the players free and schedules EnableAllMovement, which also clears the
            // flag set below.
            match->FreezeAllMovement(true);
            match->EnableToastPopup(true, toast);
            match->isTimerPowerActive = true;
            break;
        case Type::Shovel:
            if (MapGenerator* map = MapGenerator::instance.get()) {
                // Steel goes up now, and the map itself puts the bricks back after
                // BricksAroundDuration seconds. CancelStageTimers drops that call when a stage
                // changes.
                map->SetSteelAroundEagle();
                map->Invoke(&MapGenerator::SetBricksAroundEagle,
                            static_cast<float>(match->BricksAroundDuration));
            }
            match->EnableToastPopup(true, toast);
            break;
        case Type::Tank:
            if (live) {
                // Co-op lives belong to the room, so the gain goes through the hook with the
                // collector's name.
                if (GameManager::coop().AddLiveByPowerUp)
                    GameManager::coop().AddLiveByPowerUp(playerNameWhoCapturePower);
            } else if (MasterTracker::PlayerLives <= kMaxLivesForLife) {
                // At 2 lives the pick-up gives a third; at 3 it adds none and shows no toast,
                // though the points were already counted.
                match->EnableToastPopup(true, toast);
                ++MasterTracker::PlayerLives;
                match->UpdatePlayerLives(GameManager::kLivesShown);
            }
            break;
        default:
            break;
    }
    // Sent whatever the effect was, even for a life that could not be added.
    Publish("//ingame/powerup_collected");
}

}  // namespace vexmoor
