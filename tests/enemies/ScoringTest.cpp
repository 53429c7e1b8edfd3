/*
 * Checks what a destroyed enemy is worth: its kind's counter, coins, points, kill streak, stars,
 * damage pictures and power-up drop. The star rule is tested as a plain function; the rest runs in
 * a battle scene where Enemy() places tanks that hold still and Kill() shoots them until their
 * destruction has finished. The results are read from the director, the match, the player's
 * profile and MasterTracker, which all outlast the tank.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"
#include "game/combat/Health.h"
#include "game/combat/PlayeMovement.h"
#include "game/enemies/AIController.h"
#include "game/enemies/SmartAI.h"
#include "game/match/GameManager.h"
#include "game/match/MasterTracker.h"
#include "game/progress/PlayerProfile.h"
#include "game/scoring/EnemyScore.h"
#include "support/BattleFixture.h"

namespace vexmoor {
namespace {

// A threshold must be exceeded, not just met. With a roster of 20 the shares are 4, 6 and 8; with
// 4 they are 0.8, 1.2 and 1.6, cut to 0, 1 and 1, so a streak of 2 jumps from one star to three.
TEST(Stars, FollowTheStreakAgainstTruncatedSharesOfTheRoster) {
    const struct {
        int streak, total, before, after;
    } cases[] = {
        {4, 20, 0, 0},  // thresholds 4, 6, 8: not exceeded, unchanged
        {5, 20, 0, 1}, {7, 20, 1, 2},
        {9, 20, 2, 3}, {4, 20, 3, 3},  // a restarted streak that passes nothing leaves the stars
        {5, 20, 3, 1},                 // one that passes the first threshold only sets them back to 1
        {1, 4, 0, 1},                  // thresholds 0, 1, 1
        {2, 4, 1, 3},  {1, 0, 0, 3},   // no roster: every threshold is 0
        {0, 4, 2, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EnemyScore::StarsForStreak(c.streak, c.total, c.before), c.after)
            << c.streak << " of " << c.total << " from " << c.before;
}

// The battle scene (its roster: 4 tanks) with the director's own spawns stopped; kills are booked through
// the real destruction, one fatal hit at a time.
class Scoring : public ::testing::Test {
protected:
    Scoring() {
        f.UntilPlayer();
        AIController::instance->StopInvokeSpawnEnemy();
        EnemyAI::HoldStillForTests = true;
    }
    // The flag is static and would otherwise stay raised for tests that run after this fixture.
    ~Scoring() override { EnemyAI::HoldStillForTests = false; }

    engine::GameObject& Enemy(const std::string& prefab, bool carrier = false) {
        // The step is taken before use, so the tanks of a test stand at x = 8, 4, 0, -4 in turn. A
        // tank is two cells wide, which leaves two free cells between neighbours.
        engine::GameObject* tank = engine::Instantiate(prefab, {static_cast<float>(next_ -= 4), 4, 0}, 0);
        tank->GetComponent<SmartAI>()->isPowerUpTank = carrier;  // as the director marks it, before it starts
        AIController::instance->EnemiesInScene.emplace_back(tank);
        ++MasterTracker::NumberOfActiveEnemyInScene;
        f.match().ActiveTanksInScene();
        f.t().Frame();
        return *tank;
    }
    // Destroys the tank with shells and runs its destruction to the end.
    void Kill(engine::GameObject& tank) {
        engine::Ref<engine::GameObject> ref(&tank);
        auto* health = tank.GetComponent<Health>();
        // The reference is tested before the health is read, because the component goes with its
        // tank. The loop lets a Brawler take its four hits and a weaker tank fewer; the wait below
        // then covers the time between the last hit and the tank's removal.
        while (ref && health->GetHealth() > 0)
            health->TakeDamage("player");
        f.RunUntil([&] { return !ref; }, 2);
    }
    void KillPlayer() {
        engine::Ref<engine::GameObject> ref(&f.player()->gameObject());
        f.player()->GetComponent<Health>()->TakeDamage("enemy");
        f.RunUntil([&] { return !ref; }, 2);
    }
    AIController& d() { return *AIController::instance; }

    test::BattleFixture f;
    int next_ = 12;
};

TEST_F(Scoring, EachKindBooksItsCounterCoinsAndPointsAndTheStreakSetsTheStars) {
    const int coins = PlayerProfile::PlayerCoins();
    Kill(Enemy("GruntTank"));
    EXPECT_EQ(d().SmallTankDestroyed, 1);
    EXPECT_EQ(PlayerProfile::PlayerCoins(), coins + 50) << "coins go to the profile at once";
    EXPECT_EQ(f.match().CurrentLevelScore, 100);
    EXPECT_EQ(f.match().LevelStars, 1);

    Kill(Enemy("BrawlerTank"));
    EXPECT_EQ(d().ArmoredTankDestroyed, 1);
    EXPECT_EQ(PlayerProfile::PlayerCoins(), coins + 250);
    EXPECT_EQ(f.match().CurrentLevelScore, 500);
    // The roster of 4 gives thresholds 0, 1 and 1: the first kill passed only the first of them,
    // and this second one passes all three at once.
    EXPECT_EQ(f.match().LevelStars, 3);
    EXPECT_EQ(f.match().LevelKillStreak, 2);

    KillPlayer();
    EXPECT_EQ(f.match().LevelKillStreak, 0);
    // The player's death put the streak back to 0, so this kill makes it 1 and the stars drop from
    // three to one, while the highest streak stays at 2.
    Kill(Enemy("SlyTank"));
    EXPECT_EQ(f.match().LevelStars, 1) << "the stars follow the current streak";
    EXPECT_EQ(f.match().HighestKillStreak, 2);
    Kill(Enemy("RunnerTank"));
    EXPECT_EQ(PlayerProfile::PlayerCoins(), coins + 500);
    EXPECT_EQ(f.match().CurrentLevelScore, 1000);
    EXPECT_EQ(d().BigTankDestroyed, 1);
    EXPECT_EQ(d().FastTankDestroyed, 1);

    // The bonus points of a collected power-up join the sum on the next reckoning.
    MasterTracker::PlayerScore += 100;
    f.match().GetCurrentLevelScore();
    EXPECT_EQ(f.match().CurrentLevelScore, 1100);
    // Reading the score for a display changes nothing.
    EXPECT_EQ(f.match().OverAllScore(), "1100");
    EXPECT_EQ(f.match().OverAllScore(), "1100");
    // The score is worked out afresh, not added to: 1000 for the kills plus 100 for the bonus.
    // Adding the bonus on each call would make 1200 here.
    f.match().GetCurrentLevelScore();
    EXPECT_EQ(f.match().CurrentLevelScore, 1100);
    EXPECT_EQ(MasterTracker::PlayerScore, 100);
}

TEST_F(Scoring, TheCoinMultiplierDoublesCoinsAndTheFloatingNumberShowsThem) {
    MasterTracker::CoinMultiplier = 2;
    const int coins = PlayerProfile::PlayerCoins();
    engine::GameObject& brawler = Enemy("BrawlerTank");
    // Book is called directly on a living tank, so no destruction runs. It returns the coins after
    // doubling: 200 becomes 400 here, and the Grunt's 50 becomes 100 below.
    EXPECT_EQ(EnemyScore::Book(*brawler.GetComponent<Health>()), 400);
    EXPECT_EQ(PlayerProfile::PlayerCoins(), coins + 400);
    engine::GameObject& grunt = Enemy("GruntTank");
    EXPECT_EQ(EnemyScore::Book(*grunt.GetComponent<Health>()), 100);
    EXPECT_EQ(PlayerProfile::PlayerCoins(), coins + 500);
}

// The kill's coins rise as a number from where the tank fell, on a copy of the scene's points label.
TEST_F(Scoring, AKillShowsItsPointsWhereTheTankFell) {
    engine::GameObject& grunt = Enemy("GruntTank");
    // The position is copied now, since the tank no longer exists after Kill.
    const engine::Vector3 at = grunt.transform().position();
    Kill(grunt);
    std::vector<engine::TextRenderer*> shown;
    // The scene's own label is the template and is left out, so exactly one copy should remain.
    for (engine::TextRenderer* t : engine::FindObjectsOfType<engine::TextRenderer>())
        if (&t->gameObject() != f.match().explosion_text.get()) shown.push_back(t);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_GT(std::stoi(shown[0]->text), 0);
    const engine::Vector3 label = shown[0]->transform().position();
    EXPECT_NEAR(label.x, at.x, 1.0f);  // shifted left by half the tank's picture
    // The number is read at an unknown point of its rise, so a range is checked rather than one
    // height.
    EXPECT_GE(label.y, at.y);
    EXPECT_LE(label.y, at.y + GameManager::kPointRise + 1e-3f);
}

TEST_F(Scoring, GrenadeVictimsAndKillsInsideTheGrenadeWindowBookNothing) {
    const int coins = PlayerProfile::PlayerCoins();
    engine::GameObject& marked = Enemy("GruntTank");
    marked.GetComponent<Health>()->KilledByGrenade = true;
    Kill(marked);
    // The first tank carried its own mark; this one has none and is covered only by the match-wide
    // flag. Both die by ordinary player shells, so nothing but the flags holds back the booking.
    f.match().isGrenadePowerUP = true;
    Kill(Enemy("RunnerTank"));
    // The flag is lowered only after Kill has run the destruction through, so the whole of it
    // falls inside the window.
    f.match().isGrenadePowerUP = false;
    EXPECT_EQ(d().SmallTankDestroyed + d().FastTankDestroyed, 0);
    EXPECT_EQ(PlayerProfile::PlayerCoins(), coins);
    EXPECT_EQ(f.match().LevelKillStreak, 0);
    EXPECT_EQ(f.match().LevelStars, 0);
    EXPECT_EQ(MasterTracker::NumberOfActiveEnemyInScene, 0) << "they still leave the field";
    // A later shell kill scores as usual.
    Kill(Enemy("GruntTank"));
    EXPECT_EQ(d().SmallTankDestroyed, 1);
}

TEST_F(Scoring, TheBrawlerShowsItsDamageAndTheCarrierBlinksAndDropsThePowerUpAtItsCell) {
    std::vector<engine::Vector2Int> drops;
    AIController::ActivatePowerUp() = [&](engine::Vector2Int cell) { drops.push_back(cell); };
    auto bodyPicture = [](engine::GameObject& tank) {
        return tank.transform()
            .GetChild(Health::kBodyChild)
            ->gameObject()
            .GetComponent<engine::SpriteRenderer>()
            ->sprite();
    };
    engine::GameObject& brawler = Enemy("BrawlerTank");
    auto* health = brawler.GetComponent<Health>();
    const AIController& director = d();
    std::vector<std::shared_ptr<const engine::Sprite>> shown{bodyPicture(brawler)};
    // Three hits take the Brawler from four health to one and leave it alive; the frame after each
    // hit lets its picture change before it is read.
    for (int hit = 0; hit < 3; ++hit) {
        health->TakeDamage("player");
        f.t().Frame();
        shown.push_back(bodyPicture(brawler));
    }
    EXPECT_EQ(shown, (std::vector<std::shared_ptr<const engine::Sprite>>{
                         director.FourHealthArmoredImage, director.ThreeHealthArmoredImage,
                         director.TwoHealthArmoredImage, director.OneHealthArmoredImage}));
    Kill(brawler);
    EXPECT_TRUE(drops.empty()) << "an unmarked tank drops nothing";

    engine::GameObject& carrier = Enemy("GruntTank", true);
    std::set<const engine::Sprite*> pictures;
    // The set keeps each different picture once, so 60 samples of a blinking tank come down to two
    // entries.
    for (int i = 0; i < 60; ++i, f.t().Frame())
        pictures.insert(bodyPicture(carrier).get());
    EXPECT_EQ(pictures.size(), 2u) << "its own colours and the marked ones, in turn";
    const engine::Vector3 at = carrier.transform().position();
    Kill(carrier);
    ASSERT_EQ(drops.size(), 1u);
    // The carrier is the second tank placed and has held still on its vertex, so the cell is (4,
    // 4) and the casts cut nothing off.
    EXPECT_EQ(drops[0], (engine::Vector2Int{static_cast<int>(at.x), static_cast<int>(at.y)}));
}

}  // namespace
}  // namespace vexmoor
