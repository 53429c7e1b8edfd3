// The player's tank: keyboard, the floating joystick, the direction buttons, fire, shield and upgrades.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/Objects.h"
#include "engine/core/Transform.h"
#include "engine/input/KeyCode.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/VirtualJoystick.h"
#include "game/combat/PlayeMovement.h"
#include "game/combat/Projectile.h"
#include "game/combat/WeaponController.h"
#include "game/match/GameManager.h"
#include "game/match/MasterTracker.h"
#include "game/progress/PlayerProfile.h"
#include "support/BattleFixture.h"

using namespace vexmoor;
using namespace vexmoor::test;
using engine::Vector2;
using engine::Vector3;

namespace {

// Screen pixels per canvas unit on the headless 960 x 540 screen (the canvas is 1920 x 1080).
constexpr float kPixelsPerUnit = 0.5f;

class Controls : public ::testing::Test {
protected:
    Controls() : tank(b.UntilPlayer()) { b.Place(tank, {0, 0, 0}); }

    // The rectangle is in the element's own coordinates, so its middle is found there and then
    // mapped to screen pixels. The named object must exist and carry a RectTransform; the
    // reference cast throws otherwise.
    Vector2 CentreOf(const char* name) {
        auto& rt = dynamic_cast<engine::RectTransform&>(engine::Find(name)->transform());
        const engine::Rect r = rt.rect();
        return rt.LocalToScreenPoint({r.x + r.width / 2, r.y + r.height / 2});
    }
    // Only injects the event. Callers run a frame afterwards to have it handled.
    void Pointer(engine::InputEvent::Type type, Vector2 at, int id = 1) {
        engine::InputEvent e{};
        e.type = type;
        e.pointerId = id;
        e.position = at;
        b.t().engine().Inject(e);
    }
    // Holds a thumb (or the mouse, pointer 0) on the stick's area, dragged by (dx, dy) canvas units (y up),
    // for `seconds`.
    void Thumb(float dx, float dy, double seconds, int pointer = 1) {
        const Vector2 at = CentreOf("JoystickZone");
        Pointer(engine::InputEvent::Type::PointerDown, at, pointer);
        // The press gets a frame of its own, so the stick is already under the thumb when the drag
        // begins.
        b.t().Frame();
        // The drag arrives as four equal moves: dx = 60 is 30 pixels, sent as 7.5, 15, 22.5 and
        // 30. dy is subtracted because canvas y grows upwards and screen y downwards.
        for (int i = 1; i <= 4; ++i)
            Pointer(engine::InputEvent::Type::PointerMove,
                    {at.x + dx * kPixelsPerUnit * static_cast<float>(i) / 4,
                     at.y - dy * kPixelsPerUnit * static_cast<float>(i) / 4},
                    pointer);
        b.t().Seconds(seconds);
        Pointer(engine::InputEvent::Type::PointerUp, at, pointer);
        b.t().Frame();
        // Letting go does not cut a step short, so the tank is left to finish it and stands on a
        // whole cell when the caller compares positions.
        b.RunUntil([&] { return !tank.isMoving; });
    }

    // Must stay declared above tank: members are initialised in declaration order, and the
    // reference is bound to what b.UntilPlayer() returns. The constructor then puts the tank at
    // the origin, so expected positions read as steps taken from there.
    BattleFixture b{{}, false};
    PlayeMovement& tank;
};

struct StickCase {
    const char* name;
    float dx, dy;
    Vector3 end;  // after one short push
};

class Stick : public Controls, public ::testing::WithParamInterface<StickCase> {};

// The stick gives one of four directions, never a diagonal. (-60, 30) goes left because 60 beats
// 30, (40, 40) goes up because a tie falls to the vertical, and (20, 20) moves nothing. A push of
// 0.1 s is long enough to start a step and too short for a second one.
TEST_P(Stick, PicksTheLargerOffsetWithTiesToTheVertical) {
    const StickCase& c = GetParam();
    Thumb(c.dx, c.dy, 0.1);
    EXPECT_EQ(tank.transform().position(), c.end);
}

INSTANTIATE_TEST_SUITE_P(Drags, Stick,
                         ::testing::Values(StickCase{"MoreUpThanRight", 30, 40, {0, 1, 0}},
                                           StickCase{"TieGoesUp", 40, 40, {0, 1, 0}},
                                           StickCase{"TieGoesDown", -40, -40, {0, -1, 0}},
                                           StickCase{"MoreLeft", -60, 30, {-1, 0, 0}},
                                           StickCase{"MoreRight", 60, -30, {1, 0, 0}},
                                           StickCase{"InsideTheDeadZone", 20, 20, {0, 0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Controls, TheStickComesToTheThumbAndGoesBackOnRelease) {
    auto* stick = engine::FindObjectOfType<engine::VirtualJoystick>();
    ASSERT_NE(stick, nullptr);
    // Read before the press, because the stick leaves this place as soon as the thumb lands.
    const Vector2 rest = CentreOf("Joystick");
    // Screen pixels: 60 to the right of the zone's centre and 80 above it.
    const Vector2 thumb = {CentreOf("JoystickZone").x + 60, CentreOf("JoystickZone").y - 80};
    Pointer(engine::InputEvent::Type::PointerDown, thumb);
    b.t().Frame();
    EXPECT_TRUE(stick->isDown());
    EXPECT_NEAR(CentreOf("Joystick").x, thumb.x, 1);
    EXPECT_NEAR(CentreOf("Joystick").y, thumb.y, 1);
    b.t().Frames(30);
    EXPECT_EQ(tank.transform().position(), (Vector3{0, 0, 0})) << "pressed but not dragged: no step";
    Pointer(engine::InputEvent::Type::PointerUp, thumb);
    b.t().Frame();
    EXPECT_NEAR(CentreOf("Joystick").x, rest.x, 1);
    EXPECT_NEAR(CentreOf("Joystick").y, rest.y, 1);
}

// Pointer 0 is the mouse, so the same stick and button must answer to it as they do to a touch.
TEST_F(Controls, TheMouseWorksTheStickAndTheFireButtonLikeAThumb) {
    Thumb(70, 0, 0.1, 0);
    EXPECT_EQ(tank.transform().position(), (Vector3{1, 0, 0}));
    const Vector2 fire = CentreOf("Fire");
    Pointer(engine::InputEvent::Type::PointerDown, fire, 0);
    b.t().Frame();
    EXPECT_TRUE(tank.WeaponControllerRef->canonBall->activeSelf());
    Pointer(engine::InputEvent::Type::PointerUp, fire, 0);
    b.t().Frame();
}

TEST_F(Controls, KeyboardHorizontalWinsAndWasdWorks) {
    b.Key(engine::KeyCode::Right, true);
    b.Key(engine::KeyCode::Up, true);
    // Three frames with both keys down start one step and no second. It goes to (1, 0), so Right
    // won over Up, and S then leads down from there to (1, -1).
    b.t().Frames(3);
    b.Key(engine::KeyCode::Right, false);
    b.Key(engine::KeyCode::Up, false);
    b.RunUntil([&] { return !tank.isMoving; });
    EXPECT_EQ(tank.transform().position(), (Vector3{1, 0, 0}));
    b.Key(engine::KeyCode::S, true);
    b.t().Frames(3);
    b.Key(engine::KeyCode::S, false);
    b.RunUntil([&] { return !tank.isMoving; });
    EXPECT_EQ(tank.transform().position(), (Vector3{1, -1, 0}));
}

TEST_F(Controls, PushingIntoAWallTurnsWithoutMoving) {
    // A tank at (0, 0) covers columns -1 and 0, so column 1 is the first it would enter on a step
    // to the right.
    b.Paint({1, 0}, 2);
    b.Key(engine::KeyCode::Right, true);
    b.t().Frames(20);
    b.Key(engine::KeyCode::Right, false);
    EXPECT_EQ(tank.transform().position(), (Vector3{0, 0, 0}));
    // Rotation is counted anticlockwise from facing up, which makes facing right -90 degrees.
    EXPECT_FLOAT_EQ(tank.transform().rotationZ(), -90);
}

TEST_F(Controls, TheDirectionButtonsSteerUntilStopAndPulse) {
    // Forgets pulses from the setup, so that the list compared below holds just what the buttons
    // cause: one pulse for the press and none for the stop.
    b.device.vibrator.pulses.clear();
    b.match().MoveLeft();
    // One call keeps the tank driving: 0.6 s brings it into its third step, which it completes
    // after StopMove. The further half second below shows that no fourth step follows.
    b.t().Seconds(0.6);
    b.match().StopMove();
    b.RunUntil([&] { return !tank.isMoving; });
    EXPECT_EQ(tank.transform().position(), (Vector3{-3, 0, 0}));
    EXPECT_EQ(b.device.vibrator.pulses, (std::vector<std::int64_t>{5}));
    b.t().Seconds(0.5);
    EXPECT_EQ(tank.transform().position(), (Vector3{-3, 0, 0}));
}

TEST_F(Controls, FireUsesOnlyFreeShells) {
    WeaponController& gun = *tank.WeaponControllerRef;
    // The key is released for a frame as well, so that the next call counts as a new press.
    auto press = [&] {
        b.Key(engine::KeyCode::Space, true);
        b.t().Frame();
        b.Key(engine::KeyCode::Space, false);
        b.t().Frame();
    };
    press();
    EXPECT_TRUE(gun.canonBall->activeSelf());
    // Noted to tell flying on from being fired again: a second shot with the same shell would put
    // it back at the gun instead of further up.
    const Vector3 flying = gun.canonBall->transform().position();
    press();
    EXPECT_GT(gun.canonBall->transform().position().y, flying.y) << "the shell in flight was not fired again";
    EXPECT_EQ(gun.canonBall2, nullptr);

    // The first shell must be free again before the upgrade, so that the two presses below find
    // two shells to fire.
    b.RunUntil([&] { return !gun.canonBall->activeSelf(); });
    // LevelUP takes the level to apply from this static, so it has to be set first.
    MasterTracker::PlayerTanklevel = 1;
    tank.LevelUP();
    press();
    press();
    ASSERT_NE(gun.canonBall2, nullptr);
    EXPECT_TRUE(gun.canonBall->activeSelf());
    EXPECT_TRUE(gun.canonBall2->activeSelf());
}

struct UpgradeCase {
    int level;
    bool secondShell;
    // 0 stands for the speed the gun had before the upgrade.
    int speed;
    bool steel;
    const char* picture;     // of the standing tank
    int tankSpeedBonus = 0;  // the fourth upgrade ("Speed +2") makes the tank itself faster
};

// The picture is on the tank's first child, not on the tank itself. An empty name means that there
// is no renderer or no sprite.
std::string BodyPicture(const PlayeMovement& tank) {
    const auto* body = tank.transform().GetChild(0)->gameObject().GetComponent<engine::SpriteRenderer>();
    return body && body->sprite() ? body->sprite()->name : "";
}

class Upgrade : public Controls, public ::testing::WithParamInterface<UpgradeCase> {};

// LevelUP is called once with the level already at its target, so a row lists what has built up
// until then, not just the last step. Level 3 from a new tank must bring the second shell, steel
// and speed 35 together.
TEST_P(Upgrade, FollowsTheTable) {
    const UpgradeCase& c = GetParam();
    WeaponController& gun = *tank.WeaponControllerRef;
    // Both speeds are read before LevelUP changes them, since the expectations are relative to
    // them.
    const int baseSpeed = gun.Speed;
    const int tankSpeed = tank.speed;
    MasterTracker::PlayerTanklevel = c.level;
    tank.LevelUP();
    EXPECT_EQ(tank.speed, tankSpeed + c.tankSpeedBonus);
    EXPECT_EQ(gun.canonBall2 != nullptr, c.secondShell);
    EXPECT_EQ(gun.Speed, c.speed == 0 ? baseSpeed : c.speed);
    EXPECT_EQ(gun.canon->DestroySteel, c.steel);
    // The new picture is put on during the next frame, not inside LevelUP.
    b.t().Frame();
    EXPECT_EQ(BodyPicture(tank), c.picture) << "the upgrade shows on the tank";
    if (!c.secondShell) return;
    // Buying again reuses the second shell instead of leaving one behind.
    engine::GameObject* second = gun.canonBall2.get();
    // The level is unchanged, so this call must add nothing: the same second shell object stays
    // and the tank's speed bonus is not added twice.
    tank.LevelUP();
    EXPECT_EQ(tank.speed, tankSpeed + c.tankSpeedBonus) << "an upgrade applies once";
    EXPECT_EQ(gun.canonBall2.get(), second);
    EXPECT_EQ(gun.canon2->DestroySteel, c.steel);
}

INSTANTIATE_TEST_SUITE_P(Levels, Upgrade,
                         ::testing::Values(UpgradeCase{1, true, 25, false, "player_1_0"},
                                           UpgradeCase{2, true, 25, true, "player_2_0"},
                                           UpgradeCase{3, true, 35, true, "player_3_0"},
                                           // a tank that starts at level 4 has everything level 3 gives
                                           UpgradeCase{4, true, 35, true, "player_3_0",
                                                       PlayeMovement::kUpgradeSpeedBonus}));

TEST_F(Controls, TheTreadsTurnOnlyWhileTheTankMoves) {
    b.t().Frame();
    EXPECT_EQ(BodyPicture(tank), "player_0_0");
    std::set<std::string> seen;
    b.Key(engine::KeyCode::Up, true);
    // Thirty frames of driving are enough to see both tread pictures. Comparing whole sets also
    // rules out a picture of another level slipping in.
    for (int i = 0; i < 30; ++i) {
        b.t().Frame();
        seen.insert(BodyPicture(tank));
    }
    b.Key(engine::KeyCode::Up, false);
    EXPECT_EQ(seen, (std::set<std::string>{"player_0_0", "player_0_1"}));
    b.RunUntil([&] { return !tank.isMoving; });
    // The standing picture returns a frame after the tank has stopped.
    b.t().Frame();
    EXPECT_EQ(BodyPicture(tank), "player_0_0");
}

TEST_F(Controls, ASecondShieldExtendsTheFirst) {
    // Starts from no shield, so that the times below count from EnableShield alone.
    tank.DisableShield();
    tank.EnableShield();
    b.t().Seconds(3);
    // The second call comes at 3 s and starts the time again. At 7 s the shield is still on, so
    // the first call's end was dropped; at 8.2 s it is off, so the two durations were not added
    // together.
    tank.EnableShield();
    b.t().Seconds(4);
    EXPECT_TRUE(tank.isShieldOn);
    b.t().Seconds(1.2);
    EXPECT_FALSE(tank.isShieldOn);
    EXPECT_FALSE(tank.Shield->activeSelf());
}

TEST_F(Controls, ThePointerShowsAfterTheTankStandsStill) {
    b.t().Seconds(2);
    auto* renderer = tank.PlayerPointer->GetComponent<engine::SpriteRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_TRUE(renderer->enabled());
    b.Key(engine::KeyCode::Up, true);
    b.t().Frames(6);
    EXPECT_FALSE(renderer->enabled()) << "hidden while driving";
    b.Key(engine::KeyCode::Up, false);
    b.RunUntil([&] { return !tank.isMoving; });
    // The wait counts from the end of the drive: after 1.0 s the pointer is still hidden, after
    // 1.6 s it shows.
    b.t().Seconds(1.0);
    EXPECT_FALSE(renderer->enabled());
    b.t().Seconds(0.6);
    EXPECT_TRUE(renderer->enabled());
}

}  // namespace
