// The battle's shipped animations: the sparkle that warns of a tank about to appear, a destroyed tank's
// explosion, the shield's shimmer and the exit gate opening once the stage is cleared.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "game/battlefield/MapGenerator.h"
#include "game/combat/Eagle.h"
#include "game/combat/Health.h"
#include "game/combat/PlayeMovement.h"
#include "game/combat/WeaponController.h"
#include "game/enemies/AIController.h"
#include "game/enemies/Spawner.h"
#include "game/match/GameManager.h"
#include "support/BattleFixture.h"
#include "support/StageFlow.h"

namespace vexmoor {
namespace {

using test::BattleFixture;

// The name of the sprite an object shows now, or an empty string if it has no renderer or no
// sprite. An empty name that got into a collected set would make the exact comparisons below fail.
std::string Picture(const engine::GameObject& o) {
    const auto* r = o.GetComponent<engine::SpriteRenderer>();
    return r && r->sprite() ? r->sprite()->name : "";
}

// Looks through direct children only and returns the first match, or null. Deeper descendants are
// not searched.
engine::GameObject* ChildNamed(engine::GameObject& parent, const std::string& name) {
    for (int i = 0; i < parent.transform().childCount(); ++i)
        if (engine::GameObject& c = parent.transform().GetChild(i)->gameObject(); c.name() == name) return &c;
    return nullptr;
}

// The predicates given to RunUntil do double duty: besides deciding when to stop, they note the
// picture shown each time they are asked. An animation is thus sampled as the battle runs, and a
// set drops the repeats of a picture held for several frames.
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
    // Waits for an enemy spawner whose sparkle is showing. `point` keeps that spawner's object, so
    // the sampling that follows watches the same sparkle throughout.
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
    // The set must match exactly: a missing picture means the animation was cut short or skipped,
    // an extra one that the renderer showed something else.
    EXPECT_EQ(seen, (std::set<std::string>{"spawn_0", "spawn_1", "spawn_2", "spawn_3"}));
    // The sampling stops as soon as an enemy is alive, when the sparkle may still be up. One more
    // frame gives it time to go.
    b.t().Frame();
    EXPECT_FALSE(sparkle.activeInHierarchy());
}

TEST(BattleEffects, ADestroyedTankExplodesThroughEveryPictureAndAShieldShimmers) {
    BattleFixture b;
    PlayeMovement& tank = b.UntilPlayer();
    std::set<std::string> shield;
    engine::GameObject& ring = *tank.Shield;
    // Thirty frames, half a second, are sampled from the player's arrival, while the spawn shield
    // is up. Frames with the ring hidden are left out, so they cannot add a picture.
    for (int i = 0; i < 30; ++i) {
        b.t().Frame();
        if (ring.activeInHierarchy()) shield.insert(Picture(ring));
    }
    EXPECT_EQ(shield, (std::set<std::string>{"shield_0", "shield_1"}));

    ASSERT_TRUE(b.RunUntil([] { return !test::AliveEnemies().empty(); }, 10));
    engine::GameObject& enemy = *test::AliveEnemies().front();
    engine::GameObject& blast = enemy.transform().GetChild(Health::kEnemyExplosionChild)->gameObject();
    // The blast is a child of the enemy and goes with it. The Ref tells when the enemy is gone,
    // and the predicate has to test it before touching `blast`, which would otherwise be a
    // dangling reference.
    engine::Ref<engine::GameObject> alive(&enemy);
    test::Kill(enemy);
    std::set<std::string> seen;
    // The result of RunUntil is not asserted. If the enemy never went or the blast never showed,
    // the comparison of the pictures below is what fails.
    b.RunUntil([&] {
        if (!alive) return true;
        if (blast.activeInHierarchy()) seen.insert(Picture(blast));
        return false;
    });
    EXPECT_EQ(seen, (std::set<std::string>{"explosion_0", "explosion_1", "explosion_2", "explosion_3",
                                           "explosion_4"}));
}

// A shell fired up at a wall two cells ahead: steel gives a spark, brick a burst, each through its pictures.
TEST(BattleEffects, AShellThatHitsAWallSparksOnSteelAndBurstsOnBrick) {
    struct Case {
        int code;
        std::set<std::string> pictures;
    } cases[] = {{MapGenerator::kSteel, {"spark_0", "spark_1", "spark_2"}},
                 {MapGenerator::kBrick, {"brick_burst_0", "brick_burst_1", "brick_burst_2"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Each case gets a fresh battle with one wall material in two neighbouring cells of row 4.
        // The tank is then placed at the origin, below them.
        BattleFixture b({{{-1, 4}, c.code}, {{0, 4}, c.code}}, false);
        PlayeMovement& tank = b.UntilPlayer();
        b.Place(tank, {0, 0, 0});
        WeaponController& gun = *tank.WeaponControllerRef;
        gun.Fire();
        ASSERT_TRUE(gun.canonBall);
        engine::GameObject& shell = *gun.canonBall;
        std::set<std::string> seen;
        // Taken right after firing, before a frame runs, so it is the picture of a shell in
        // flight. Any other picture seen while the shell is active belongs to the impact.
        const std::string flying = Picture(shell);
        b.RunUntil([&] {
            if (shell.activeSelf() && Picture(shell) != flying) seen.insert(Picture(shell));
            return !shell.activeSelf();
        });
        EXPECT_EQ(seen, c.pictures);
        // The spent shell is switched off rather than destroyed, so the reference is still good
        // here. Its flying picture must be back by now, or the next shot would start out looking
        // like a spark or a burst.
        EXPECT_EQ(Picture(shell), flying) << "a shell fired again flies as a shell";
    }
}

TEST(BattleEffects, TheFallingBaseBlowsUpOnceAndARevivedOneStandsClear) {
    BattleFixture b;
    b.UntilPlayer();
    Eagle& base = *Eagle::instance;
    engine::GameObject& blast = *base.Blast;
    EXPECT_FALSE(blast.activeInHierarchy());
    base.SetDestroyed(true);
    std::set<std::string> seen;
    // Samples the blast until it is hidden again. If SetDestroyed had not shown it, the first
    // check would end the wait with an empty set, and the count of five below would fail.
    ASSERT_TRUE(b.RunUntil(
        [&] {
            if (blast.activeInHierarchy()) seen.insert(Picture(blast));
            return !blast.activeInHierarchy();
        },
        2));
    EXPECT_EQ(seen.size(), 5u) << "every picture of the big explosion";
    EXPECT_EQ(Picture(*engine::Find("Eagle")), "eagle_destroyed");
    // Reviving must restore the base's own picture without setting off the blast again, so both
    // are checked after one frame.
    base.SetDestroyed(false);
    b.t().Frame();
    EXPECT_FALSE(blast.activeInHierarchy());
    EXPECT_EQ(Picture(*engine::Find("Eagle")), "eagle");
}

TEST(BattleEffects, TheGateOpensWhenTheStageIsClearedAndIsShutAgainOnTheNext) {
    BattleFixture b;
    b.UntilPlayer();
    engine::GameObject& gate = *engine::Find("Gate");
    EXPECT_EQ(Picture(gate), "gate_0");
    ASSERT_TRUE(test::ClearStage(b));
    // A second is enough for the gate to reach its last picture. Finding gate_3 after the wait
    // shows that the animation neither loops nor falls back to gate_0.
    b.t().Seconds(1);
    EXPECT_EQ(Picture(gate), "gate_3") << "opened, and held open";
    // The same gate object is read again after the next stage begins, so its opened state has to
    // be reset and not carried over.
    b.match().BeginGame();
    b.t().Frame();
    EXPECT_EQ(Picture(gate), "gate_0");
}

}  // namespace
}  // namespace vexmoor
