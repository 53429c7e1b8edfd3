/*
 * Runs the enemy side of a stage. SetRoster supplies the counts and group order, and
 * InitalizeEnemy builds the queue and starts the repeating SpawnEnemy. That tick only opens a
 * spawn point and counts an active enemy; the tank itself is made when the Spawner hook calls
 * Spawn, which takes the next kind. EnemyDestroyed drops a dead tank from the list and books it,
 * and a tick that finds no tank in reserve and none active ends the stage. Other classes reach the
 * controller through the hooks set in Awake, and the active count is shared through MasterTracker.
 */
#include "game/enemies/AIController.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "game/battlefield/MapGenerator.h"
#include "game/combat/CameraShake.h"
#include "game/combat/Health.h"
#include "game/device/Vibration.h"
#include "game/enemies/EnemyKinds.h"
#include "game/enemies/SmartAI.h"
#include "game/enemies/Spawner.h"
#include "game/enemies/TankProgressionManager.h"
#include "game/match/GameManager.h"
#include "game/match/MasterTracker.h"
#include "game/progress/PlayerProfile.h"
#include "game/scenes/BattleSprites.h"
#include "game/scoring/EnemyScore.h"

namespace vexmoor {

using engine::GameObject;

namespace {

constexpr const char* kGateOpenFlag = "Open";

void SetFlag(GameObject* object, const char* flag, bool value) {
    if (!object) return;
    if (auto* animator = object->GetComponentInChildren<engine::Animator>(true))
        animator->SetBool(flag, value);
}

}  // namespace

// The hooks look up instance on each call instead of capturing this, so a call without a
// controller returns an empty result or does nothing.
void AIController::Awake() {
    instance = this;
    GameManager::director().RemainingTanks = [] {
        TankReserve r;
        if (const AIController* d = instance.get()) {
            r.SmallTanks = d->SmallTanks;
            r.FastTanks = d->FastTanks;
            r.BigTanks = d->BigTanks;
            r.ArmoredTanks = d->ArmoredTanks;
        }
        return r;
    };
    GameManager::director().InitalizeEnemy = [] {
        if (AIController* d = instance.get()) d->InitalizeEnemy();
    };
    // Hands out a copy, cleared of dying tanks, so a caller can walk it while enemies are removed
    // from the real list.
    GameManager::director().EnemiesInScene = [] {
        std::vector<engine::Ref<GameObject>> list;
        if (AIController* d = instance.get()) {
            d->DropDestroyedEnemies();
            list = d->EnemiesInScene;
        }
        return list;
    };
    // The timer is stopped before the spawners are called, so no later tick admits another tank.
    GameManager::director().CancelPendingSpawns = [] {
        AIController* d = instance.get();
        if (!d) return;
        d->StopInvokeSpawnEnemy();
        for (const auto& point : d->EnemySpawnPoints)
            if (auto* spawner = point ? point->GetComponent<Spawner>() : nullptr) spawner->SpawnNewTank();
    };
    Spawner::SpawnEnemy() = [](Spawner& spawner) {
        if (AIController* d = instance.get()) d->Spawn(spawner.tanks);
    };
    GameManager::director().DestroyedTanks = [] {
        TankReserve r;
        if (const AIController* d = instance.get()) {
            r.SmallTanks = d->SmallTankDestroyed;
            r.FastTanks = d->FastTankDestroyed;
            r.BigTanks = d->BigTankDestroyed;
            r.ArmoredTanks = d->ArmoredTankDestroyed;
        }
        return r;
    };
    GameManager::director().RetargetHunter = [](GameObject& enemy) {
        auto* ai = enemy.GetComponent<SmartAI>();
        if (ai && ai->SmartTankEnabled) ai->CurrentTargetObject = SmartAI::FirstPlayer();
    };
    Health::onEnemyDestroyed() = [](Health& health) {
        if (AIController* d = instance.get()) d->EnemyDestroyed(health);
    };
    FourHealthArmoredImage = BattleSprite("tanks/brawler_hp4");
    ThreeHealthArmoredImage = BattleSprite("tanks/brawler_hp3");
    TwoHealthArmoredImage = BattleSprite("tanks/brawler_hp2");
    OneHealthArmoredImage = BattleSprite("tanks/brawler_hp1");
}

// Returns null until the map has nodes. The grid is rebuilt only when it does not match the
// current nodes, so repeated calls are cheap. The pointer leads to a member and must not outlive
// the controller.
PathGrid* AIController::Grid() {
    const MapGenerator* map = MapGenerator::instance.get();
    if (!map || map->unsortedNodes.empty()) return nullptr;
    if (!grid_.IsBuiltFrom(map->unsortedNodes)) grid_.Build(map->unsortedNodes);
    return &grid_;
}

// The tank leaves the list and is booked even when it has no EnemyAI; only the Exploded mark and
// the drop need one.
void AIController::EnemyDestroyed(Health& health) {
    std::erase_if(EnemiesInScene,
                  [&](const engine::Ref<GameObject>& e) { return e.get() == &health.gameObject(); });
    EnemyScore::Book(health);
    auto* ai = health.GetComponent<EnemyAI>();
    if (!ai) return;
    ai->Exploded = true;
    // In co-op only the master places drops (its kind then reaches the partner), so both show the same.
    const bool placesDrops = !PlayerProfile::isLiveMode || !GameManager::coop().IsMasterClient ||
                             GameManager::coop().IsMasterClient();
    const auto& drop = ActivatePowerUp();
    if (ai->isPowerUpTank && drop && placesDrops) {
        // The casts cut off the fraction, so a tank at (12.6, 3.2) drops at (12, 3).
        const engine::Vector3 p = health.transform().position();
        drop({static_cast<int>(p.x), static_cast<int>(p.y)});
    }
}

// The guard matters when a newer controller has already run Awake: without it, destroying the old
// one would clear the hooks the new one has just set.
void AIController::OnDestroy() {
    if (instance != this) return;
    instance = nullptr;
    GameManager::director() = {};
    Spawner::SpawnEnemy() = {};
    Health::onEnemyDestroyed() = {};
}

void AIController::Start() {
    // The director first runs before the first player spawn builds the queue, so the carrier is the
    // first tank unless a queue was already built.
    const int length = static_cast<int>(tankToSpawn.size());
    // Counts tanks from 1. A queue of 21 that reaches the threshold makes the 10th tank the
    // carrier; a shorter or empty queue makes it the first.
    PowerupTankSpawn[0] = length >= kBigRosterForDrop ? length / 2 : 1;
}

// Only copies the numbers. The spawn queue still follows the old roster until
// SpawningTankOrderList runs, which InitalizeEnemy does.
void AIController::SetRoster(const StageRoster& roster) {
    SmallTanks = roster.SmallTanks;
    FastTanks = roster.FastTanks;
    BigTanks = roster.BigTanks;
    ArmoredTanks = roster.ArmoredTanks;
    OrderOfTankGroup = roster.OrderOfTankGroup;
}

// Returns a reference so that TakeNextKind and Spawn can change the count in place. ArmoredTank
// leaves the switch for the last line, which gives the function a return on every path.
std::int32_t& AIController::RemainingOf(TankType type) {
    switch (type) {
        case TankType::SmallTank:
            return SmallTanks;
        case TankType::FastTank:
            return FastTanks;
        case TankType::BigTank:
            return BigTanks;
        case TankType::ArmoredTank:
            break;
    }
    return ArmoredTanks;
}

// Each group adds all the tanks its kind has left: groups Fast, Small with 1 fast and 2 small
// tanks give Fast, Small, Small. A kind named twice is queued twice, and TakeNextKind skips the
// surplus once its count is 0. The max with 0 keeps a negative count from turning into a huge
// size.
void AIController::SpawningTankOrderList() {
    tankToSpawn.clear();
    queueCursor_ = 0;
    for (TankType k : OrderOfTankGroup)
        tankToSpawn.insert(tankToSpawn.end(), static_cast<std::size_t>(std::max(0, RemainingOf(k))), k);
    if (GameManager* match = GameManager::instance.get()) match->UpdateTankReserve();
}

// Old timers are cancelled first, so a second call does not leave two spawn loops running, and the
// queue is built before the new timer starts. The destroyed totals go back to 0 only on a restart;
// otherwise they carry on from the stage before.
void AIController::InitalizeEnemy() {
    CancelInvoke();
    TankCounterToSpawn = 0;
    SpawnPointIndex = 0;
    AllEnemyTankDestoryed = false;
    if (GameManager::isRestart)
        SmallTankDestroyed = FastTankDestroyed = BigTankDestroyed = ArmoredTankDestroyed = 0;
    SpawningTankOrderList();
    EnemiesInScene.clear();
    StartInvokeSpawnEnemy();
}

void AIController::StartInvokeSpawnEnemy() {
    InvokeRepeating(&AIController::SpawnEnemy, kFirstSpawnDelay, static_cast<float>(EnemySpawnRate));
}

void AIController::StopInvokeSpawnEnemy() { CancelInvoke(&AIController::SpawnEnemy); }

int AIController::GetActiveEnemyInScene() const { return MasterTracker::NumberOfActiveEnemyInScene; }

void AIController::AddActiveEnemyInScene() { ++MasterTracker::NumberOfActiveEnemyInScene; }

// A tank already marked for destruction can still be reached through its reference, so both cases
// are tested.
void AIController::DropDestroyedEnemies() {
    std::erase_if(EnemiesInScene, [](const engine::Ref<GameObject>& e) { return !e || e->isDestroying(); });
}

// One tick admits at most one tank. The active count goes up here, before the tank exists, so the
// limit also covers tanks still on their way through a spawn point.
void AIController::SpawnEnemy() {
    GameManager* match = GameManager::instance.get();
    if (!match) return;
    DropDestroyedEnemies();
    if (match->isGameOn && GetActiveEnemyInScene() < MaxNumberOfActiveEnemy && RemainingTotal() > 0 &&
        !AllEnemyTankDestoryed) {
        auto spawnerAt = [&](int i) -> Spawner* {
            if (i < 0 || i >= static_cast<int>(EnemySpawnPoints.size()) || !EnemySpawnPoints[i])
                return nullptr;
            return EnemySpawnPoints[i]->GetComponent<Spawner>();
        };
        // An occupied point passes its turn to the next, and the last one wraps to 0.
        // SpawnPointIndex then stays on the opened point, because Spawn reads it for the tank's
        // position.
        if (Spawner* s = spawnerAt(SpawnPointIndex); s && !s->isSpawnPointLocationEmpty()) {
            ++SpawnPointIndex;
            if (SpawnPointIndex > kSpawnPoints - 1) SpawnPointIndex = 0;
        }
        if (Spawner* s = spawnerAt(SpawnPointIndex)) {
            SetFlag(&s->gameObject(), Spawner::kSpawningFlag, true);
            AddActiveEnemyInScene();
        }
    }
    // An admitted tank is counted as active before Spawn takes it out of the reserve, so it is
    // missing from neither count in between and the stage cannot end too early.
    if (RemainingTotal() == 0 && GetActiveEnemyInScene() <= 0 && !AllEnemyTankDestoryed) StageCleared();
    match->isGrenadePowerUP = false;
}

// A checkpoint stops game time behind its popup, any other stage shows a toast; the gate opens in
// both cases. AllEnemyTankDestoryed keeps SpawnEnemy from clearing the stage twice, and
// CancelInvoke ends the ticks.
void AIController::StageCleared() {
    GameManager* match = GameManager::instance.get();
    if (!match) return;
    if (match->isCheckPoint) {
        if (match->CheckpointPowerupPopup) match->CheckpointPowerupPopup->SetActive(true);
        engine::Time::timeScale = 0;
    } else {
        match->EnableToastPopup(true, kStageClearedText);
    }
    AllEnemyTankDestoryed = true;
    if (GameObject* gate = match->Gate.get()) {
        SetFlag(gate, kGateOpenFlag, true);
        if (auto* trigger = gate->GetComponent<engine::Collider2D>()) trigger->SetEnabled(true);
    }
    CancelInvoke();
}

// The returned kind is already taken off its count, so a caller that fails to create the tank must
// add it back. When the queue is used up, kinds that still have tanks, such as one the spawn order
// never names, are sent in kEnemyKinds order.
std::optional<TankType> AIController::TakeNextKind() {
    while (queueCursor_ < tankToSpawn.size()) {
        const TankType k = tankToSpawn[queueCursor_++];
        if (RemainingOf(k) > 0) {
            --RemainingOf(k);
            return k;
        }
    }
    for (const EnemyKind& kind : kEnemyKinds)
        if (RemainingOf(kind.type) > 0) {
            --RemainingOf(kind.type);
            return kind.type;
        }
    return std::nullopt;
}

void AIController::Spawn(const std::vector<std::string>& tanks) {
    GameManager* match = GameManager::instance.get();
    const std::optional<TankType> k = TakeNextKind();
    GameObject* created = nullptr;
    // The names are indexed by the value of TankType. Without a kind the index is set to the size
    // of the list, which fails the range test below, so nothing is created.
    const auto index = k ? static_cast<std::size_t>(*k) : tanks.size();
    const bool havePoint = SpawnPointIndex >= 0 &&
                           SpawnPointIndex < static_cast<int>(EnemySpawnPoints.size()) &&
                           EnemySpawnPoints[SpawnPointIndex];
    if (k && index < tanks.size() && havePoint) {
        const engine::Transform& at = EnemySpawnPoints[SpawnPointIndex]->transform();
        // The battlefield may still be shaking: the tank lands on the vertex nearest the point.
        const engine::Vector3 p = at.position();
        // Rounds to whole coordinates: a point shaken to (12.04, 24.97) gives (12, 25).
        const engine::Vector3 vertex{std::nearbyint(p.x), std::nearbyint(p.y), 0};
        created = PlayerProfile::isLiveMode && GameManager::coop().InstantiateEnemy
                      ? GameManager::coop().InstantiateEnemy(tanks[index], vertex)
                      : engine::Instantiate(tanks[index], vertex, 0);
    }
    if (!created) {
        // Nothing was sent: give the admitted place back and the kind its tank, so the counts stay true.
        if (k) ++RemainingOf(*k);
        if (MasterTracker::NumberOfActiveEnemyInScene > 0) --MasterTracker::NumberOfActiveEnemyInScene;
        engine::Log::Error("[AIController] no tank could be created at spawn point {}", SpawnPointIndex);
        return;
    }
    tank = created;
    // The stats are applied first, so the flags set below have the last word.
    AssignBehaviour(*created);
    EnemiesInScene.emplace_back(created);
    if (auto* ai = created->GetComponent<SmartAI>()) {
        // TankCounterToSpawn still holds the number of tanks sent before this one, so adding 1
        // gives this tank's place. With the carrier at 10, the match comes when the counter is 9;
        // the counter must therefore be raised only afterwards.
        ai->isPowerUpTank = PowerupTankSpawn[0] == TankCounterToSpawn + 1;
        // Every tank's first decision is its step down; outside the chase it heads for the Eagle.
        ai->SmartTankEnabled = false;
        ai->FollowEagle = true;
    }
    ++TankCounterToSpawn;
    SpawnPointIndex = (SpawnPointIndex + 1) % kSpawnPoints;
    // The arguments go small, big, fast, armored, unlike the small, fast, big order used elsewhere
    // in this class. All four have the same type, so the compiler would not notice a swap.
    if (match) match->RemoveTankReserve(SmallTanks, BigTanks, FastTanks, ArmoredTanks);
}

// The object's name and the level pick the band, and its tag picks the stats within it. Without a
// GameManager the level is 0. The warning appears once per controller, not for each tank.
void AIController::AssignBehaviour(GameObject& created) {
    auto* ai = created.GetComponent<SmartAI>();
    if (!ai) return;
    const int level = GameManager::instance ? GameManager::instance->CurrentLevel : 0;
    const auto band = TankProgressionManager::GetTankValues(created.name(), level);
    const JsonDocument stats = band ? band->StatsForTag(created.tag()) : nullptr;
    if (!stats) {
        // A level past the table (a map of the day, the tutorial) keeps the template's stats.
        if (!loggedMissingStats_)
            engine::Log::Warning("[AIController] no progression stats for \"{}\" at level {}; template kept",
                                 created.tag(), level);
        loggedMissingStats_ = true;
        return;
    }
    TankProgressionManager::ApplyStats(stats, *ai);
}

// Walks a copy, so the loop stays valid if the list changes meanwhile. Each tank shows its
// explosion at once, but Death runs only after kGrenadeDeathDelay; the grenade's user and mark are
// set beforehand so that they are in place by then.
void AIController::DestroyAllTanks(const std::string& playerWhoUsedGrenade) {
    DropDestroyedEnemies();
    const auto victims = EnemiesInScene;
    for (const auto& victim : victims) {
        GameObject* t = victim.get();
        if (!t) continue;
        auto* health = t->GetComponent<Health>();
        if (!health) continue;
        health->SetWhoUsedGrenade(playerWhoUsedGrenade);
        health->KilledByGrenade = true;
        if (CameraShake::instance) CameraShake::instance->shakeDuration = kGrenadeShake;
        if (auto* animator = t->GetComponentInChildren<engine::Animator>(true))
            animator->SetBool("IsDead", true);
        if (engine::Transform* effect = t->transform().GetChild(Health::kEnemyExplosionChild))
            effect->gameObject().SetActive(true);
        if (engine::Transform* body = t->transform().GetChild(Health::kBodyChild))
            body->gameObject().SetActive(false);
        health->Invoke(&Health::Death, Health::kGrenadeDeathDelay);
        // The tank stays in the scene until Death runs, so its AI is switched off for the wait.
        if (auto* ai = t->GetComponent<EnemyAI>()) ai->SetEnabled(false);
    }
    Vibration::Vibrate(Vibration::kGrenade);
}

}  // namespace vexmoor
