// Power-ups: the marked enemy's drop, pick-up by the player's tank only, each effect and its end after the
// (extended) duration, a paused game holding the timers, the stage start cancelling what is pending, and
// the developers' F key.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/KeyCode.h"
#include "engine/ui/Text.h"
#include "game/battlefield/MapGenerator.h"
#include "game/combat/Health.h"
#include "game/combat/PlayeMovement.h"
#include "game/enemies/AIController.h"
#include "game/enemies/EnemyAI.h"
#include "game/enemies/SmartAI.h"
#include "game/match/GameManager.h"
#include "game/match/MasterTracker.h"
#include "game/match/StateManager.h"
#include "game/powerups/PowerUP.h"
#include "game/powerups/PowerupDistributionManager.h"
#include "game/progress/PlayerProfile.h"
#include "support/BattleFixture.h"
#include "support/StageFlow.h"

namespace vexmoor {
namespace {

using test::BattleFixture;
using Type = PowerUP::TypeOfPowerUps;

// Plays a campaign battle and reaches the match's single pick-up object through the GameManager.
// Tests either lay the pick-up on the field with ActivatePowerUp or apply a kind directly with
// Use.
class Powerups : public ::testing::Test {
protected:
    explicit Powerups(bool developer = false) : b({}, true, 1, LevelTypes::Campaign, {}, developer) {}
    GameManager& m() { return b.match(); }
    engine::GameObject& pickup() { return *m().PowerupRef; }
    PowerUP& power() { return *pickup().GetComponent<PowerUP>(); }
    // Applies a kind at once, with no pick-up on the field and no random draw. The name passed is
    // that of the collector, which the grenade test finds again as the killer's name.
    void Use(Type kind) {
        power().SelectedPowerUp = kind;
        power().UsePowerUp("Offline");
    }
    // Runs until n enemies are on the field, and lists them in the match.
    void UntilEnemies(std::size_t n) {
        // Gives up after 20 s. The assertion needs a function returning void, and on failure it
        // leaves this helper, not the test that called it.
        ASSERT_TRUE(b.RunUntil([&] { return test::AliveEnemies().size() >= n; }, 20));
        m().ActiveTanksInScene();
    }
    std::string Toast() { return m().Convey_Text->text; }

    BattleFixture b;
};

TEST_F(Powerups, TheMarkedEnemyDropsAPickUpOnItsCellThatGoesAfterFifteenSeconds) {
    b.UntilPlayer();
    test::Published published;
    UntilEnemies(1);
    engine::GameObject* carrier = test::AliveEnemies()[0];
    // The first enemy of this battle is the marked one, and the rest of the test depends on it.
    ASSERT_TRUE(carrier->GetComponent<SmartAI>()->isPowerUpTank);
    const engine::Vector3 at = carrier->transform().position();
    test::Kill(*carrier);
    // The drop does not appear at the moment of the kill but a little later, within 0.6 s.
    b.t().Seconds(0.6);
    ASSERT_TRUE(pickup().activeSelf());
    // The cast cuts towards zero, so an enemy at x = -3.5 would drop its pick-up at -3, not at -4.
    EXPECT_EQ(pickup().transform().position(),
              (engine::Vector3{static_cast<float>(static_cast<int>(at.x)),
                               static_cast<float>(static_cast<int>(at.y)), 0}));
    EXPECT_GE(m().PowerupID, 0);
    EXPECT_LE(m().PowerupID, 3) << "a drop is never a life";
    EXPECT_TRUE(published.Find("//ingame/powerup_appears").first);
    // The fifteen seconds count from the drop, not from the kill: 0.6 + 14.8 = 15.4 s after the
    // kill the pick-up is still there, and 0.4 s later it is gone.
    b.t().Seconds(14.8);
    EXPECT_TRUE(pickup().activeSelf());
    b.t().Seconds(0.4);
    EXPECT_FALSE(pickup().activeSelf());
    EXPECT_EQ(pickup().transform().position(), GameManager::kPowerupParking);
}

TEST_F(Powerups, DrawnKindsCoverTheFourDropKindsOnly) {
    std::set<int> seen;
    // With four equally likely kinds, the chance that 200 draws miss one is far below one in a
    // billion. The set comparison also fails on any kind outside 0 to 3.
    for (int i = 0; i < 200; ++i) {
        m().GeneratePowerID();
        seen.insert(m().PowerupID);
    }
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3}));
}

TEST_F(Powerups, OnlyThePlayersTankDrivingOverItCollectsIt) {
    PlayeMovement& tank = b.UntilPlayer();
    UntilEnemies(1);
    engine::GameObject* enemy = test::AliveEnemies()[0];
    // An enemy standing on the pick-up takes nothing.
    const engine::Vector3 e = enemy->transform().position();
    m().ActivatePowerUp({static_cast<int>(e.x), static_cast<int>(e.y)});
    // Set after ActivatePowerUp, so that this kind replaces whatever the activation chose.
    power().SelectedPowerUp = Type::Tank;
    b.t().Seconds(0.5);
    EXPECT_TRUE(pickup().activeSelf());

    // One below the full three, so that a life can still be added.
    MasterTracker::PlayerLives = 2;
    const int score = MasterTracker::PlayerScore;
    // The tank starts three cells below the pick-up in the same column, so holding Up drives it
    // over.
    b.Place(tank, {5, -5, 0});
    m().ActivatePowerUp({5, -2});
    power().SelectedPowerUp = Type::Tank;
    b.Key(engine::KeyCode::Up, true);
    ASSERT_TRUE(b.RunUntil([&] { return !pickup().activeSelf(); }, 3));
    b.Key(engine::KeyCode::Up, false);
    EXPECT_EQ(MasterTracker::PlayerLives, 3);
    EXPECT_EQ(MasterTracker::PlayerScore, score + GameManager::kPowerupPoints);
    EXPECT_EQ(Toast(), "Life");
}

TEST_F(Powerups, ALifeAtFullLivesGivesOnlyThePoints) {
    b.UntilPlayer();
    test::Published published;
    MasterTracker::PlayerLives = 3;
    // Blanked so that an unwanted toast would show; the text is expected to be still empty
    // afterwards.
    m().Convey_Text->text = "";
    Use(Type::Tank);
    EXPECT_EQ(MasterTracker::PlayerLives, 3);
    EXPECT_EQ(MasterTracker::PlayerScore, GameManager::kPowerupPoints);
    EXPECT_EQ(Toast(), "");
    EXPECT_EQ(published.Find("//ingame/powerup_collected").second, "level=1;powerup=life;");
}

struct TimedCase {
    const char* name;
    Type kind;
    // Names the GameManager field that holds this effect's duration, so that one loop can lengthen
    // a different field for each case.
    std::int32_t GameManager::*duration;
    const char* toast;
};

// One loop covers the three effects. Each is lengthened, started, paused halfway and checked just
// before and just after its end.
TEST_F(Powerups, EachTimedEffectLastsItsExtendedDurationAndAPauseHoldsIt) {
    PlayeMovement& tank = b.UntilPlayer();
    UntilEnemies(1);
    EnemyAI* enemy = test::AliveEnemies()[0]->GetComponent<EnemyAI>();
    const engine::Vector2Int ring{-3, -13};
    // The freeze and the shovel are checked by their effect on the field as well as by the match's
    // flag, so that neither can end without the other.
    const std::map<Type, std::function<bool()>> active{
        {Type::Shield, [&] { return tank.isShieldOn; }},
        {Type::Timer, [&] { return enemy->Freezing && m().isTimerPowerActive; }},
        {Type::Shovel, [&] { return b.CodeAt(ring) == MapGenerator::kSteel && m().isShovelPowerActive; }},
    };
    for (const TimedCase& c :
         {TimedCase{"shield", Type::Shield, &GameManager::ShieldDuration, "Shielded"},
          TimedCase{"timer", Type::Timer, &GameManager::FreezeDuration, "Freeze"},
          TimedCase{"shovel", Type::Shovel, &GameManager::BricksAroundDuration, "Fortified"}}) {
        SCOPED_TRACE(c.name);
        // A shield left over from the tank's start would make the shield case pass without the
        // power-up.
        tank.DisableShield();
        m().*c.duration += GameManager::kDurationStep;  // a shop purchase: 8 s
        Use(c.kind);
        EXPECT_EQ(Toast(), c.toast);
        EXPECT_TRUE(active.at(c.kind)());
        b.t().Seconds(3);
        // With the time scale at 0 the frames run on but game time stands still. The effect has
        // then used 3 + 4.8 = 7.8 of its 8 s at the next check and 8.2 s at the last one. Were the
        // pause counted, it would have ended long before, at 11.8 s.
        engine::Time::timeScale = 0;
        b.t().Seconds(4);  // a pause stops the effect's clock
        engine::Time::timeScale = 1;
        b.t().Seconds(4.8);
        EXPECT_TRUE(active.at(c.kind)());
        b.t().Seconds(0.4);
        EXPECT_FALSE(active.at(c.kind)());
    }
    EXPECT_EQ(b.CodeAt(ring), MapGenerator::kBrick) << "the shovel's steel turns back to bricks";
}

TEST_F(Powerups, ASecondTimerRestartsTheFreezeAndASecondShovelKeepsTheFirstRebuild) {
    b.UntilPlayer();
    UntilEnemies(1);
    EnemyAI* enemy = test::AliveEnemies()[0]->GetComponent<EnemyAI>();
    Use(Type::Timer);
    b.t().Seconds(3);
    // Restarts the freeze at 3 s: the enemy is still frozen at 7.9 s and free at 8.1 s, five
    // seconds after the second use.
    Use(Type::Timer);
    b.t().Seconds(4.9);
    EXPECT_TRUE(enemy->Freezing);
    b.t().Seconds(0.2);
    EXPECT_FALSE(enemy->Freezing);

    const engine::Vector2Int ring{-3, -13};
    Use(Type::Shovel);
    b.t().Seconds(3);
    // The shovel follows the opposite rule. The second use comes at 3 s, yet the bricks are back
    // at 5.1 s, on the first use's schedule.
    Use(Type::Shovel);
    b.t().Seconds(2.1);
    EXPECT_EQ(b.CodeAt(ring), MapGenerator::kBrick) << "the first shovel's rebuild still runs";
}

// The bricks right of the Eagle were shot away and the player's tank stands where they were: neither the
// shovel's steel nor the bricks after it are built inside the tank, nor in front of a step into the ring.
TEST_F(Powerups, TheEaglesWallsAreNeverBuiltUnderATank) {
    PlayeMovement& tank = b.UntilPlayer();
    // A tank at (1, -12) covers columns 0 and 1 and rows -13 and -12, so these are the two wall
    // cells beneath it.
    const engine::Vector2Int under[] = {{0, -12}, {0, -13}};
    // The first cell is in the same wall just below the tank, the second in the wall on the other
    // side of the Eagle. Both must be rebuilt, which shows that just the covered cells are left
    // out.
    const engine::Vector2Int beside{0, -14}, across{-3, -13};
    auto underTankOpen = [&] {
        return b.CodeAt(under[0]) == MapGenerator::kEmpty && b.CodeAt(under[1]) == MapGenerator::kEmpty;
    };
    for (const auto cell : under)
        b.Paint(cell, MapGenerator::kEmpty);
    b.Place(tank, {1, -12, 0});

    Use(Type::Shovel);
    EXPECT_TRUE(underTankOpen());
    EXPECT_EQ(b.CodeAt(beside), MapGenerator::kSteel);
    b.t().Seconds(m().BricksAroundDuration + 0.2);
    EXPECT_TRUE(underTankOpen());
    EXPECT_EQ(b.CodeAt(beside), MapGenerator::kBrick);
    EXPECT_EQ(b.CodeAt(across), MapGenerator::kBrick);

    // A step into the ring has begun (the tank still stands outside it) when a revive puts the bricks back.
    b.Place(tank, {2, -12, 0});
    // At x = 2 the tank covers columns 1 and 2, and the step will bring it over column 0. No frame
    // runs before the rebuild, so the wall cells must be kept open for where the tank is going,
    // not for where it stands.
    tank.StartCoroutine(tank.Move(-1, TargetDirection::Left));
    m().SetBricksAroundEagle();
    EXPECT_TRUE(underTankOpen());
    ASSERT_TRUE(b.RunUntil([&] { return !tank.isMoving; }, 1));
    EXPECT_EQ(tank.transform().position(), (engine::Vector3{1, -12, 0}));

    // Once the tank has gone the next rebuild closes the ring.
    b.Place(tank, {5, -12, 0});
    m().SetBricksAroundEagle();
    for (const auto cell : under)
        EXPECT_EQ(b.CodeAt(cell), MapGenerator::kBrick);
}

TEST_F(Powerups, TheGrenadeDownsEveryEnemyForNothingAndItsFlagGoesWithTheDeaths) {
    b.UntilPlayer();
    UntilEnemies(2);
    const auto victims = test::AliveEnemies();
    // The grenade marks its victims at once and lets them die about three seconds later: all are
    // still there after 2.9 s and none after 3.2 s. Meanwhile their AI is switched off, and the
    // match's flag stays up until the deaths.
    Use(Type::Grenade);
    EXPECT_TRUE(m().isGrenadePowerUP);
    EXPECT_EQ(Toast(), "Grenade");
    for (auto* v : victims) {
        auto* health = v->GetComponent<Health>();
        EXPECT_TRUE(health->KilledByGrenade);
        EXPECT_EQ(health->strKillerName, "Offline");
        EXPECT_GT(health->GetHealth(), 0) << "hit points stay until the death";
        EXPECT_FALSE(v->GetComponent<EnemyAI>()->enabled());
    }
    b.t().Seconds(2.9);
    EXPECT_EQ(test::AliveEnemies().size(), victims.size());
    b.t().Seconds(0.3);
    EXPECT_TRUE(test::AliveEnemies().empty());
    EXPECT_FALSE(m().isGrenadePowerUP);
    EXPECT_EQ(b.device.vibrator.pulses.back(), 20);
}

TEST_F(Powerups, ANewStageCancelsTheLastStagesPendingRebuildAndFlags) {
    b.UntilPlayer();
    Use(Type::Shovel);
    // Raised by hand, with no dying enemies to take it down, so that BeginGame is what must clear
    // it.
    m().isGrenadePowerUP = true;
    m().BeginGame();
    EXPECT_FALSE(m().isShovelPowerActive);
    EXPECT_FALSE(m().isGrenadePowerUP);
    b.UntilPlayer();
    const engine::Vector2Int emptied{0, -12};
    // Opens a cell of the Eagle's wall that a leftover rebuild would fill. Six seconds outlast the
    // shovel's five, so such a rebuild would have run by the check.
    b.Paint(emptied, MapGenerator::kEmpty);
    b.t().Seconds(6);
    EXPECT_EQ(b.CodeAt(emptied), MapGenerator::kEmpty) << "no late rebuild on the new stage";
}

TEST_F(Powerups, ShieldForAPartnerWhoIsGoneIsSkippedAndTheRestStillRuns) {
    b.UntilPlayer();
    test::Published published;
    // Live mode with no partner in the match: the shield has nobody to go to, yet the points and
    // the published event must still come. The flag is static, so it is taken back right after the
    // use.
    PlayerProfile::isLiveMode = true;
    Use(Type::Shield);
    PlayerProfile::isLiveMode = false;
    EXPECT_TRUE(published.Find("//ingame/powerup_collected").first);
    EXPECT_EQ(MasterTracker::PlayerScore, GameManager::kPowerupPoints);
}

TEST_F(Powerups, WithoutTheDeveloperFlagTheFKeyDoesNothing) {
    b.UntilPlayer();
    m().ActivatePowerUp({5, 5});
    b.Key(engine::KeyCode::F, true);
    b.t().Frame();
    b.Key(engine::KeyCode::F, false);
    b.t().Frame();
    EXPECT_TRUE(pickup().activeSelf());
}

// Differs from Powerups just in the developer flag given to the battle, which switches the F key
// on.
class DevPowerups : public Powerups {
protected:
    DevPowerups() : Powerups(true) {}
};

TEST_F(DevPowerups, TheFKeyCollectsTheShownPickUpForTheLiveTankOnly) {
    PlayeMovement& tank = b.UntilPlayer();
    m().ActivatePowerUp({5, 5});
    power().SelectedPowerUp = Type::Shovel;
    tank.Exploded = true;  // no live tank: nothing happens
    b.Key(engine::KeyCode::F, true);
    b.t().Frame();
    b.Key(engine::KeyCode::F, false);
    b.t().Frame();
    EXPECT_TRUE(pickup().activeSelf());
    tank.Exploded = false;
    // The key was let go above, so this counts as a new press, now with a live tank.
    b.Key(engine::KeyCode::F, true);
    b.t().Frame();
    b.Key(engine::KeyCode::F, false);
    EXPECT_FALSE(pickup().activeSelf());
    EXPECT_TRUE(m().isShovelPowerActive);
}

// Items are tried in file order and both ends of a range belong to it. Level 3 lies in the first
// two ranges and gets the first, level 4 gets the second, and level 0 is below them all. Level 15
// finds nothing, because the item reaching to 20 has an unreadable lower end.
TEST(PowerupDistribution, TheFirstItemWhoseRangeHoldsTheLevelAnswers) {
    test::DataFixture data;
    data.WriteAsset("PowerupDistribution.json", R"({"Powerup": [
        {"min_stage": 1, "max_stage": 3, "powerup": ["shield"], "isRandom": false},
        {"min_stage": 3, "max_stage": 9, "powerup": ["grenade", "timer"], "isRandom": true},
        {"min_stage": "x", "max_stage": 20, "powerup": [], "isRandom": true}]})");
    const test::LogCapture log;  // the third item's range is read, and refused, at each look-up
    // Makes the manager read the file just written instead of what it may hold from before.
    PowerupDistributionManager::Instance()->Refresh();
    struct Case {
        int level;
        int item;  // -1: none
    };
    const auto all = PowerupDistributionManager::AllPowerups();
    ASSERT_TRUE(all);
    ASSERT_EQ(all->size(), 3u);
    for (const Case c : {Case{1, 0}, Case{3, 0}, Case{4, 1}, Case{9, 1}, Case{15, -1}, Case{0, -1}}) {
        const auto found = PowerupDistributionManager::GetPowerupValues(c.level);
        if (c.item < 0)
            EXPECT_EQ(found, nullptr) << c.level;
        else
            EXPECT_EQ(found, (*all)[static_cast<std::size_t>(c.item)]) << c.level;
    }
    EXPECT_EQ((*all)[1]->LevelPowerup(), (std::vector<std::string>{"grenade", "timer"}));
    EXPECT_TRUE((*all)[1]->isRandom());
    EXPECT_TRUE(log.HasError({"PowerupDistribution.json", "min_stage", "\"x\""})) << log.AllErrors();
    // The manager is a shared instance, so this test's table is dropped before another test can
    // see it.
    PowerupDistributionManager::Instance()->Clear();
}

}  // namespace
}  // namespace vexmoor
