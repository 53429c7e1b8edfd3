// The battle's shipped animations: the sparkle that warns of a tank about to appear, a destroyed tank's
// explosion, the shield's shimmer and the exit gate opening once the stage is cleared.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "game/combat/Health.h"
#include "game/enemies/AIController.h"
#include "game/enemies/Spawner.h"
#include "game/match/GameManager.h"
#include "support/BattleFixture.h"
#include "support/StageFlow.h"

namespace vexmoor {
namespace {

using test::BattleFixture;

std::string Picture(const engine::GameObject& o) {
    const auto* r = o.GetComponent<engine::SpriteRenderer>();
    return r && r->sprite() ? r->sprite()->name : "";
}

engine::GameObject* ChildNamed(engine::GameObject& parent, const std::string& name) {
    for (int i = 0; i < parent.transform().childCount(); ++i)
        if (engine::GameObject& c = parent.transform().GetChild(i)->gameObject(); c.name() == name) return &c;
    return nullptr;
}

TEST(BattleEffects, ASparkleTurnsWhereATankIsAboutToAppearAndGoesWhenItHas) {
    BattleFixture b;
    std::set<std::string> player;  // the player's own drop-in is announced the same way
    ASSERT_TRUE(b.RunUntil([&] {
        if (auto* s = ChildNamed(*engine::Find("PlayerSpawnPoint"), "Sparkle"); s && s->activeInHierarchy())
            player.insert(Picture(*s));
        return b.player() != nullptr;
    }));
    EXPECT_GE(player.size(), 3u) << "the sparkle turns through its pictures";

    engine::GameObject* point = nullptr;
    ASSERT_TRUE(b.RunUntil(
        [&] {
            for (auto* s : engine::FindObjectsOfType<Spawner>())
                if (!s->isPlayer && s->Sparkle && s->Sparkle->activeInHierarchy()) point = &s->gameObject();
            return point != nullptr;
        },
        10));
    EXPECT_TRUE(test::AliveEnemies().empty()) << "the warning comes before the tank";
    std::set<std::string> seen;
    engine::GameObject& sparkle = *point->GetComponent<Spawner>()->Sparkle;
    ASSERT_TRUE(b.RunUntil([&] {
        if (sparkle.activeInHierarchy()) seen.insert(Picture(sparkle));
        return !test::AliveEnemies().empty();
    }));
    EXPECT_EQ(seen, (std::set<std::string>{"spawn_0", "spawn_1", "spawn_2", "spawn_3"}));
    b.t().Frame();
    EXPECT_FALSE(sparkle.activeInHierarchy());
}

TEST(BattleEffects, ADestroyedTankExplodesThroughEveryPictureAndAShieldShimmers) {
    BattleFixture b;
    PlayeMovement& tank = b.UntilPlayer();
    std::set<std::string> shield;
    engine::GameObject& ring = *tank.Shield;
    for (int i = 0; i < 30; ++i) {
        b.t().Frame();
        if (ring.activeInHierarchy()) shield.insert(Picture(ring));
    }
    EXPECT_EQ(shield, (std::set<std::string>{"shield_0", "shield_1"}));

    ASSERT_TRUE(b.RunUntil([] { return !test::AliveEnemies().empty(); }, 10));
    engine::GameObject& enemy = *test::AliveEnemies().front();
    engine::GameObject& blast = enemy.transform().GetChild(Health::kEnemyExplosionChild)->gameObject();
    engine::Ref<engine::GameObject> alive(&enemy);
    test::Kill(enemy);
    std::set<std::string> seen;
    b.RunUntil([&] {
        if (!alive) return true;
        if (blast.activeInHierarchy()) seen.insert(Picture(blast));
        return false;
    });
    EXPECT_EQ(seen, (std::set<std::string>{"explosion_0", "explosion_1", "explosion_2", "explosion_3",
                                           "explosion_4"}));
}

TEST(BattleEffects, TheGateOpensWhenTheStageIsClearedAndIsShutAgainOnTheNext) {
    BattleFixture b;
    b.UntilPlayer();
    engine::GameObject& gate = *engine::Find("Gate");
    EXPECT_EQ(Picture(gate), "gate_0");
    ASSERT_TRUE(test::ClearStage(b));
    b.t().Seconds(1);
    EXPECT_EQ(Picture(gate), "gate_3") << "opened, and held open";
    b.match().BeginGame();
    b.t().Frame();
    EXPECT_EQ(Picture(gate), "gate_0");
}

}  // namespace
}  // namespace vexmoor
