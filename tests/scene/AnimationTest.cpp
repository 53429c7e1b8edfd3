/*
 * Checks how the Animation component plays clips by name, on enabling and on the unscaled clock,
 * and how curves and clips give their values at a time. The fixture builds a scene with one popup
 * that carries an image, a listening script and the Animation. Playback tests hand it clips, step
 * simulated time through the engine, then read the pose from the popup's local y and the events
 * from the script's list. The last two tests evaluate a curve or sample a clip directly, without
 * playback.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationEventReceiver.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "support/TestEngine.h"

using namespace engine;
using vexmoor::test::TestEngine;

namespace {

// The tutorial's message popup: an image that slides in and can be told to leave.
class Popup : public Component, public AnimationEventReceiver {
public:
    // Kept in firing order with the clip's name, so a test can tell both how often an event came
    // and from which clip.
    std::vector<std::string> heard;
    void Awake() override {
        events.On("Entered",
                  [this](const AnimationEvent& e) { heard.push_back("Entered " + e.stringParameter); });
    }
};

// Half a second of straight movement in local y. The event sits at 0.5, the very end, so it is
// heard only if the player still delivers events on the clip's last instant.
std::shared_ptr<const AnimationClip> Slide(std::string name, float fromY, float toY, bool loop = false) {
    AnimationClip clip;
    clip.name = std::move(name);
    clip.length = 0.5f;
    clip.loop = loop;
    clip.curves.push_back(
        {"", AnimatedProperty::LocalPositionY, CurveInterpolation::Linear, {{0, fromY}, {0.5f, toY}}});
    // `name` was moved from above, so the event takes its text from clip.name.
    clip.events.push_back({0.5f, "Entered", 0, 0, clip.name});
    return std::make_shared<const AnimationClip>(std::move(clip));
}

// The pointers must stay declared before `t`: building `t` runs the lambda that fills them, and
// initialisers that ran later would set them back to null.
struct Fixture {
    GameObject* popup = nullptr;
    Animation* animation = nullptr;
    Popup* script = nullptr;
    std::shared_ptr<const Sprite> open = std::make_shared<const Sprite>();
    TestEngine t{[this](Scene& s) {
        popup = &s.CreateGameObjectWith<RectTransform>("MessagePopup");
        popup->AddComponent<Image>();
        script = &popup->AddComponent<Popup>();
        animation = &popup->AddComponent<Animation>();
    }};
    float y() const { return popup->transform().localPosition().y; }
};

}  // namespace

TEST(Animation, PlaysClipsByNameToTheirEnd) {
    Fixture f;
    f.animation->AddClip(Slide("MessageEnter", -100, 0));
    f.animation->AddClip(Slide("MessageToast", 0, 100));
    EXPECT_FALSE(f.animation->isPlaying());

    EXPECT_TRUE(f.animation->Play("MessageEnter"));
    EXPECT_EQ(f.y(), -100.0f);  // the first frame shows at once
    EXPECT_TRUE(f.animation->IsPlaying("MessageEnter"));
    f.t.Seconds(0.25);
    // Half of the 0.5 s: -100 + 100 * 0.5 = -50.
    EXPECT_NEAR(f.y(), -50.0f, 2.0f);
    f.t.Seconds(0.5);
    EXPECT_EQ(f.y(), 0.0f);
    EXPECT_FALSE(f.animation->isPlaying());
    EXPECT_EQ(f.script->heard, (std::vector<std::string>{"Entered MessageEnter"}));

    // Another clip takes over from its own start.
    f.animation->Play("MessageToast");
    // A fifth of the clip, so y is near 20. Had Stop failed, the second that follows would carry y
    // to 100 and add another event.
    f.t.Seconds(0.1);
    f.animation->Stop();
    float stoppedAt = f.y();
    f.t.Seconds(1);
    EXPECT_EQ(f.y(), stoppedAt);  // Stop keeps the pose
    EXPECT_GT(stoppedAt, 0.0f);
    EXPECT_EQ(f.script->heard.size(), 1u);

    EXPECT_FALSE(f.animation->Play("NoSuchClip"));
    EXPECT_FALSE(f.animation->isPlaying());
    EXPECT_FALSE(f.animation->Play());  // no default clip
}

TEST(Animation, DefaultClipPlaysWhenEnabledAndLoopsKeepPlaying) {
    Fixture f;
    f.animation->clip = Slide("PowerUpAnimation", 0, 1, true);
    // The object was already awake when it got its clip, so it has to go off and on for enabling
    // to start it.
    f.popup->SetActive(false);
    f.popup->SetActive(true);  // playAutomatically: enabling starts it
    EXPECT_TRUE(f.animation->IsPlaying("PowerUpAnimation"));
    // Passes of 0.5 s end at 0.5, 1.0, 1.5 and 2.0, which makes four events; the extra 0.1 s keeps
    // the last one clear of rounding.
    f.t.Seconds(2.1);
    EXPECT_TRUE(f.animation->isPlaying());
    EXPECT_EQ(f.script->heard.size(), 4u);  // once per pass

    f.animation->playAutomatically = false;
    f.animation->Stop();
    f.popup->SetActive(false);
    f.popup->SetActive(true);
    EXPECT_FALSE(f.animation->isPlaying());
}

TEST(Animation, UnscaledModePlaysWhileTheGameIsPaused) {
    Fixture f;
    f.animation->AddClip(Slide("MessageEnter", -100, 0));
    f.animation->Play("MessageEnter");
    Time::timeScale = 0;
    f.t.Seconds(1);
    EXPECT_EQ(f.y(), -100.0f);
    // The mode changes in mid-play, with the clip still waiting at its start.
    f.animation->updateMode = AnimatorUpdateMode::UnscaledTime;
    f.t.Seconds(1);
    EXPECT_EQ(f.y(), 0.0f);
    // The scale is static and not part of the fixture, so it is put back here for the tests that
    // follow.
    Time::timeScale = 1;
}

TEST(AnimationClip, CurvesHoldBeyondTheirKeysAndConstantOnesStep) {
    struct Case {
        const char* name;
        CurveInterpolation interpolation;
        float time, expected;
    };
    // Keys are 2 at 0.25, 4 at 0.5 and 2 at 1. At 0.75 a linear curve is halfway from 4 to 2, so
    // 3; a constant one holds 4 until the key at 1.
    const Case cases[] = {
        {"before the first key", CurveInterpolation::Linear, -1, 2},
        {"on a key", CurveInterpolation::Linear, 0.5f, 4},
        {"between keys", CurveInterpolation::Linear, 0.75f, 3},
        {"after the last key", CurveInterpolation::Linear, 9, 2},
        {"constant between keys", CurveInterpolation::Constant, 0.75f, 4},
        {"constant before the last", CurveInterpolation::Constant, 0.999f, 4},
    };
    for (const auto& c : cases) {
        AnimationCurve curve{"", AnimatedProperty::EulerZ, c.interpolation, {{0.25f, 2}, {0.5f, 4}, {1, 2}}};
        EXPECT_FLOAT_EQ(curve.Evaluate(c.time), c.expected) << c.name;
    }
    // A curve without keys gives zero.
    EXPECT_EQ(AnimationCurve{}.Evaluate(1), 0.0f);
}

TEST(AnimationClip, FramesGoToAnImageWhenThereIsNoSpriteRenderer) {
    Fixture f;
    auto a = std::make_shared<const Sprite>(), b = std::make_shared<const Sprite>();
    // Two frames at four a second: `a` fills 0 to 0.25 and `b` 0.25 to 0.5, so 0.3 falls on `b`.
    auto clip = AnimationClip::FromFrames("Blink", {a, b}, 4, false);
    EXPECT_FLOAT_EQ(clip.length, 0.5f);
    clip.Sample(*f.popup, 0.3f);
    EXPECT_EQ(f.popup->GetComponent<Image>()->sprite(), b);
    clip.Sample(*f.popup, 5);  // clamped to the last frame
    EXPECT_EQ(f.popup->GetComponent<Image>()->sprite(), b);
    clip.Sample(*f.popup, 0);
    EXPECT_EQ(f.popup->GetComponent<Image>()->sprite(), a);

    AnimationClip missing = AnimationClip::FromFrames("Elsewhere", {a}, 4, false, "No/Such/Child");
    missing.Sample(*f.popup, 0);  // a path that leads nowhere is skipped
    EXPECT_EQ(f.popup->GetComponent<Image>()->sprite(), a);
}
