// The tutorial "DummyLevel": each step advancing on its trigger in a scripted run from the first move to
// the exit gate, what is shown and enabled at each step, and the route a first-time player takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/anim/Animator.h"
#include "engine/core/Objects.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/ui/Text.h"
#include "game/brenlo/MessageBroker.h"
#include "game/combat/Health.h"
#include "game/combat/PlayeMovement.h"
#include "game/combat/WeaponController.h"
#include "game/enemies/AIController.h"
#include "game/enemies/SmartAI.h"
#include "game/match/GameManager.h"
#include "game/match/MasterTracker.h"
#include "game/match/StateManager.h"
#include "game/prefabs/ServicePrefabs.h"
#include "game/prefabs/TankPrefabs.h"
#include "game/progress/PlayerProfile.h"
#include "game/scenes/MenuScene.h"
#include "game/scenes/TankScene.h"
#include "game/screens/MenuScript.h"
#include "game/tutorial/ConveyMessageAnimation.h"
#include "game/tutorial/DummyLevel.h"
#include "game/tutorial/DummyLevelScene.h"
#include "support/DataFixture.h"
#include "support/TestEngine.h"

using namespace vexmoor;
using namespace vexmoor::test;

namespace {

// The macro must be a string literal, since it is joined to the folder name at compile time; the
// closing slash lets a file name be appended directly.
constexpr const char* kShipped = VEXMOOR_SOURCE_DIR "/resources/";

// Fixture that plays the real scenes headlong from the menu. It copies the shipped data in, starts
// the engine, records the topics published from then on, and offers helpers that stand in for a
// player: press a key, place the tank, destroy an enemy.
class TutorialRun : public ::testing::Test {
protected:
    TutorialRun() {
        // The shipped roster: the tutorial map "0" and the campaign the exit leads into.
        for (const char* file : {"TankLevels.json", "TankProgress.json", "Chapters.json", "Levels.json",
                                 "NickNames.json", "GameSettings.json"})
            data.WriteAsset(file, DataFixture::ReadFile(std::string(kShipped) + file));
        // The assets are written before the engine exists, so whatever reads them at start-up or
        // at a scene load finds them in place.
        engine_ = std::make_unique<TestEngine>();
        brenlo::MessageBroker::Subscribe(  // after the engine's start, which empties the broker
            "//", brenlo::MakeCallback([this](const std::string& topic, const brenlo::Parameters*) {
                // Kept in order of arrival with repeats, and not cleared during a run.
                topics.push_back(topic);
            }));
        auto& scenes = engine_->engine().scenes();
        scenes.Register(kTankSceneName, BuildTankScene);  // build index 1 after the test's blank start-up
        scenes.Register(kTutorialSceneName, BuildDummyLevelScene);
        scenes.Register("Menu", BuildMenuScene);
        RegisterTankPrefabs(engine_->engine().prefabs());
        RegisterServicePrefabs(engine_->engine().prefabs());
        MenuScript::SendToTutorial() = LoadTutorial;  // as the game registers it
    }
    // Ends the engine while topics and data still exist; the callback holds this fixture and
    // writes into topics, so it must not outlive them.
    ~TutorialRun() override { engine_.reset(); }

    // The game's start: the menu, which sends a first-time player on.
    void Start() {
        engine::SceneManager::LoadScene("Menu");
        // The frames let the menu come up and hand over to the scene it picks, so callers can
        // check the active scene right after Start.
        t().Frames(3);
    }

    TestEngine& t() { return *engine_; }
    // Only valid while the tutorial is loaded: the reference is null again once the campaign has
    // started.
    DummyLevel& tutorial() { return *DummyLevel::reference; }
    std::string Message() { return tutorial().MessageText->text; }
    // Passes over tanks already marked for destruction, which a search can still return. Gives
    // null when there is no live one, as before the spawn.
    PlayeMovement* player() {
        for (PlayeMovement* p : engine::FindObjectsOfType<PlayeMovement>())
            if (!p->gameObject().isDestroying()) return p;
        return nullptr;
    }
    // Steps frames until the condition holds, counting 60 to a second: the default 5 s allows 300
    // frames. It is tested before a frame is run, so a condition already true costs none, and once
    // more for the result, so it must bear repeated calls.
    template <typename F>
    bool RunUntil(F&& condition, double seconds = 5) {
        for (int i = 0; i < static_cast<int>(seconds * 60) && !condition(); ++i)
            t().Frame();
        return condition();
    }
    // Sends one edge only. A key put down stays down until the matching call with false, so tests
    // send the two as a pair.
    void Key(engine::KeyCode key, bool down) {
        engine::InputEvent e{};
        e.type = down ? engine::InputEvent::Type::KeyDown : engine::InputEvent::Type::KeyUp;
        e.key = key;
        t().engine().Inject(e);
    }
    // Drops the player's tank onto a vertex between steps, as if it had driven there.
    void Place(engine::Vector3 vertex) {
        PlayeMovement& tank = *player();
        // A move still running as a coroutine could go on shifting the tank after it is placed.
        // Stopping it midway also skips whatever it would have done at its end, so isMoving is
        // cleared by hand.
        tank.StopAllCoroutines();
        tank.isMoving = false;
        tank.transform().SetPosition(vertex);
        t().Frames(3);
    }
    // Live enemies only, so one that is marked for destruction no longer counts. The pointers are
    // not owned and hold only as long as the objects do.
    std::vector<engine::GameObject*> Enemies() {
        std::vector<engine::GameObject*> list;
        for (SmartAI* ai : engine::FindObjectsOfType<SmartAI>())
            if (!ai->gameObject().isDestroying()) list.push_back(&ai->gameObject());
        return list;
    }
    // Hits until the health is used up, however many hits that takes, then runs a tenth of a
    // second past the death delay so that what follows the death has happened on return.
    void Destroy(engine::GameObject& enemy) {
        auto* health = enemy.GetComponent<Health>();
        while (health->GetHealth() > 0)
            health->TakeDamage("Offline");
        t().Seconds(Health::kDeathDelay + 0.1);
    }
    // The gate counts as open when it has a collider and that collider is enabled; without one it
    // is reported closed.
    bool GateOpen() {
        auto* trigger = tutorial().Gate->GetComponent<engine::Collider2D>();
        return trigger && trigger->enabled();
    }
    // Tells whether the topic came at some point of the run, not when or how often.
    bool Published(const std::string& topic) {
        return std::find(topics.begin(), topics.end(), topic) != topics.end();
    }

    DataFixture data;
    std::vector<std::string> topics;
    std::unique_ptr<TestEngine> engine_;
};

// One long run rather than a test per step, because the state left by one step is the starting
// point of the next.
TEST_F(TutorialRun, StepsAdvanceOnTheirTriggersFromTheFirstMoveToTheExit) {
    Start();
    ASSERT_NE(DummyLevel::reference, nullptr) << "a first start goes to the tutorial";
    DummyLevel& d = tutorial();
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), kTutorialSceneName);
    EXPECT_TRUE(Published("//ingame/first_time"));
    EXPECT_TRUE(PlayerProfile::NonFirsttimeUser());
    EXPECT_EQ(StateManager::level_type, LevelTypes::Tutorial);
    EXPECT_EQ(MasterTracker::LevelNumber, 0);
    // The tutorial object also stands as the match's manager, so code going through
    // GameManager::instance reaches it.
    EXPECT_EQ(GameManager::instance, &d);
    EXPECT_EQ(d.Step, 0);
    EXPECT_EQ(Message(), "MOVE YOUR TANK WITH JOYSTICK");
    EXPECT_TRUE(d.JoyStick->activeSelf());
    EXPECT_TRUE(d.JoyStick_Pointer->activeSelf());
    EXPECT_FALSE(d.FireButton->activeSelf());
    EXPECT_FALSE(d.right_panel->activeSelf());
    EXPECT_FALSE(GateOpen());
    // The tank is not there at once after the load; player() is tested first because it may be
    // null.
    ASSERT_TRUE(RunUntil([&] { return player() && player()->isActiveAndEnabled(); }));
    t().Frame();

    // Before the firing step the fire key does nothing.
    player()->WeaponControllerRef->Fire();
    EXPECT_EQ(d.fired, 0);

    // Step 0 → 1: the first move.
    Key(engine::KeyCode::Left, true);
    // The key is held until the step changes, for at most 60 frames, and released afterwards.
    ASSERT_TRUE(RunUntil([&] { return d.Step == 1; }, 1));
    Key(engine::KeyCode::Left, false);
    t().Frames(30);
    EXPECT_TRUE(Published("//tutorial/tutorial_step1"));
    EXPECT_EQ(Message(), "REACH THE MARKED LOCATION");
    EXPECT_FALSE(d.JoyStick_Pointer->activeSelf());

    // Step 1 → 2: the marked places, one after the other.
    engine::Transform& places = d.Milestones->transform();
    ASSERT_EQ(places.childCount(), 3);
    // Held as Ref, not as raw pointers: the last mark is destroyed along with its parent, and a
    // Ref then tests false where a pointer would dangle.
    std::vector<engine::Ref<engine::GameObject>> marks;
    for (int i = 0; i < places.childCount(); ++i)
        marks.emplace_back(&places.GetChild(i)->gameObject());
    EXPECT_TRUE(marks[0]->activeSelf());
    EXPECT_FALSE(marks[1]->activeSelf());
    for (std::size_t i = 0; i < marks.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(marks[i]->tag(), "Milestone");
        Place(marks[i]->transform().position());
        EXPECT_TRUE(!marks[i] || !marks[i]->activeSelf()) << "put out (the last goes with its parent)";
        // Only marks with a successor light the next one and leave the step at 1; reaching the
        // third moves on to step 2, checked after the loop.
        if (i + 1 < marks.size()) {
            EXPECT_TRUE(marks[i + 1]->activeSelf());
            EXPECT_EQ(d.Step, 1);
        }
    }
    EXPECT_EQ(d.Step, 2);
    EXPECT_EQ(d.Milestones, nullptr);
    EXPECT_TRUE(Published("//tutorial/tutorial_step2"));
    EXPECT_EQ(Message(), "PRESS SHOOT TO FIRE");
    EXPECT_TRUE(d.FireButton->activeSelf());
    EXPECT_TRUE(d.Fire_Pointer->activeSelf());

    // Step 2 → 3: the third shot; the first enemy comes 5.5 s later.
    for (int shot = 1; shot <= 2; ++shot) {
        player()->WeaponControllerRef->Fire();
        // Forty frames, two thirds of a second, keep the shots apart; after each of the first two
        // the step must still be 2.
        t().Frames(40);
        EXPECT_EQ(d.Step, 2) << "shot " << shot;
    }
    player()->WeaponControllerRef->Fire();
    t().Frame();
    EXPECT_EQ(d.Step, 3);
    EXPECT_EQ(Message(), "INCOMING! DEFEND YOUR BASE");
    EXPECT_TRUE(d.right_panel->activeSelf());
    EXPECT_FALSE(d.Fire_Pointer->activeSelf());
    // These two waits bracket the 5.5 s: nobody may be there after about 5.3 s, and one enemy must
    // be there after about 5.7 s.
    t().Seconds(5.3);
    EXPECT_TRUE(Enemies().empty());
    t().Seconds(0.4);
    ASSERT_EQ(Enemies().size(), 1u);
    engine::GameObject& first = *Enemies().front();
    EXPECT_TRUE(first.GetComponent<SmartAI>()->isPowerUpTank) << "sent before the first kill";
    // It drives down and waits at y = -1 until the player has destroyed one.
    t().Seconds(20);
    EXPECT_FLOAT_EQ(first.transform().position().y, -1);
    EXPECT_FALSE(d.can_enemy_fire) << "its one tutorial shot is spent";
    EXPECT_TRUE(d.FireButton->activeSelf());

    // Step 3 → 4: the first kill brings the second enemy at once.
    Destroy(first);
    EXPECT_EQ(d.killed, 1);
    EXPECT_EQ(d.Step, 4);
    EXPECT_EQ(Message(), "COLLECT POWER UPS TO USE THEM!");
    EXPECT_TRUE(Published("//tutorial/tutorial_step4"));
    ASSERT_EQ(Enemies().size(), 1u);
    engine::GameObject& second = *Enemies().front();
    EXPECT_NE(&second, &first);
    EXPECT_FALSE(second.GetComponent<SmartAI>()->isPowerUpTank);
    EXPECT_FALSE(GateOpen());
    EXPECT_EQ(d.PowerupID, 3) << "the marked tank dropped the shovel";

    // The second kill opens the gate; driving in starts the campaign at level 1 with 3 lives and no score.
    Destroy(second);
    EXPECT_EQ(d.killed, 2);
    EXPECT_TRUE(GateOpen());
    EXPECT_EQ(d.Convey_Text->text, "Stage Cleared");
    // A score other than zero makes the later check for 0 prove that the exit resets it.
    MasterTracker::PlayerScore = 100;  // the power-up's points
    Place(d.Gate->transform().position());
    // The tank turns and drives off through the gate before the campaign loads.
    ASSERT_TRUE(RunUntil([] { return engine::SceneManager::GetActiveScene().name() == kTankSceneName; }, 3));
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), kTankSceneName);
    EXPECT_TRUE(Published("//ingame/tutorial_finished"));
    EXPECT_EQ(StateManager::level_type, LevelTypes::Campaign);
    EXPECT_EQ(MasterTracker::LevelNumber, 1);
    EXPECT_EQ(MasterTracker::PlayerLives, 3);
    EXPECT_EQ(MasterTracker::PlayerScore, 0);
    EXPECT_FALSE(PlayerProfile::FirstTimeUser());
    EXPECT_EQ(DummyLevel::reference, nullptr);
}

TEST_F(TutorialRun, AReturningPlayerIsNotRoutedIntoIt) {
    // Both marks are set before Start, since the menu decides where to send the player as it
    // loads.
    PlayerProfile::FirstTimeUser(false);
    PlayerProfile::NonFirsttimeUser(true);
    Start();
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Menu");
    EXPECT_EQ(StateManager::level_type, LevelTypes::Campaign);
    EXPECT_FALSE(Published("//ingame/first_time"));
}

}  // namespace

namespace {

struct ConveyCase {
    const char* name;
    float timeScale;  // during the whole run
};

class ConveyMessage : public ::testing::TestWithParam<ConveyCase> {};

// Growing follows the scaled clock while the hold and the end do not. With the clock stopped the
// panel therefore stays at scale 0, yet still goes at the right time.
TEST_P(ConveyMessage, GrowsHoldsForRealSecondsThenGoesEvenWithTheClockStopped) {
    engine::GameObject* panel = nullptr;
    TestEngine t([&](engine::Scene& scene) {
        panel = &scene.CreateGameObject("Panel");
        // Starts flat in x and y, so a scale of 1 later can only come from the animation.
        panel->transform().SetLocalScale({0, 0, 1});
        panel->AddComponent<ConveyMessageAnimation>();
    });
    engine::Time::timeScale = GetParam().timeScale;
    t.Seconds(ConveyMessageAnimation::kGrowSeconds + 0.05);
    const bool running = GetParam().timeScale > 0;
    EXPECT_FLOAT_EQ(panel->transform().localScale().x, running ? 1.0f : 0.0f);
    // The time run is now 0.45 s short of growing plus holding, so the panel must still be active.
    t.Seconds(ConveyMessageAnimation::kHoldSeconds - 0.5);
    EXPECT_TRUE(panel->activeSelf()) << "held for real seconds";
    // Brings the total to growing, holding and shrinking plus 0.15 s of slack.
    t.Seconds(0.5 + ConveyMessageAnimation::kShrinkSeconds + 0.1);
    EXPECT_FALSE(panel->activeSelf());
    // The time scale is static and would carry over into the tests that follow. A failed EXPECT
    // does not leave the function, so this line is still reached.
    engine::Time::timeScale = 1;
}

// The case name becomes the end of the test's name, as in Clock/ConveyMessage.<test>/Stopped, so
// it must be made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Clock, ConveyMessage,
                         ::testing::Values(ConveyCase{"Running", 1}, ConveyCase{"Stopped", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
