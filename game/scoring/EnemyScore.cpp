/*
 * Books a destroyed enemy into the match. Book first turns away tanks that left the arena and
 * grenade kills, then credits counter, coins, streak and stars on the shared match, director and
 * profile state, and finally shows the points where the tank stood. It returns the points shown,
 * or 0 when the kill isn't booked.
 */
#include "game/scoring/EnemyScore.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "game/battlefield/MapGenerator.h"
#include "game/combat/Health.h"
#include "game/enemies/AIController.h"
#include "game/enemies/EnemyAI.h"
#include "game/enemies/EnemyKinds.h"
#include "game/match/GameManager.h"
#include "game/match/MasterTracker.h"
#include "game/progress/PlayerProfile.h"

namespace vexmoor {

namespace {

// The tracker's values win over the kind table, which serves only when no tracker exists.
int PointsOf(TankType type) {
    const MasterTracker* tracker = MasterTracker::instance.get();
    if (!tracker) return KindOf(type).points;
    switch (type) {
        case TankType::SmallTank:
            return tracker->smallTankPointsWorth();
        case TankType::FastTank:
            return tracker->fastTankPointsWorth();
        case TankType::BigTank:
            return tracker->bigTankPointsWorth();
        case TankType::ArmoredTank:
            break;
    }
    return tracker->armoredTankPointsWorth();
}

// Returns a reference so that Book can raise the director's own counter in place.
std::int32_t& DestroyedCounter(AIController& director, TankType type) {
    switch (type) {
        case TankType::SmallTank:
            return director.SmallTankDestroyed;
        case TankType::FastTank:
            return director.FastTankDestroyed;
        case TankType::BigTank:
            return director.BigTankDestroyed;
        case TankType::ArmoredTank:
            break;
    }
    return director.ArmoredTankDestroyed;
}

int Threshold(int totalTanks, float share) {
    // Single-precision product, truncated toward zero.
    return static_cast<int>(static_cast<float>(totalTanks) * share);
}

}  // namespace

int EnemyScore::StarsForStreak(int streak, int totalTanks, int stars) {
    // The last threshold passed wins, so the shares must rise from one star to three. The
    // comparison is strict: with 20 tanks and a share of 0.5 a streak of 10 isn't enough, 11 is.
    // If none is passed, the given stars are kept.
    if (streak > Threshold(totalTanks, kOneStar)) stars = 1;
    if (streak > Threshold(totalTanks, kTwoStars)) stars = 2;
    if (streak > Threshold(totalTanks, kThreeStars)) stars = 3;
    return stars;
}

int EnemyScore::Book(Health& health) {
    GameManager* match = GameManager::instance.get();
    AIController* director = AIController::instance.get();
    if (!match) return 0;
    auto* ai = health.GetComponent<EnemyAI>();
    if (ai && ai->OutofArena) {
        // A removal, not a kill; the director's flag is the compatible echo of the tank's own mark.
        if (director) director->OutofArena = false;
        return 0;
    }
    if (health.KilledByGrenade || match->isGrenadePowerUP) return 0;

    int points = 0;
    // A tag that matches no kind earns no coins and leaves points at 0, yet the kill still counts
    // for the streak below.
    if (const auto type = KindByTag(health.gameObject().tag())) {
        if (director) ++DestroyedCounter(*director, *type);
        PlayerProfile::PlayerCoins(PlayerProfile::PlayerCoins() +
                                   KindOf(*type).coins * MasterTracker::CoinMultiplier);
        points = PointsOf(*type);
    }
    const auto& sendKill = RPC_UpdateEnemyCount();
    if (PlayerProfile::isLiveMode && sendKill) sendKill(health);

    // Raised before the stars are worked out, so this kill counts towards them.
    ++match->LevelKillStreak;
    match->HighestKillStreak = std::max(match->HighestKillStreak, match->LevelKillStreak);
    const MapGenerator* map = MapGenerator::instance.get();
    const int total = map && map->tankLevel ? map->tankLevel->TotalTanksInLevel() : 0;
    match->LevelStars = StarsForStreak(match->LevelKillStreak, total, match->LevelStars);
    match->GetCurrentLevelScore();

    // Multiplied before halving to lose less to rounding: 25 points at a multiplier of 2 show 25,
    // while halving first would give 24.
    const int shown = points * MasterTracker::CoinMultiplier / 2;
    engine::Vector3 at = health.transform().position();
    // Shifts the popup left by half the body sprite's width, so a sprite 2 units wide at x = 5
    // gives 4. Without a body, renderer or sprite it stays at the tank's position.
    if (engine::Transform* body = health.transform().GetChild(Health::kBodyChild))
        if (const auto* r = body->gameObject().GetComponent<engine::SpriteRenderer>())
            if (const auto& sprite = r->sprite()) at.x -= sprite->worldSize().x / 2;
    match->EnablePointCollect(at.x, at.y, 0, shown);
    return shown;
}

}  // namespace vexmoor
