#pragma once
#include <array>
#include <optional>
#include <string_view>

#include "game/battlefield/TankType.h"
#include "game/enemies/EnemyAI.h"

namespace vexmoor {

// Everything that differs between the four enemy kinds, by TankType.
struct EnemyKind {
    TankType type;
    std::string_view name;            // as the player reads it
    std::string_view tag;             // on the kind's tank objects
    std::string_view rosterKey;       // count key of a roster record
    std::string_view progressionKey;  // stats object of a progression band
    std::string_view prefab;          // the single-player template
    std::string_view onlineTankName;  // the co-op template
    EnemyAI::Target primaryTarget;
    int points, coins, xp;
    int health;
};

inline constexpr std::array<EnemyKind, 4> kEnemyKinds{{
    {TankType::SmallTank, "Grunt", "Small", "GruntTanks", "grunt", "GruntTank", "GruntTank_Test",
     EnemyAI::Target::Player, 100, 50, 10, 1},
    {TankType::FastTank, "Runner", "Fast", "RunnerTanks", "runner", "RunnerTank", "RunnerTank_Test",
     EnemyAI::Target::Player, 200, 100, 20, 1},
    {TankType::BigTank, "Sly", "Big", "SlyTanks", "sly", "SlyTank", "SlyTank_Test", EnemyAI::Target::Both,
     300, 150, 30, 1},
    {TankType::ArmoredTank, "Brawler", "Armored", "BrawlerTanks", "brawler", "BrawlerTank",
     "BrawlerTank_Test", EnemyAI::Target::Player, 400, 200, 40, 4},
}};

inline const EnemyKind& KindOf(TankType type) { return kEnemyKinds[static_cast<std::size_t>(type)]; }

inline std::optional<TankType> KindByTag(std::string_view tag) {
    for (const EnemyKind& k : kEnemyKinds)
        if (k.tag == tag) return k.type;
    return std::nullopt;
}

}  // namespace vexmoor
