// Shells, damage, the player's lives and the Eagle, in the battle scene.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/core/Objects.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/device/Device.h"
#include "engine/platform/headless/SilentMixer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/battlefield/MapGenerator.h"
#include "game/combat/Eagle.h"
#include "game/combat/Health.h"
#include "game/combat/PlayeMovement.h"
#include "game/combat/Projectile.h"
#include "game/combat/WeaponController.h"
#include "game/match/GameManager.h"
#include "game/match/MasterTracker.h"
#include "game/match/StateManager.h"
#include "game/prefabs/TankPrefabs.h"
#include "game/progress/PlayerProfile.h"
#include "game/scenes/BattleSprites.h"
#include "game/screens/LevelEnd.h"
#include "game/screens/ReviewedPopupScript.h"
#include "support/BattleFixture.h"

using namespace vexmoor;
using namespace vexmoor::test;
using engine::Vector2Int;
using engine::Vector3;

namespace {

// Rotation in degrees that sends a shell towards smaller y.
constexpr float kDown = 180;
// The waits after EnemyShell, from 0.4 to 1 second, are matched to this speed. A slower shell
// could still be in flight when the checks run.
constexpr int kEnemyShellSpeed = 20;

// Each test starts with a live, unshielded tank at the origin, so a plain shot flies up along x =
// 0. That line is the border between columns -1 and 0, which is why walls are built in pairs at
// those two columns.
class Combat : public ::testing::Test {
protected:
    explicit Combat(bool ring = true) : b({}, ring), tank(b.UntilPlayer()) {
        // A tank arrives with its shield on, and the shield would swallow the hits that the damage
        // tests rely on.
        tank.DisableShield();
        b.Place(tank, {0, 0, 0});
    }

    WeaponController& gun() { return *tank.WeaponControllerRef; }
    // The wait outlasts the flight and the hit, so the shell is inactive again and the next Fire
    // can use it.
    void FireAndSettle() {
        gun().Fire();
        b.t().Seconds(1.5);
    }
    // A brick as the layout makes it: the tile and a node that hunters must go round.
    void Brick(Vector2Int cell, int code = MapGenerator::kBrick) {
        b.Paint(cell, code);
        WorldTile* node = b.map().GetNodeByTilemapValues(cell);
        node->walkable = false;
        // Water or steel painted through this helper blocks the node without marking it as brick.
        node->isBrick = code == MapGenerator::kBrick;
    }
    const WorldTile& Node(Vector2Int cell) { return *b.map().GetNodeByTilemapValues(cell); }
    // An enemy shell on its way from `from`, facing `degrees`.
    engine::GameObject& EnemyShell(Vector3 from, float degrees) {
        engine::GameObject* shell = engine::Instantiate(kEnemyShellPrefab, from, degrees);
        // No weapon launches this shell, so its speed is set here, before a frame can move it.
        // Tests read the returned reference after the hit, which relies on a spent shell being
        // deactivated and not destroyed.
        shell->GetComponent<Projectile>()->Speed = kEnemyShellSpeed;
        return *shell;
    }

    // Must stay declared before `tank`: members are initialised in declaration order, and `tank`
    // is bound to what b.UntilPlayer() returns.
    BattleFixture b;
    // Refers to the first tank only. Once that one is destroyed, a test has to take the next tank
    // from UntilPlayer().
    PlayeMovement& tank;
};

// The attempt has used its revive offers, so a loss ends the stage at once.
void NoReviveOffersLeft(GameManager& m) {
    m.reviewedPopupScript->DeathCount = m.reviewedPopupScript->iMaxTimeToShow;
}

// Without the bricks round the base, a shell sent down from (-1, -9) reaches the Eagle instead of
// stopping at row -12.
class NoRing : public Combat {
protected:
    NoRing() : Combat(false) {}
};

// A code of 0 leaves the cell unpainted; 1 is brick and 2 is steel, as the case names show. The
// After fields hold the codes expected once the shot has settled.
struct WallCase {
    const char* name;
    int left, right;  // codes at (-1, 3) and (0, 3)
    bool destroySteel;
    int leftAfter, rightAfter;
};

class ShellAtWall : public Combat, public ::testing::WithParamInterface<WallCase> {};

// The shell touches both cells at once, and each contact is judged on its own. In BrickBesideSteel
// the left cell goes from 1 to 0 while the right one stays 2.
TEST_P(ShellAtWall, BreaksBricksPerContactAndStopsAtSteel) {
    const WallCase& c = GetParam();
    if (c.left) Brick({-1, 3}, c.left);
    if (c.right) Brick({0, 3}, c.right);
    gun().SetDestroySteel(c.destroySteel);
    FireAndSettle();
    EXPECT_EQ(b.CodeAt({-1, 3}), c.leftAfter);
    EXPECT_EQ(b.CodeAt({0, 3}), c.rightAfter);
    for (Vector2Int cell : {Vector2Int{-1, 3}, Vector2Int{0, 3}}) {
        // Steel that still stands has no opened node to check. In OneBrick the left cell was never
        // painted, so there the loop checks that its node stayed open.
        if (b.CodeAt(cell) != MapGenerator::kEmpty) continue;
        EXPECT_TRUE(Node(cell).walkable) << cell.x;
        EXPECT_FALSE(Node(cell).isBrick) << cell.x;
    }
    EXPECT_FALSE(gun().canonBall->activeSelf()) << "the shell is free to fire again";
    // An inactive shell keeps its last position, so y shows where it stopped. The wall's lower
    // edge is at y = 3.
    EXPECT_LT(gun().canonBall->transform().position().y, 3) << "it stopped at the wall";
}

// The last argument names each case after its `name` field. GoogleTest needs these names to be
// unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Walls, ShellAtWall,
                         ::testing::Values(WallCase{"TwoBricks", 1, 1, false, 0, 0},
                                           WallCase{"OneBrick", 0, 1, false, 0, 0},
                                           WallCase{"Steel", 2, 2, false, 2, 2},
                                           WallCase{"SteelBreaker", 2, 2, true, 0, 0},
                                           WallCase{"BrickBesideSteel", 1, 2, false, 0, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// The shot touches the brick and the water together, so nodes have to be opened cell by cell and
// not for everything the shell met.
TEST_F(Combat, ABrickHitNeverOpensTheWaterBesideIt) {
    Brick({-1, 3});
    Brick({0, 3}, MapGenerator::kWater);
    FireAndSettle();
    EXPECT_EQ(b.CodeAt({-1, 3}), MapGenerator::kEmpty);
    EXPECT_EQ(b.CodeAt({0, 3}), MapGenerator::kWater);
    EXPECT_FALSE(Node({0, 3}).walkable) << "hunters must not plan through the water";
}

TEST_F(Combat, TheBorderOnlySparksEvenForASteelBreaker) {
    gun().SetDestroySteel(true);
    // The border stands at y = 12 in a tilemap of its own. From y = 9 the shot reaches it with
    // nothing in between.
    b.Place(tank, {0, 9, 0});
    FireAndSettle();
    EXPECT_TRUE(b.map().BoundaryTilemap->HasTile({0, 12}));
    EXPECT_TRUE(b.map().BoundaryTilemap->HasTile({-1, 12}));
    EXPECT_FALSE(gun().canonBall->activeSelf());
}

TEST_F(Combat, OnlyAnEnemyShellBreakingTheRingRaisesTheAlarm) {
    // The text's parent is the object that is shown and hidden, so its active state tells whether
    // a message is up.
    engine::GameObject& toast = b.match().Convey_Text->transform().parent()->gameObject();
    b.Place(tank, {-1, -9, 0});
    tank.LookAtDirection(TargetDirection::Down);
    FireAndSettle();
    EXPECT_EQ(b.CodeAt({-1, -12}), MapGenerator::kEmpty);
    EXPECT_FALSE(toast.activeSelf()) << "the player's own shell";

    // The tank is moved out of the shell's path. At x = -2.5 the shell flies through the middle of
    // column -3, which spans -3 to -2, and so meets a ring brick that the first shot left
    // standing.
    b.Place(tank, {5, 5, 0});
    EnemyShell({-2.5f, -8, 0}, kDown);
    b.t().Seconds(1);
    EXPECT_EQ(b.CodeAt({-3, -12}), MapGenerator::kEmpty);
    EXPECT_TRUE(toast.activeSelf());
    EXPECT_EQ(b.match().Convey_Text->text, "UNDER ATTACK!");
}

// Both shells fly along x = 0 towards each other. The tank's health and the border tile show that
// neither flew on after they met.
TEST_F(Combat, ShellsThatMeetCancelOut) {
    gun().Fire();
    engine::GameObject& enemy = EnemyShell({0, 9, 0}, kDown);
    b.t().Seconds(1);
    EXPECT_FALSE(gun().canonBall->activeSelf());
    EXPECT_FALSE(enemy.activeSelf());
    EXPECT_EQ(tank.GetComponent<Health>()->GetHealth(), 1);
    EXPECT_TRUE(b.map().BoundaryTilemap->HasTile({0, 12}));
}

TEST_F(Combat, AShieldedTankTakesNoHarm) {
    tank.EnableShield();
    engine::GameObject& shell = EnemyShell({0, 6, 0}, kDown);
    // The same shell kills an unshielded tank within 0.4 seconds in the next test, so a tank
    // unharmed after 0.6 was protected and not just waiting for the hit.
    b.t().Seconds(0.6);
    EXPECT_EQ(tank.GetComponent<Health>()->GetHealth(), 1);
    EXPECT_FALSE(shell.activeSelf());
    EXPECT_TRUE(b.match().isGameOn);
}

TEST_F(Combat, AnEnemyShellDestroysTheTankAndTheNextOneComesWithItsShield) {
    b.device.vibrator.pulses.clear();
    // The id is copied because the tank it belongs to is about to be destroyed, and it is what
    // tells the next tank from this one.
    const auto first = tank.GetInstanceID();
    EnemyShell({0, 6, 0}, kDown);
    // Kept short because `tank` is read right afterwards: it has been hit, but its object must
    // still exist.
    b.t().Seconds(0.4);
    EXPECT_EQ(tank.GetComponent<Health>()->GetHealth(), 0);
    EXPECT_FALSE(tank.isActiveAndEnabled()) << "the controller stops with the hit";
    EXPECT_EQ(b.device.vibrator.pulses, (std::vector<std::int64_t>{20}));
    // player() can be null between two tanks, so it is tested before the id is read.
    ASSERT_TRUE(b.RunUntil([&] { return b.player() && b.player()->GetInstanceID() != first; }));
    PlayeMovement& next = b.UntilPlayer();
    EXPECT_TRUE(next.isShieldOn);
    // The new tank appears at the starting place and not at the origin, where the old one was
    // destroyed.
    EXPECT_EQ(next.transform().position(), (Vector3{-5, -13, 0}));
    EXPECT_EQ(MasterTracker::PlayerLives, 2);
    EXPECT_EQ(b.match().PlayerRef[0], &next.gameObject());
    EXPECT_EQ(b.match().PlayerRef[1], nullptr);
    ASSERT_EQ(b.match().ActiveTanks.size(), 1u) << "the destroyed tank left the list";
}

TEST_F(Combat, LivesRunDownAndTheLastDestructionEndsTheStage) {
    GameManager& m = b.match();
    NoReviveOffersLeft(b.match());
    // Every destruction ends one tank object, so the current one is fetched anew and its fresh
    // shield dropped before the damage. The damage is dealt directly, which leaves shells and
    // their timing out of this test.
    auto destroy = [&] {
        PlayeMovement& current = b.UntilPlayer();
        current.DisableShield();
        current.GetComponent<Health>()->TakeDamage("Enemy");
        b.t().Seconds(0.6);
    };
    // Counts the reserve icons that still show the intact tank picture. The count follows the
    // lives: 2 after the first loss, 1 after the second.
    auto intact = [&] {
        int n = 0;
        for (const auto& icon : m.PlayerTankReserveImage)
            n += icon->sprite() == m.PlayerTankImage;
        return n;
    };
    destroy();
    EXPECT_EQ(MasterTracker::PlayerLives, 2);
    EXPECT_EQ(intact(), 2);
    destroy();
    EXPECT_EQ(MasterTracker::PlayerLives, 1);
    EXPECT_EQ(intact(), 1);
    EXPECT_EQ(m.Convey_Text->text, "Last Life");
    EXPECT_TRUE(m.isGameOn);
    destroy();
    EXPECT_FALSE(m.isGameOn);
    // StageResult is an optional that holds false for a defeat, so its presence has to be settled
    // before the value is read.
    ASSERT_TRUE(m.StageResult.has_value());
    EXPECT_FALSE(*m.StageResult);
    ASSERT_TRUE(LevelEnd::instance);
    EXPECT_TRUE(LevelEnd::instance->LevelCompletedMenu->activeInHierarchy()) << "the defeat screen";
    // Leaves time for a respawn, so that a tank wrongly scheduled after the last life would be
    // seen.
    b.t().Seconds(2);
    EXPECT_EQ(b.player(), nullptr) << "no tank after the last one";
}

// Four destructions take the lives from 3 through 2, 1 and 0 to -1. In the tutorial the count
// keeps falling but does not end the stage.
TEST(Tutorial, RespawnsAfterEveryDestructionWhileLivesFallBelowOne) {
    BattleFixture b({}, true, 1, LevelTypes::Tutorial);
    for (int i = 0; i < 4; ++i) {
        PlayeMovement& tank = b.UntilPlayer();
        tank.DisableShield();
        tank.GetComponent<Health>()->TakeDamage("Enemy");
        b.t().Seconds(0.6);
    }
    EXPECT_TRUE(b.match().isGameOn);
    EXPECT_EQ(MasterTracker::PlayerLives, -1);
    EXPECT_NE(&b.UntilPlayer(), nullptr);
}

TEST_F(NoRing, AShellOnTheEagleLosesTheStageOnceAndIsFreed) {
    NoReviveOffersLeft(b.match());
    b.device.vibrator.pulses.clear();
    int ends = 0;
    // Counts how often the stage ends and checks each time that it is reported as lost.
    GameManager::onLevelCompleted() = [&](bool cleared) {
        EXPECT_FALSE(cleared);
        ++ends;
    };
    b.Place(tank, {5, 5, 0});
    engine::GameObject& first = EnemyShell({-1, -9, 0}, kDown);
    b.t().Seconds(0.8);
    EXPECT_TRUE(Eagle::instance->isDestroyed);
    EXPECT_FALSE(b.match().isGameOn);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(first.activeSelf()) << "a shell stopped by the base is not left hanging";
    EXPECT_EQ(b.device.vibrator.pulses, (std::vector<std::int64_t>{300}));

    // The second shell flies the same path after the stage is over. Neither the end count nor the
    // vibration may change.
    EnemyShell({-1, -9, 0}, kDown);
    b.t().Seconds(0.8);
    EXPECT_EQ(ends, 1) << "a fallen base takes no second hit";
    EXPECT_EQ(b.device.vibrator.pulses.size(), 1u);
}

// The start is held as a member function pointer, so one loop can run both ways of starting a
// stage on the same match.
struct StageStartCase {
    const char* name;
    void (GameManager::*start)();
};

// A base that fell stays down only until the stage starts again: by a restart or by "next", the new stage
// has a whole Eagle that the next shell brings down again.
TEST_F(NoRing, EveryStageStartStandsTheBaseUpWholeAndHittable) {
    GameManager& m = b.match();
    // Makes "next" play the current level number again, so both starts lead to the same level.
    GameManager::NextLevelNumberToPlay() = [] { return MasterTracker::LevelNumber; };
    int ends = 0;
    GameManager::onLevelCompleted() = [&](bool) { ++ends; };
    auto shellOnTheBase = [&] {
        PlayeMovement& player = b.UntilPlayer();
        player.DisableShield();
        b.Place(player, {5, 5, 0});
        // Repeated for every stage, so that the loss ends it at once whatever the start did to the
        // count of offers.
        NoReviveOffersLeft(m);
        EnemyShell({-1, -9, 0}, kDown);
        b.t().Seconds(0.8);
    };
    const std::string whole = BattleSprite("base/eagle")->name;
    shellOnTheBase();
    ASSERT_EQ(ends, 1);
    for (const StageStartCase& c : {StageStartCase{"restart", &GameManager::RestartButton},
                                    StageStartCase{"next", &GameManager::NextButton}}) {
        SCOPED_TRACE(c.name);
        // Each pass needs a fallen base to begin with. The shot before the loop provides the
        // first, and the shot at the end of each pass provides the next.
        ASSERT_TRUE(Eagle::instance->isDestroyed);
        (m.*c.start)();
        EXPECT_FALSE(Eagle::instance->isDestroyed);
        EXPECT_EQ(Eagle::instance->GetComponent<engine::SpriteRenderer>()->sprite()->name, whole);
        const int before = ends;
        shellOnTheBase();
        EXPECT_EQ(ends, before + 1) << "the new stage's base takes the shell and the stage is lost";
        EXPECT_FALSE(m.isGameOn);
    }
}

TEST_F(NoRing, ThePlayersOwnShellDestroysTheBaseToo) {
    NoReviveOffersLeft(b.match());
    b.Place(tank, {-1, -9, 0});
    tank.LookAtDirection(TargetDirection::Down);
    FireAndSettle();
    EXPECT_TRUE(Eagle::instance->isDestroyed);
    EXPECT_FALSE(b.match().isGameOn);
}

TEST_F(Combat, PausingFreezesShellsAndResumingSendsThemOn) {
    gun().Fire();
    // Three frames put the shell in flight but leave it room to travel, so that its movement after
    // the pause can be measured.
    b.t().Frames(3);
    const float y = gun().canonBall->transform().position().y;
    engine::Time::timeScale = 0;
    b.t().Frames(30);
    EXPECT_FLOAT_EQ(gun().canonBall->transform().position().y, y);
    engine::Time::timeScale = 1;
    b.t().Frames(10);
    EXPECT_GT(gun().canonBall->transform().position().y, y + 1);
}

// Claims to have a vibrator, so that the caller goes on to Vibrate and meets the exception.
struct BrokenVibrator final : engine::Vibrator {
    bool hasVibrator() const override { return true; }
    void Vibrate(std::int64_t) override { throw std::runtime_error("no vibrate permission"); }
    void Vibrate(const std::vector<std::int64_t>&, int) override {
        throw std::runtime_error("no vibrate permission");
    }
    void Cancel() override {}
};

TEST_F(Combat, VibrationObeysTheSettingAndNeverStopsAShot) {
    b.device.vibrator.pulses.clear();
    PlayerProfile::Vibration(false);
    gun().Fire();
    EXPECT_TRUE(b.device.vibrator.pulses.empty());
    // The first shell has to finish before the gun can fire again. Without this wait the next Fire
    // might send nothing and give no pulse.
    b.t().Seconds(1.5);
    PlayerProfile::Vibration(true);
    gun().Fire();
    EXPECT_EQ(b.device.vibrator.pulses, (std::vector<std::int64_t>{20}));
    b.t().Seconds(1.5);

    LogCapture log;
    // From here on the throwing vibrator stands in for the recording one, so the checks turn to
    // the log and the shell.
    engine::Device::SetVibrator(std::make_unique<BrokenVibrator>());
    gun().Fire();
    EXPECT_TRUE(gun().canonBall->activeSelf()) << "the shot went out";
    EXPECT_TRUE(log.HasError({"[Vibration]", "no vibrate permission"}));
    engine::Device::SetVibrator(nullptr);
}

// The clips the battle's sound-effect player started since `mixer` was last cleared, by file name.
std::vector<std::string> ClipsPlayed(const engine::SilentMixer& mixer) {
    std::vector<std::string> clips;
    // If a path has no slash, find_last_of returns npos, and adding 1 wraps it to 0, so the whole
    // name is kept. With a slash, "a/b.wav" gives "b.wav".
    for (const auto& play : mixer.plays())
        clips.push_back(play.clip.substr(play.clip.find_last_of('/') + 1));
    return clips;
}

// Matches the beginning of the file name, so an ending such as an extension or a variant number
// does not matter.
bool Played(const std::vector<std::string>& clips, const std::string& name) {
    for (const auto& clip : clips)
        if (clip.find(name) == 0) return true;
    return false;
}

TEST_F(Combat, ShotsAndTheirHitsAreHeardAsTheRulesSayAndNotAtAllWithSoundOff) {
    // The cast to a reference throws std::bad_cast if the platform runs with another mixer, so the
    // test cannot pass without recorded sounds.
    auto& mixer = dynamic_cast<engine::SilentMixer&>(b.t().engine().platform().mixer());
    struct Case {
        const char* name;
        std::function<void()> act;
        std::vector<std::string> heard, silent;
    };
    // The actions share one match and run in this order. The loop therefore puts the tank back at
    // the origin, facing up, and clears the records before each of them.
    const std::vector<Case> cases = {
        {"PlayerShellOnBrick",
         [&] {
             Brick({-1, 3});
             FireAndSettle();
         },
         {"shot_player", "hit_brick"},
         {"hit_steel"}},
        {"PlayerShellOnTheBorder",
         [&] {
             b.Place(tank, {0, 9, 0});
             FireAndSettle();
         },
         {"shot_player", "hit_steel"},
         {"hit_brick"}},
        {"EnemyShellOnTheRing",
         [&] {
             b.Place(tank, {5, 5, 0});
             EnemyShell({-2.5f, -8, 0}, kDown);
             b.t().Seconds(1);
         },
         {},
         {"shot_player", "hit_brick"}},
        {"SoundEffectsOff",
         [&] {
             // Sound is switched on again within the same action, so that a case added after this
             // one would still be heard.
             b.match().DisableSound();
             Brick({-1, 3});
             FireAndSettle();
             b.match().EnableSound();
         },
         {},
         {"shot_player", "hit_brick"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        b.Place(tank, {0, 0, 0});
        tank.LookAtDirection(TargetDirection::Up);
        mixer.ClearRecords();
        c.act();
        const auto clips = ClipsPlayed(mixer);
        for (const auto& clip : c.heard)
            EXPECT_TRUE(Played(clips, clip)) << clip;
        for (const auto& clip : c.silent)
            EXPECT_FALSE(Played(clips, clip)) << clip;
    }
}

}  // namespace
