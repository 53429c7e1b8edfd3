/*
 * Drives the enemy director in two ways. The first test works on a bare controller: it sets the
 * counts and the order, builds the queue and drains it kind by kind. The others step a battle
 * scene frame by frame, wait until the spawn ticks are scheduled, and measure later events from
 * that moment. Tank counts have to be set before that wait, because the queue is built from them
 * during it. Two views of the enemies are compared throughout: the tracker's number, which rises
 * with the tick, and the director's object list, where a tank shows up after its spawn animation.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/ui/Text.h"
#include "game/combat/Health.h"
#include "game/enemies/AIController.h"
#include "game/enemies/SmartAI.h"
#include "game/enemies/Spawner.h"
#include "game/enemies/TankProgressionManager.h"
#include "game/match/GameManager.h"
#include "game/match/MasterTracker.h"
#include "support/BattleFixture.h"
#include "support/TestEngine.h"

namespace vexmoor {
namespace {

using K = TankType;
// One frame in seconds. Timings are read once a frame, so a measured event can land a frame late;
// tolerances are given as multiples of this, for example 1.5 frames or 25 ms.
constexpr double kFrame = 1.0 / 60;

// One roster and order with two expected results. The queue may hold more or fewer tanks than the
// counts allow, while the sent list has to match the counts exactly.
struct QueueCase {
    const char* name;
    std::map<K, int> counts;
    std::vector<K> order;
    std::vector<K> queue;  // as the order builds it
    std::vector<K> sent;   // the kinds the spawns take, in order
};

TEST(EnemyQueue, TheSpawnsSendExactlyTheRosterWhateverTheOrderHolds) {
    // The scene is built inside the engine's constructor, so the controller's static instance is
    // already there on the next line.
    test::TestEngine t(
        [](engine::Scene& s) { s.CreateGameObject("AIController").AddComponent<AIController>(); });
    AIController& d = *AIController::instance;
    // An order entry puts as many tanks in the queue as its kind's full count, even when the kind
    // was queued before. In the first case the order Armored, Big, Small, Big gives A, B, S, S, B
    // for one Big tank. The counts then decide at sending time: the second B finds its count at 0
    // and is passed over. Kinds the order leaves out follow once the queue is used up, as the
    // empty order shows: Small, then Big twice, then Armored.
    const QueueCase cases[] = {
        {"each group once",
         {{K::SmallTank, 2}, {K::BigTank, 1}, {K::ArmoredTank, 1}},
         {K::ArmoredTank, K::BigTank, K::SmallTank, K::BigTank},
         {K::ArmoredTank, K::BigTank, K::SmallTank, K::SmallTank, K::BigTank},
         {K::ArmoredTank, K::BigTank, K::SmallTank, K::SmallTank}},
        {"a kind missing from the order",
         {{K::SmallTank, 4}, {K::FastTank, 2}},
         {K::SmallTank},
         {K::SmallTank, K::SmallTank, K::SmallTank, K::SmallTank},
         {K::SmallTank, K::SmallTank, K::SmallTank, K::SmallTank, K::FastTank, K::FastTank}},
        {"a kind repeated early",
         {{K::SmallTank, 1}, {K::FastTank, 1}},
         {K::SmallTank, K::SmallTank, K::FastTank, K::SmallTank},
         {K::SmallTank, K::SmallTank, K::FastTank, K::SmallTank},
         {K::SmallTank, K::FastTank}},
        {"an empty order",
         {{K::ArmoredTank, 1}, {K::SmallTank, 1}, {K::BigTank, 2}},
         {},
         {},
         {K::SmallTank, K::BigTank, K::BigTank, K::ArmoredTank}},
        {"nothing to send", {}, {K::SmallTank, K::FastTank}, {}, {}},
    };
    for (const auto& c : cases) {
        // Every kind is written, including those at zero, because the same controller serves all
        // cases in turn.
        for (K k : {K::SmallTank, K::FastTank, K::BigTank, K::ArmoredTank})
            d.RemainingOf(k) = c.counts.contains(k) ? c.counts.at(k) : 0;
        d.OrderOfTankGroup = c.order;
        d.SpawningTankOrderList();
        EXPECT_EQ(d.tankToSpawn, c.queue) << c.name;
        std::vector<K> sent;
        // TakeNextKind lowers the count of the kind it returns and gives an empty optional when
        // nothing is left, which ends the loop.
        while (auto k = d.TakeNextKind()) {
            sent.push_back(*k);
            for (K each : {K::SmallTank, K::FastTank, K::BigTank, K::ArmoredTank})
                ASSERT_GE(d.RemainingOf(each), 0) << c.name;
            // The largest roster here has six tanks, so passing 32 means the counts have stopped
            // falling. The assertion then ends the test instead of letting the loop run forever.
            ASSERT_LE(sent.size(), 32u) << c.name;
        }
        EXPECT_EQ(sent, c.sent) << c.name;
        EXPECT_EQ(d.RemainingTotal(), 0) << c.name;
    }
}

// The battle scene with the director's counts set before the first player spawn builds the queue. The
// enemies stay on their spawn points, so the points' free-cell tests see them there.
class EnemyDirector : public ::testing::Test {
protected:
    // The flag is static and outlives the test, so the destructor clears it again; otherwise tests
    // run later in the same process would get enemies that stand still.
    EnemyDirector() { EnemyAI::HoldStillForTests = true; }
    ~EnemyDirector() override { EnemyAI::HoldStillForTests = false; }

    AIController& director() { return *AIController::instance; }
    void SetCounts(int small, int fast, int big, int armored) {
        director().SmallTanks = small;
        director().FastTanks = fast;
        director().BigTanks = big;
        director().ArmoredTanks = armored;
    }
    // Leaves out emptied references and tanks already marked for destruction. The list's order is
    // kept, and the tests below read it as the order of spawning.
    std::vector<engine::GameObject*> Alive() {
        std::vector<engine::GameObject*> alive;
        for (const auto& e : director().EnemiesInScene)
            if (e && !e->isDestroying()) alive.push_back(e.get());
        return alive;
    }
    // Runs until the director's ticks are scheduled; the time they were.
    double UntilEnemiesStart() {
        // EXPECT rather than ASSERT, since a function that returns a value cannot use the ASSERT
        // macros. On a timeout the test is marked failed but still goes on with the current time.
        EXPECT_TRUE(f.RunUntil([&] { return director().IsInvoking(&AIController::SpawnEnemy); }, 3));
        return engine::Time::time();
    }
    // Goes through the normal damage path with eight hits in a row. A failed assertion leaves just
    // this helper, not the test that called it.
    static void Kill(engine::GameObject& tank) {
        auto* health = tank.GetComponent<Health>();
        ASSERT_TRUE(health);
        for (int i = 0; i < 8; ++i)
            health->TakeDamage("test");
    }
    std::string Toast() { return f.match().Convey_Text ? f.match().Convey_Text->text : ""; }

    test::BattleFixture f;
};

// With ticks at 3, 8, 13 and 18 s the scene is full at four tanks. One is killed after 20 s, so
// the tick at 23 s has room for a fifth, and 8 - 5 leaves 3 in the count.
TEST_F(EnemyDirector, TicksComeThreeSecondsInThenEveryFiveAndAdmitWhileFewerThanFourAreAlive) {
    SetCounts(8, 0, 0, 0);
    const double start = UntilEnemiesStart();
    std::vector<double> admitted;
    int last = MasterTracker::NumberOfActiveEnemyInScene;
    std::size_t mostAlive = 0;
    bool killed = false;
    while (engine::Time::time() - start < 24) {
        f.t().Frame();
        const int now = MasterTracker::NumberOfActiveEnemyInScene;
        if (now > last) admitted.push_back(engine::Time::time() - start);
        // Follows the count down as well as up. After the kill it drops from 4 to 3, and the rise
        // back to 4 is then recorded as a new admission.
        last = now;
        mostAlive = std::max(mostAlive, Alive().size());
        EXPECT_LE(now, director().MaxNumberOfActiveEnemy);
        if (!killed && engine::Time::time() - start > 20) {
            ASSERT_EQ(Alive().size(), 4u);
            Kill(*Alive().front());
            killed = true;
        }
    }
    const std::vector<double> expected{3, 8, 13, 18, 23};
    ASSERT_EQ(admitted.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(admitted[i], expected[i], 1.5 * kFrame) << "spawn " << i;
    EXPECT_EQ(mostAlive, 4u);
    EXPECT_EQ(director().SmallTanks, 3);
}

TEST_F(EnemyDirector, SpawnedTanksTakeTheirBandsStatsAndOnlyTheFirstCarriesThePowerUp) {
    f.data.WriteAsset("TankProgress.json", R"({"Progress": [{"min_ms": 1, "max_ms": 1,
        "grunt": {"s": 2, "cds": 9}, "runner": {"fr": 1.5}}]})");
    // The progression table can outlive a test, so it is emptied before the new asset is needed
    // and again at the end, which keeps these values from reaching later tests.
    if (auto table = TankProgressionManager::ExistingInstance()) table->Clear();
    SetCounts(2, 0, 1, 0);  // no band object for the Sly: it keeps the template's values
    director().OrderOfTankGroup = {K::BigTank, K::SmallTank};
    UntilEnemiesStart();
    // Big comes at 3 s and the two Small tanks at 8 and 13 s, so 15 s leaves time for the last
    // spawn animation.
    ASSERT_TRUE(f.RunUntil([&] { return Alive().size() == 3; }, 15));
    // A default-built component supplies the template values, so the expectation for Big follows
    // any change to those defaults.
    const SmartAI t;
    const struct {
        const char* tag;
        int speed, smartSteps;
        bool carrier;
    } expected[] = {{"Big", t.speed, t.smart_steps, true}, {"Small", 2, 9, false}, {"Small", 2, 9, false}};
    const auto alive = Alive();
    for (std::size_t i = 0; i < alive.size(); ++i) {
        auto* ai = alive[i]->GetComponent<SmartAI>();
        ASSERT_TRUE(ai);
        EXPECT_EQ(alive[i]->tag(), expected[i].tag) << i;
        EXPECT_EQ(ai->speed, expected[i].speed) << i;
        EXPECT_EQ(ai->smart_steps, expected[i].smartSteps) << i;
        EXPECT_EQ(ai->isPowerUpTank, expected[i].carrier) << i;
        // Every tank starts with its step down and heads for the Eagle outside the chase.
        EXPECT_TRUE(ai->FollowEagle) << i;
        EXPECT_FALSE(ai->SmartTankEnabled) << i;
    }
    if (auto table = TankProgressionManager::ExistingInstance()) table->Clear();
}

TEST_F(EnemyDirector, TheStageClearsOnTheTickAfterTheLastDeathAndOpensTheGate) {
    // The fixture's roster: Grunt 2, Runner 1, Brawler 1 in the order "0312".
    const double start = UntilEnemiesStart();
    ASSERT_TRUE(f.RunUntil([&] { return director().RemainingTotal() == 0 && Alive().size() == 4; }, 20));
    std::vector<std::string> tags;
    for (auto* tank : Alive())
        tags.push_back(tank->tag());
    EXPECT_EQ(tags, (std::vector<std::string>{"Small", "Small", "Armored", "Fast"}));
    // The points are used in turn; the first still holds its tank at the fourth spawn, so the next is
    // taken without a test.
    std::vector<float> xs;
    for (auto* tank : Alive())
        xs.push_back(tank->transform().position().x);
    EXPECT_EQ(xs, (std::vector<float>{-13, -1, 11, -1}));

    // Alive returns its own vector, so the kills can change the director's list without disturbing
    // this loop.
    for (auto* tank : Alive())
        Kill(*tank);
    // The last tank came with the tick at 18 s, so the count reaches zero before the next tick at
    // 23 s. The stage must not count as cleared in that gap.
    ASSERT_TRUE(f.RunUntil([] { return MasterTracker::NumberOfActiveEnemyInScene == 0; }, 2));
    EXPECT_NE(Toast(), AIController::kStageClearedText);
    EXPECT_FALSE(director().AllEnemyTankDestoryed);

    // The wait is a little longer than one five-second spawn interval, so a tick is certain to
    // fall inside it.
    ASSERT_TRUE(f.RunUntil([&] { return director().AllEnemyTankDestoryed; }, 5.5));
    const double since = engine::Time::time() - start - AIController::kFirstSpawnDelay;
    const double ticks = since / director().EnemySpawnRate;
    // A clear at 23 s gives (23 - 3) / 5 = 4, a whole number of ticks. The tolerance is in ticks
    // too: 2/60 of a tick is about 0.17 s.
    EXPECT_NEAR(ticks, std::round(ticks), 2 * kFrame) << "cleared between ticks";
    EXPECT_EQ(Toast(), AIController::kStageClearedText);
    engine::GameObject* gate = f.match().Gate.get();
    ASSERT_TRUE(gate);
    EXPECT_TRUE(gate->GetComponent<engine::Animator>()->GetBool("Open"));
    EXPECT_TRUE(gate->GetComponent<engine::Collider2D>()->enabled());
    EXPECT_FALSE(director().IsInvoking());
}

struct RestartCase {
    const char* name;
    double after;  // seconds after the director's ticks were scheduled: the first is due at 3, the next at 8
};

// At 3.3 s the first tank is still in its spawn animation. At 7.8 s the first tank is already in
// the scene and the second tick is 0.2 s away, so the restart has a living enemy to remove as
// well.
class RestartDuringSpawns : public EnemyDirector, public ::testing::WithParamInterface<RestartCase> {};

// Whatever the old stage had on its way, a tank in its spawn animation or a tick about to come, stays
// in the old stage: the new one's first enemy comes with its own first tick, counted.
TEST_P(RestartDuringSpawns, CancelsEveryPendingSpawnOfTheOldStage) {
    UntilEnemiesStart();
    f.t().Seconds(GetParam().after);
    f.match().RestartButton();
    const double restarted = engine::Time::time();
    const double firstTick = GameManager::kStageStartWait + AIController::kFirstSpawnDelay;
    // Stops 0.1 s short of the new stage's first tick, so that until then any enemy or count can
    // come only from the old stage.
    while (engine::Time::time() - restarted < firstTick - 0.1) {
        f.t().Frame();
        ASSERT_TRUE(Alive().empty()) << "an enemy " << engine::Time::time() - restarted
                                     << " s into the stage";
        ASSERT_EQ(MasterTracker::NumberOfActiveEnemyInScene, 0) << engine::Time::time() - restarted << " s";
    }
    // The first 0.2 s carries the clock 0.1 s past the tick; the rest covers the spawn animation
    // with a small margin. A second enemy at this point would be a leftover.
    f.t().Seconds(0.2 + Spawner::kSpawnSeconds + 0.1);
    EXPECT_EQ(Alive().size(), 1u);
    EXPECT_EQ(MasterTracker::NumberOfActiveEnemyInScene, 1);
}

// The case names become part of the test names, and GoogleTest accepts only letters, digits and
// underscores there.
INSTANTIATE_TEST_SUITE_P(Restarts, RestartDuringSpawns,
                         ::testing::Values(RestartCase{"DuringASpawnAnimation", 3.3},
                                           RestartCase{"JustBeforeATick", 7.8}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vexmoor
