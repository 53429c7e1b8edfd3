/*
 * Checks the Animator: how a controller's parameters move it between states, and how the current
 * state's clip fires events and drives sprites and properties. Most tests build a controller of
 * states and transitions, give it to the fixture's animator, set parameters and then run frames,
 * since transitions are taken as the animator updates. Events land in a Spawner script on the same
 * object, which counts them and can be told to throw or destroy itself. A log capture stands in
 * for the sink where the number of warnings matters.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/anim/AnimationEventReceiver.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "support/TestEngine.h"

using namespace engine;
using vexmoor::test::TestEngine;

namespace {

std::shared_ptr<const Sprite> MakeSprite(const char* name) {
    auto s = std::make_shared<Sprite>();
    s->name = name;
    return s;
}

// These clips have no curves: length, looping and events are enough for tests about time and
// transitions.
std::shared_ptr<const AnimationClip> Clip(std::string name, float length, bool loop,
                                          std::vector<AnimationEvent> events = {}) {
    AnimationClip clip;
    clip.name = std::move(name);
    clip.length = length;
    clip.loop = loop;
    clip.events = std::move(events);
    return std::make_shared<const AnimationClip>(std::move(clip));
}

// A spawn point's script: its animation calls it back by name.
class Spawner : public Component, public AnimationEventReceiver {
public:
    // Calls received, counted before a handler throws or destroys, so a failing call still shows.
    int spawned = 0, ended = 0;
    std::vector<int> kinds;
    // Set by a test to make SpawnTank misbehave in the middle of event dispatch.
    bool destroyOnSpawn = false, throwOnSpawn = false;

    // Handlers may take the event or nothing: SpawnKind needs its parameter, the other two only
    // that it fired.
    void Awake() override {
        events.On("SpawnTank", &Spawner::SpawnTank);
        events.On("SpawnKind", &Spawner::SpawnKind);
        events.On("SpawnEnded", &Spawner::SpawnEnded);
    }
    void SpawnTank() {
        ++spawned;
        if (throwOnSpawn) throw std::runtime_error("no template");
        if (destroyOnSpawn) Destroy(gameObject());
    }
    void SpawnKind(const AnimationEvent& e) { kinds.push_back(e.intParameter); }
    void SpawnEnded() { ++ended; }
};

// Captures warnings and errors for the test's lifetime.
struct LogCapture {
    std::vector<std::string> lines;
    Log::Sink previous;
    LogCapture() {
        // The sink holds `this`, so a capture has to stay where it was built until its destructor
        // gives the old sink back.
        previous = Log::SetSink([this](LogLevel level, std::string_view line) {
            if (level >= LogLevel::Warning) lines.emplace_back(line);
        });
    }
    ~LogCapture() { Log::SetSink(std::move(previous)); }
    // Counts lines, not occurrences: a line that holds the text twice adds one.
    int Count(std::string_view part) const {
        int n = 0;
        for (const auto& l : lines)
            n += l.find(part) != std::string::npos;
        return n;
    }
};

// As `t` fills the pointers while it is built, they have to be declared before it. The animator
// gets no controller here; each test assigns its own.
struct Fixture {
    GameObject* object = nullptr;
    Animator* animator = nullptr;
    Spawner* spawner = nullptr;
    TestEngine t{[this](Scene& s) {
        object = &s.CreateGameObject("SpawnPoint");
        object->AddComponent<SpriteRenderer>();
        spawner = &object->AddComponent<Spawner>();
        animator = &object->AddComponent<Animator>();
    }};
    // Done in the destructor so that a test leaving early through an ASSERT cannot pass a stopped
    // clock on to the next one.
    ~Fixture() { Time::timeScale = 1; }
};

}  // namespace

TEST(Animator, BoolSwitchesStateBothWays) {
    Fixture f;
    auto c = std::make_shared<AnimatorController>();
    c->AddBool("IsMoving");
    c->AddState("Idle", Clip("Idle", 1, true));
    c->AddState("Move", Clip("Move", 1, true));
    c->AddTransition("Idle", "Move").WhenTrue("IsMoving");
    c->AddTransition("Move", "Idle").WhenFalse("IsMoving");
    f.animator->controller = c;

    // The first frame settles in Idle, the state added first, because IsMoving starts out false.
    f.t.Frame();
    EXPECT_EQ(f.animator->currentStateName(), "Idle");
    f.animator->SetBool("IsMoving", true);
    EXPECT_TRUE(f.animator->GetBool("IsMoving"));
    f.t.Frame();
    EXPECT_EQ(f.animator->currentStateName(), "Move");
    // With the parameter still true, the one way out of Move stays shut.
    f.t.Frames(5);
    EXPECT_EQ(f.animator->currentStateName(), "Move");
    f.animator->SetBool("IsMoving", false);
    f.t.Frame();
    EXPECT_EQ(f.animator->currentStateName(), "Idle");
}

TEST(Animator, NumberConditionsCompareAgainstTheirThreshold) {
    struct Case {
        const char* name;
        AnimatorCondition::Mode mode;
        float threshold;
        int intValue;
        bool takes;
    };
    // The value is 2 throughout and the threshold moves around it, so the equal cases show that
    // Greater and Less are strict.
    const Case cases[] = {
        {"greater, above", AnimatorCondition::Mode::Greater, 1, 2, true},
        {"greater, equal", AnimatorCondition::Mode::Greater, 2, 2, false},
        {"less, below", AnimatorCondition::Mode::Less, 3, 2, true},
        {"less, equal", AnimatorCondition::Mode::Less, 2, 2, false},
        {"equals", AnimatorCondition::Mode::Equals, 2, 2, true},
        {"equals, other", AnimatorCondition::Mode::Equals, 3, 2, false},
        {"not equal", AnimatorCondition::Mode::NotEqual, 3, 2, true},
        {"not equal, same", AnimatorCondition::Mode::NotEqual, 2, 2, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Fixture f;
        auto c = std::make_shared<AnimatorController>();
        c->AddInt("TankLevel").AddFloat("Speed", 0.5f);
        c->AddState("Base", Clip("Base", 1, true));
        c->AddState("ByInt", Clip("ByInt", 1, true));
        c->AddState("ByFloat", Clip("ByFloat", 1, true));
        // Order matters: when both conditions hold, the transition added first wins, so ByInt is
        // tried before ByFloat.
        c->AddTransition("Base", "ByInt").conditions.push_back({"TankLevel", k.mode, k.threshold});
        c->AddTransition("Base", "ByFloat").conditions.push_back({"Speed", k.mode, k.threshold});
        f.animator->controller = c;
        f.animator->SetInteger("TankLevel", k.intValue);
        EXPECT_EQ(f.animator->GetInteger("TankLevel"), k.intValue);
        f.t.Frame();
        // Asks about ByInt alone, since Speed's default of 0.5 may pass by itself. In "less,
        // equal", 2 < 2 fails but 0.5 < 2 holds, so the animator goes to ByFloat and still is not
        // in ByInt.
        EXPECT_EQ(f.animator->IsInState("ByInt"), k.takes);

        // The float parameter, with the same comparison on a fractional value.
        f.animator->Play("Base");
        // Far below the thresholds of 1 to 3, so Greater and Equals fail for the int and leave the
        // choice to the float.
        f.animator->SetInteger("TankLevel", -100);
        f.animator->SetFloat("Speed", static_cast<float>(k.intValue));
        EXPECT_EQ(f.animator->GetFloat("Speed"), static_cast<float>(k.intValue));
        f.t.Frame();
        if (k.mode == AnimatorCondition::Mode::NotEqual || k.mode == AnimatorCondition::Mode::Less)
            EXPECT_TRUE(f.animator->IsInState("ByInt"));  // -100 passes these first
        else
            EXPECT_EQ(f.animator->IsInState("ByFloat"), k.takes);
    }
}

TEST(Animator, TriggerIsConsumedByTheTransitionThatUsesIt) {
    Fixture f;
    auto c = std::make_shared<AnimatorController>();
    c->AddTrigger("Open");
    c->AddState("Closed", Clip("Closed", 1, true));
    c->AddState("Opening", Clip("Opening", 0.25f, false));
    c->AddTransition("Closed", "Opening").WhenTriggered("Open");
    // Exit time counts in passes of the clip, so 1 means after the full 0.25 s.
    c->AddTransition("Opening", "Closed").AfterExitTime(1);
    f.animator->controller = c;

    f.t.Frame();
    f.animator->SetTrigger("Open");
    f.t.Frame();
    EXPECT_EQ(f.animator->currentStateName(), "Opening");
    EXPECT_FALSE(f.animator->GetBool("Open"));  // used up
    // Just past the 0.25 s of Opening, enough for the exit transition to bring it back.
    f.t.Seconds(0.3);
    EXPECT_EQ(f.animator->currentStateName(), "Closed");
    f.t.Seconds(1);
    EXPECT_EQ(f.animator->currentStateName(), "Closed");  // no second opening

    // Withdrawn before a frame could see it, so nothing opens.
    f.animator->SetTrigger("Open");
    f.animator->ResetTrigger("Open");
    f.t.Frame();
    EXPECT_EQ(f.animator->currentStateName(), "Closed");
}

TEST(Animator, AnyStateTransitionLeavesEveryStateButDoesNotRestartItsTarget) {
    Fixture f;
    auto c = std::make_shared<AnimatorController>();
    c->AddBool("IsMoving").AddBool("IsDead");
    c->AddState("Idle", Clip("Idle", 1, true));
    c->AddState("Move", Clip("Move", 1, true));
    c->AddState("Dead", Clip("Dead", 2, false));
    c->AddTransition("Idle", "Move").WhenTrue("IsMoving");
    // IsDead stays true after the move to Dead, so this condition goes on holding while Dead
    // itself is the current state.
    c->AddAnyStateTransition("Dead").WhenTrue("IsDead");
    f.animator->controller = c;
    f.animator->SetBool("IsMoving", true);
    f.t.Frames(2);
    ASSERT_EQ(f.animator->currentStateName(), "Move");

    f.animator->SetBool("IsDead", true);
    f.t.Frame();
    EXPECT_EQ(f.animator->currentStateName(), "Dead");
    f.t.Seconds(1);
    EXPECT_EQ(f.animator->currentStateName(), "Dead");
    // One second into a 2 s clip is about 0.5; an animator that entered Dead again each frame
    // would stay near 0.
    EXPECT_GT(f.animator->normalizedTime(), 0.4f);  // still the same pass, not re-entered every frame
}

TEST(Animator, EventFiresOncePerPassEvenWhenAStepJumpsOverIt) {
    // One controller serves both fixtures below, which works because progress and parameter values
    // belong to the animators.
    auto c = std::make_shared<AnimatorController>();
    c->AddBool("Spawning");
    c->AddState("Idle", Clip("Idle", 1, true));
    // A short window: a frame-sized step lands before or after it, never on it.
    c->AddState("Spawning", Clip("Spawn", 1, false, {{0.501f, "SpawnTank"}, {0.0f, "SpawnKind", 0, 3}}));
    c->AddState("Blink", Clip("Blink", 0.5f, true, {{0.25f, "SpawnEnded"}}));
    c->AddTransition("Idle", "Spawning").WhenTrue("Spawning");
    // Names a parameter that is added only on the next line, so this relies on names not being
    // resolved while the transition is built.
    c->AddTransition("Idle", "Blink").WhenTrue("Blink");
    c->AddBool("Blink");
    {
        Fixture f;
        f.animator->controller = c;
        f.animator->speed = 6;  // 0.1 s of clip per frame
        f.animator->SetBool("Spawning", true);
        // Eighteen seconds of clip time against a length of one. The steps of 0.1 go from about
        // 0.5 to 0.6, straight over the event at 0.501.
        f.t.Seconds(3);
        EXPECT_EQ(f.spawner->spawned, 1);                    // a clip that does not loop: once
        EXPECT_EQ(f.spawner->kinds, (std::vector<int>{3}));  // the event at the start, with its parameter
    }
    // A looping clip: once per pass, also when one step covers several passes.
    Fixture g;
    g.animator->controller = c;
    g.animator->SetBool("Blink", true);
    g.t.Frame();  // enters Blink
    // Four passes of 0.5 s, each crossing the event at 0.25 once.
    g.t.Seconds(2);
    EXPECT_EQ(g.spawner->ended, 4);
    g.animator->speed = 120;  // 2 s of clip, four passes, per frame
    g.t.Frames(2);
    // The 4 from before plus two frames of four passes each: 4 + 8 = 12.
    EXPECT_EQ(g.spawner->ended, 12);
}

TEST(Animator, EventHandlersThatFailOrDestroyTheObjectDoNotStopTheFrame) {
    // Declared before the fixtures so that it also hears what they log while being torn down.
    LogCapture log;
    auto c = std::make_shared<AnimatorController>();
    // Nobody comes after SpawnTank in the pass, so the warning about it also shows that the
    // animator carried on past a handler that threw.
    c->AddState("Spawn", Clip("Spawn", 0.1f, true, {{0.05f, "SpawnTank"}, {0.06f, "Nobody"}}));

    {
        Fixture f;
        f.animator->controller = c;
        f.spawner->throwOnSpawn = true;
        f.t.Seconds(0.5);
        // Half a second holds five passes of 0.1 s; asking for four leaves room for the starting
        // frame and rounding.
        EXPECT_GE(f.spawner->spawned, 4);
        EXPECT_GE(log.Count("SpawnTank threw"), 4);
        // A missing receiver is reported once, however many passes meet it, while a throwing
        // handler is reported each time.
        EXPECT_EQ(log.Count("no receiver for animation event 'Nobody'"), 1);
    }

    Fixture g;
    g.animator->controller = c;
    g.spawner->destroyOnSpawn = true;
    // A Ref turns false once its target is destroyed; the raw pointer in the fixture could not be
    // tested after that.
    Ref<Spawner> spawner(g.spawner);
    g.t.Seconds(0.5);
    EXPECT_FALSE(spawner);
}

TEST(Animator, StateClipDrivesSpriteFramesAndProperties) {
    GameObject* root = nullptr;
    SpriteRenderer* turret = nullptr;
    TestEngine t([&](Scene& s) {
        root = &s.CreateGameObject("Tank");
        auto& body = s.CreateGameObject("Body", &root->transform());
        turret = &s.CreateGameObject("Turret", &body.transform()).AddComponent<SpriteRenderer>();
        s.CreateGameObject("Flash", &root->transform()).AddComponent<SpriteRenderer>();
    });
    auto a = MakeSprite("a"), b = MakeSprite("b"), c = MakeSprite("c");
    // Paths start at the animator's own object, and an empty one means that object. Three frames
    // at ten a second make a 0.3 s loop: `a` until 0.1, `b` until 0.2, then `c`.
    AnimationClip clip = AnimationClip::FromFrames("Roll", {a, b, c}, 10, true, "Body/Turret");
    clip.curves.push_back(
        {"", AnimatedProperty::LocalPositionY, CurveInterpolation::Linear, {{0, 0}, {0.3f, 3}}});
    // An Active curve carries its flag as a number: 0 is off, and from 0.2 s the 1 switches Flash
    // on.
    clip.curves.push_back(
        {"Flash", AnimatedProperty::Active, CurveInterpolation::Constant, {{0, 0}, {0.2f, 1}}});
    clip.curves.push_back(
        {"Body/Turret", AnimatedProperty::ColorAlpha, CurveInterpolation::Constant, {{0, 1}, {0.1f, 0.5f}}});
    auto controller = std::make_shared<AnimatorController>();
    controller->AddState("Roll", std::make_shared<const AnimationClip>(std::move(clip)));
    auto& animator = root->AddComponent<Animator>();
    animator.controller = controller;

    t.Frame();  // 1/60 s
    EXPECT_EQ(turret->sprite(), a);
    EXPECT_EQ(turret->color.a, 1.0f);
    EXPECT_FALSE(root->transform().Find("Flash")->gameObject().activeSelf());
    t.Frames(8);  // 0.15 s
    EXPECT_EQ(turret->sprite(), b);
    EXPECT_EQ(turret->color.a, 0.5f);  // constant: held, not blended
    // y climbs 3 units in 0.3 s, so 0.15 s gives 1.5.
    EXPECT_NEAR(root->transform().localPosition().y, 1.5f, 0.01f);
    t.Frames(5);  // 0.2333 s
    EXPECT_EQ(turret->sprite(), c);
    EXPECT_TRUE(root->transform().Find("Flash")->gameObject().activeSelf());
    t.Frames(6);  // 0.3333 s: the loop has wrapped
    // 0.3333 - 0.3 = 0.0333 s into the second pass, back within the first frame's tenth.
    EXPECT_EQ(turret->sprite(), a);
}

TEST(Animator, UnknownParametersAndMissingControllerAreLoggedOnceAndIgnored) {
    LogCapture log;
    Fixture f;
    f.animator->SetBool("Spawning", true);  // no controller yet
    f.animator->SetBool("Spawning", true);
    EXPECT_FALSE(f.animator->GetBool("Spawning"));
    f.t.Frame();
    // The setters, the getter and a frame all met the missing controller, yet it was reported
    // once.
    EXPECT_EQ(log.Count("has no controller"), 1);

    auto c = std::make_shared<AnimatorController>();
    c->AddBool("isOn").AddInt("TankLevel");
    c->AddState("Off", Clip("Off", 1, true));
    f.animator->controller = c;
    // Three rounds of the same mistakes, so that a warning repeated per call would show up in the
    // counts.
    for (int i = 0; i < 3; ++i) {
        f.animator->SetBool("IsPowerUp", true);
        f.animator->SetInteger("isOn", 2);  // the wrong kind
        f.animator->Play("Nowhere");
    }
    f.t.Frame();
    EXPECT_EQ(log.Count("no parameter 'IsPowerUp'"), 1);
    EXPECT_EQ(log.Count("'isOn' is a bool"), 1);
    EXPECT_EQ(log.Count("no state 'Nowhere'"), 1);
    // The integer 2 sent to the bool was dropped, not converted to true.
    EXPECT_FALSE(f.animator->GetBool("isOn"));
    EXPECT_EQ(f.animator->currentStateName(), "Off");
}

TEST(Animator, UpdateModeSpeedAndDeactivation) {
    Fixture f;
    auto c = std::make_shared<AnimatorController>();
    c->AddBool("Go");
    c->AddState("Wait", Clip("Wait", 1, false));
    c->AddState("Done", Clip("Done", 1, true));
    // Both parts must hold. Go is already true when the frames start, so it is the clip's time
    // alone that keeps the animator in Wait.
    c->AddTransition("Wait", "Done").AfterExitTime(1).WhenTrue("Go");
    f.animator->controller = c;
    f.animator->SetBool("Go", true);

    Time::timeScale = 0;
    f.t.Seconds(2);
    EXPECT_EQ(f.animator->currentStateName(), "Wait");  // scaled clock stopped
    f.animator->updateMode = AnimatorUpdateMode::UnscaledTime;
    f.animator->speed = 2;
    // At speed 2 this is 1.1 s of clip, just past the 1 s exit time.
    f.t.Seconds(0.55);
    EXPECT_EQ(f.animator->currentStateName(), "Done");

    // Deactivation starts the animator over from the controller's defaults.
    f.object->SetActive(false);
    f.object->SetActive(true);
    // Read without running a frame, so the reset has to come with the switching itself.
    EXPECT_EQ(f.animator->currentStateName(), "Wait");
    EXPECT_FALSE(f.animator->GetBool("Go"));
    f.animator->keepStateOnDisable = true;
    // Done is not the starting state, so finding it after the switch proves that the state was
    // kept.
    f.animator->Play("Done");
    f.object->SetActive(false);
    f.object->SetActive(true);
    EXPECT_EQ(f.animator->currentStateName(), "Done");
}

TEST(Animator, OneControllerServesManyAnimatorsWithTheirOwnValues) {
    Fixture f;
    auto c = std::make_shared<AnimatorController>();
    c->AddBool("Spawning");
    c->AddState("Idle", Clip("Idle", 1, true));
    c->AddState("Spawning", Clip("Spawning", 1, true));
    c->AddTransition("Idle", "Spawning").WhenTrue("Spawning");
    // Never given the parameter itself: if values were stored in the shared controller, this
    // animator would follow the first into Spawning.
    auto& second = f.t.scene().CreateGameObject("Second").AddComponent<Animator>();
    f.animator->controller = c;
    second.controller = c;
    f.animator->SetBool("Spawning", true);
    f.t.Frame();
    EXPECT_EQ(f.animator->currentStateName(), "Spawning");
    EXPECT_EQ(second.currentStateName(), "Idle");
}
