/*
 * Checks tweens from the outside: a test starts them on objects of a small live scene, steps the
 * engine by frames or seconds, and reads the targets' values, the callbacks and the handles'
 * state. Most tests build a Fixture, whose engine owns the tween manager that advances them; the
 * seed test builds its own engines, and the ease test also calls the curve function directly.
 * Setters such as delay, ease and loops are chained when the tween is made, before the first frame
 * runs it. The times are chosen to fall clearly before, inside or after a tween, with tolerances
 * where a frame more or less matters. The time scale is static state shared by all tests, so the
 * Fixture puts it back to 1.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/TweenManager.h"
#include "engine/anim/Tweens.h"
#include "engine/core/Objects.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "support/TestEngine.h"

using namespace engine;
using vexmoor::test::TestEngine;

namespace {

// One world object with a sprite and one UI object with an image, a text and a canvas group.
struct Fixture {
    // box and panel must stand before t: the lambda fills them while t is being constructed, and
    // if they came later their null initialisers would wipe the pointers again.
    GameObject* box = nullptr;
    GameObject* panel = nullptr;
    TestEngine t{[this](Scene& s) {
        box = &s.CreateGameObject("Box");
        box->AddComponent<SpriteRenderer>();
        panel = &s.CreateGameObjectWith<RectTransform>("Panel");
        panel->AddComponent<Image>();
        panel->AddComponent<CanvasGroup>();
        // Made a child of the panel, which is how label() finds the text.
        auto& label = s.CreateGameObjectWith<RectTransform>("Label", &panel->transform());
        label.AddComponent<Text>();
    }};
    Transform& tr() { return box->transform(); }
    Text& label() { return *panel->GetComponentInChildren<Text>(); }
    // Runs even when an ASSERT leaves a test early, so a stopped clock does not leak into the next
    // one.
    ~Fixture() { Time::timeScale = 1; }
};

}  // namespace

TEST(Tween, EachKindReachesItsEndValueAndCallsBackOnce) {
    Fixture f;
    int done = 0;
    // One counter serves all eight tweens, so 8 at the end, with each having reached its own
    // value, means no callback was missed or repeated.
    auto count = [&] { ++done; };
    tween::MoveTo(f.tr(), {3, -2, 0}, 0.5f).OnComplete(count);
    tween::ScaleTo(f.tr(), 2.5f, 0.5f).OnComplete(count);
    tween::FadeTo(*f.box->GetComponent<SpriteRenderer>(), 0.1f, 0.5f).OnComplete(count);
    tween::FadeTo(*f.panel->GetComponent<CanvasGroup>(), 0.3f, 0.5f).OnComplete(count);
    tween::ColorTo(*f.panel->GetComponent<Image>(), Color{0.2f, 0.4f, 0.6f, 0.8f}, 0.5f).OnComplete(count);
    tween::FillTo(*f.panel->GetComponent<Image>(), 0.25f, 0.5f).OnComplete(count);
    tween::AnchoredPositionTo(static_cast<RectTransform&>(f.panel->transform()), {0, 1500}, 0.5f)
        .OnComplete(count);
    float value = 7;
    // The general form, with no object behind it: the getter supplies the start, 7, and the setter
    // receives the values on the way to -1.3.
    tween::To([&] { return value; }, [&](float v) { value = v; }, -1.3f, 0.5f).OnComplete(count);

    // Half way through, nothing may have completed; the next wait takes the total to 0.75 s, well
    // past the 0.5 s of each tween.
    f.t.Seconds(0.25);
    EXPECT_EQ(done, 0);
    EXPECT_GT(f.tr().position().x, 0.0f);
    EXPECT_LT(f.tr().position().x, 3.0f);
    f.t.Seconds(0.5);
    EXPECT_EQ(done, 8);
    EXPECT_EQ(f.tr().position(), (Vector3{3, -2, 0}));  // exact, not merely close
    EXPECT_EQ(f.tr().localScale(), (Vector3{2.5f, 2.5f, 2.5f}));
    EXPECT_EQ(f.box->GetComponent<SpriteRenderer>()->color.a, 0.1f);
    EXPECT_EQ(f.panel->GetComponent<CanvasGroup>()->alpha, 0.3f);
    EXPECT_EQ(f.panel->GetComponent<Image>()->color, (Color{0.2f, 0.4f, 0.6f, 0.8f}));
    EXPECT_EQ(f.panel->GetComponent<Image>()->fillAmount, 0.25f);
    EXPECT_EQ(static_cast<RectTransform&>(f.panel->transform()).anchoredPosition, (Vector2{0, 1500}));
    EXPECT_EQ(value, -1.3f);
    // Finished tweens must leave the manager, or it would go on holding them for the rest of the
    // scene.
    EXPECT_EQ(f.t.engine().tweens().activeCount(), 0u);
}

TEST(Tween, SingleAxisMoveLeavesTheOtherAxisAlone) {
    Fixture f;
    f.tr().SetLocalPosition({1, 5, 0});
    tween::MoveLocalYTo(f.tr(), -13, 0.5f);
    // A tween that wrote back a whole position remembered from its creation would return x to 1;
    // ending at 4 shows that only y is written.
    f.tr().SetLocalPosition({4, 5, 0});  // someone else moves x before the tween starts
    f.t.Seconds(0.6);
    EXPECT_EQ(f.tr().localPosition(), (Vector3{4, -13, 0}));
}

TEST(Tween, DelayHoldsTheStartAndTheStartValueIsReadWhenItEnds) {
    Fixture f;
    auto tw = tween::MoveXTo(f.tr(), 10, 1.0f).SetDelay(0.5f).SetEase(Ease::Linear);
    f.t.Seconds(0.25);
    EXPECT_EQ(f.tr().position().x, 0.0f);
    f.tr().SetPosition({2, 0, 0});  // still in the delay: the tween must start from here
    f.t.Seconds(0.75);              // 0.5 s into the move: half way from 2 to 10
    // One second has passed, 0.5 s of it delay, so the move is at 2 + 0.5 * (10 - 2) = 6. Had the
    // start been read at creation, it would be at 5, outside the tolerance.
    EXPECT_NEAR(f.tr().position().x, 6.0f, 0.2f);
    EXPECT_TRUE(tw.IsPlaying());
}

TEST(Tween, EaseShapesTheMiddleButNotTheEnds) {
    struct Case {
        Ease ease;
        float low, high;  // where the middle of the curve lies
    };
    // The ranges bracket the known value at 0.5: InQuad gives 0.25, OutQuad 0.75, InCubic 0.125.
    // InBack dips below 0 and OutBack overshoots 1, so the middle may lie outside 0 to 1.
    const Case cases[] = {
        {Ease::Linear, 0.5f, 0.5f},     {Ease::InQuad, 0.2f, 0.3f},    {Ease::OutQuad, 0.7f, 0.8f},
        {Ease::InOutQuad, 0.5f, 0.5f},  {Ease::InCubic, 0.1f, 0.15f},  {Ease::OutCubic, 0.85f, 0.9f},
        {Ease::InOutCubic, 0.5f, 0.5f}, {Ease::InBack, -0.1f, 0.0f},   {Ease::OutBack, 1.0f, 1.1f},
        {Ease::OutBounce, 0.7f, 0.8f},  {Ease::InOutSine, 0.5f, 0.5f}, {Ease::OutElastic, 0.9f, 1.1f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        EXPECT_EQ(Evaluate(c.ease, 0), 0.0f);
        EXPECT_EQ(Evaluate(c.ease, 1), 1.0f);
        // The small slack is for curves whose low and high are the same, such as Linear at 0.5,
        // where rounding alone could fail the check.
        EXPECT_GE(Evaluate(c.ease, 0.5f), c.low - 1e-4f);
        EXPECT_LE(Evaluate(c.ease, 0.5f), c.high + 1e-4f);
    }

    // The same through the engine: the middle of an InQuad move lags a linear one.
    Fixture f;
    auto& other = f.t.scene().CreateGameObject("Other").transform();
    tween::MoveXTo(f.tr(), 1, 1.0f).SetEase(Ease::InQuad);
    tween::MoveXTo(other, 1, 1.0f).SetEase(Ease::Linear);
    // Half way, the InQuad move stands near 0.25 and the linear one near 0.5.
    f.t.Seconds(0.5);
    EXPECT_LT(f.tr().position().x, other.position().x);
}

TEST(Tween, LoopsRestartOrGoBackAndForth) {
    Fixture f;
    auto& yoyo = f.t.scene().CreateGameObject("Yoyo").transform();
    int restarts = 0, yoyos = 0;
    // Three cycles of 0.5 s end at 1.5 s, while the two yoyo cycles end at 1 s. The callback
    // belongs to the whole run, not to a cycle.
    tween::MoveXTo(f.tr(), 1, 0.5f).SetEase(Ease::Linear).SetLoops(3).OnComplete([&] { ++restarts; });
    tween::MoveXTo(yoyo, 1, 0.5f).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo).OnComplete([&] {
        ++yoyos;
    });

    f.t.Seconds(0.75);  // second cycle, half way
    EXPECT_NEAR(f.tr().position().x, 0.5f, 0.05f);
    EXPECT_NEAR(yoyo.position().x, 0.5f, 0.05f);
    // At 0.95 s both are 0.9 through their second cycle: the restarting one is near 0.9 and the
    // returning one near 0.1.
    f.t.Seconds(0.2);  // restart climbs again, yoyo comes down
    EXPECT_GT(f.tr().position().x, 0.8f);
    EXPECT_LT(yoyo.position().x, 0.2f);
    EXPECT_EQ(yoyos, 0);
    f.t.Seconds(0.1);
    EXPECT_EQ(yoyo.position().x, 0.0f);  // an even number of yoyo cycles ends at the start
    EXPECT_EQ(yoyos, 1);
    // The total is now 1.65 s, past the third cycle, and the callback must have come once, not
    // three times.
    f.t.Seconds(0.6);
    EXPECT_EQ(f.tr().position().x, 1.0f);
    EXPECT_EQ(restarts, 1);

    // A loop count of -1 repeats without end: 5 s is fifty cycles, and only Kill finishes it.
    auto forever = tween::MoveYTo(f.tr(), 1, 0.1f).SetLoops(-1);
    f.t.Seconds(5);
    EXPECT_TRUE(forever.IsActive());
    forever.Kill();
    EXPECT_FALSE(forever.IsActive());
}

TEST(Tween, ScaledTweensStopAtTimeScaleZeroUnscaledOnesRunOn) {
    Fixture f;
    auto& other = f.t.scene().CreateGameObject("Other").transform();
    bool scaledDone = false, unscaledDone = false;
    tween::ScaleTo(f.tr(), 0, 0.1f).OnComplete([&] { scaledDone = true; });
    tween::ScaleTo(other, 0, 0.1f).SetUpdate(true).OnComplete([&] { unscaledDone = true; });
    // Stopped after the tweens are made, so the setting is read as they run, not captured at
    // creation. Seconds still lets real time pass, which the unscaled tween follows.
    Time::timeScale = 0;
    f.t.Seconds(1);
    EXPECT_EQ(f.tr().localScale(), Vector3::one());
    EXPECT_FALSE(scaledDone);
    EXPECT_TRUE(unscaledDone);
    EXPECT_EQ(other.localScale(), Vector3::zero());
    // The scaled tween was held, not dropped: it completes once the clock runs again.
    Time::timeScale = 1;
    f.t.Seconds(0.2);
    EXPECT_TRUE(scaledDone);
}

TEST(Tween, KillByTargetStopsOnlyThatTargetsTweens) {
    Fixture f;
    auto& sprite = *f.box->GetComponent<SpriteRenderer>();
    auto& keeper = f.t.scene().CreateGameObject("Keeper").transform();
    int completed = 0;
    tween::MoveXTo(f.tr(), 5, 1).OnComplete([&] { ++completed; });
    auto fade = tween::FadeTo(sprite, 0, 1).OnComplete([&] { ++completed; });
    tween::MoveXTo(keeper, 5, 1);
    f.t.Seconds(0.2);

    // The result is the number of tweens killed. Only the fade belongs to the sprite; the move
    // belongs to the same object's transform and stays.
    EXPECT_EQ(tween::KillTweens(sprite), 1);  // one component
    EXPECT_FALSE(fade.IsActive());
    fade.SetEase(Ease::InBack).Kill(true);          // a stale handle does nothing
    // One again, because the fade is already gone. Passing true takes the move to its end and
    // calls its completion, which accounts for the single count below.
    EXPECT_EQ(tween::KillTweens(*f.box, true), 1);  // the rest of the object, jumped to its end
    EXPECT_EQ(f.tr().position().x, 5.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_LT(sprite.color.a, 1.0f);
    EXPECT_GT(sprite.color.a, 0.0f);  // a plain kill leaves the value where it was
    // The keeper's tween was in neither kill and must reach its end.
    f.t.Seconds(1);
    EXPECT_EQ(keeper.position().x, 5.0f);
    EXPECT_EQ(completed, 1);
}

TEST(Tween, DestroyedTargetStopsSilently) {
    Fixture f;
    bool called = false;
    auto tw = tween::MoveXTo(f.tr(), 5, 1).OnComplete([&] { called = true; });
    // A tween made from a getter and setter has no target of its own, so SetTarget ties it to the
    // box. The 0.5 s delay keeps it from writing before the box is destroyed at 0.2 s.
    tween::To([] { return 0.0f; }, [&](float) { called = true; }, 1, 1).SetTarget(f.tr()).SetDelay(0.5f);
    f.t.Seconds(0.2);
    Destroy(*f.box);
    // Long enough for both to have finished, at 1 s and 1.5 s, had they survived their target.
    f.t.Seconds(2);
    EXPECT_FALSE(called);
    EXPECT_FALSE(tw.IsActive());
    tw.Kill(true);  // safe on a handle whose target is gone
    EXPECT_FALSE(called);
    EXPECT_EQ(f.t.engine().tweens().activeCount(), 0u);
}

TEST(Tween, CompletionCallbackMayStartAndKillTweens) {
    Fixture f;
    auto& other = f.t.scene().CreateGameObject("Other").transform();
    // Declared outside the callback, which captures it by reference and kills it from there.
    Tween victim = tween::MoveXTo(other, 9, 1);
    bool chainedDone = false;
    // The way the battlefield slides in: a move, then a shake when it lands.
    tween::MoveLocalYTo(f.tr(), 0, 0.5f).OnComplete([&] {
        // Runs while the manager is stepping its tweens, so both removing one and adding one must
        // work in the middle of that step.
        victim.Kill();
        tween::ShakeRotation(f.tr(), 1.0f, 1.2f, 10, 90, true).OnComplete([&] { chainedDone = true; });
    });
    // The move ends at 0.5 s and its callback has run, so the victim is stopped short of 9 while
    // the shake has only begun.
    f.t.Seconds(0.6);
    EXPECT_FALSE(victim.IsActive());
    EXPECT_LT(other.position().x, 9.0f);
    EXPECT_FALSE(chainedDone);
    f.t.Seconds(1.1);
    EXPECT_TRUE(chainedDone);
}

TEST(Tween, ShakesAndPunchesMoveAwayAndComeBackExactly) {
    Fixture f;
    // Not zero in x and y, so a tween that returned to zero instead of to its start would be
    // caught.
    const Vector3 start{1.5f, -2.25f, 0};
    struct Case {
        const char* name;
        std::function<Tween(Transform&)> make;
        std::function<Vector3(const Transform&)> read;
    };
    auto pos = [](const Transform& t) { return t.localPosition(); };
    auto rot = [](const Transform& t) { return t.localEulerAngles(); };
    auto scale = [](const Transform& t) { return t.localScale(); };
    const Case cases[] = {
        {"shake position", [](Transform& t) { return tween::ShakePosition(t, 0.5f, 1, 10, 90, true); }, pos},
        {"shake rotation", [](Transform& t) { return tween::ShakeRotation(t, 1.0f, 1.2f, 10, 90, true); },
         rot},
        {"shake scale", [](Transform& t) { return tween::ShakeScale(t, 0.3f, 1, 10, 90, false); }, scale},
        {"punch scale",
         [](Transform& t) {
             return tween::PunchScale(t, {0.3f, 0.3f, 0}, 0.4f, 10, 1);
         },
         scale},
        {"punch position",
         [](Transform& t) {
             return tween::PunchPosition(t, {0, 1, 0}, 0.4f, 5, 0.5f);
         },
         pos},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& t = f.t.scene().CreateGameObject(c.name).transform();
        // Position, angles and scale all get the same start, so whichever of them the case reads
        // can be compared with it.
        t.SetLocalPosition(start);
        t.SetLocalEulerAngles(start);
        t.SetLocalScale(start);
        c.make(t);
        bool moved = false;
        for (int i = 0; i < 20; ++i) {
            f.t.Frame();
            // Remembered over all 20 frames, because a swinging value may be back at its start in
            // any single one.
            moved = moved || c.read(t) != start;
        }
        EXPECT_TRUE(moved);
        f.t.Seconds(1);
        EXPECT_EQ(c.read(t), start);
    }
}

// Each run builds its own engine from the seed, so no random state is carried from one path to the
// next.
TEST(Tween, ShakeFollowsTheSeed) {
    auto path = [](std::uint64_t seed) {
        TestEngine t({}, seed);
        auto& tr = t.scene().CreateGameObject("Shaken").transform();
        tween::ShakePosition(tr, 0.5f);
        std::vector<float> xs;
        for (int i = 0; i < 10; ++i) {
            t.Frame();
            xs.push_back(tr.localPosition().x);
        }
        return xs;
    };
    EXPECT_EQ(path(7), path(7));
    EXPECT_NE(path(7), path(8));
}

TEST(Tween, RotationTakesTheShortWayUnlessToldOtherwise) {
    Fixture f;
    auto& spinner = f.t.scene().CreateGameObject("Spinner").transform();
    f.tr().SetLocalEulerAngles({0, 0, 270});
    tween::RotateTo(f.tr(), 0, 0.5f).SetEase(Ease::Linear);
    tween::RotateLocalTo(spinner, 720, 1.0f, false).SetEase(Ease::Linear);
    f.t.Seconds(0.25);
    // Half of the 90 degrees from 270 up to 360 gives 315; the long way down would have passed
    // 135.
    EXPECT_NEAR(f.tr().rotationZ(), 315.0f, 2.0f);  // 270 → 360, not back through 180
    // With the short way switched off, 720 means two full turns, and a quarter of the second gives
    // 180.
    EXPECT_NEAR(spinner.localEulerAngles().z, 180.0f, 5.0f);
    f.t.Seconds(1);
    // Folded into one turn, because the end may be held as 360 just as well as 0.
    EXPECT_NEAR(std::fmod(f.tr().rotationZ() + 360.0f, 360.0f), 0.0f, 1e-3f);
    // The full turns are kept in the angle, not wrapped to 0.
    EXPECT_EQ(spinner.localEulerAngles().z, 720.0f);
}

TEST(Tween, TextIsWrittenOverTheOldTextAndEndsWhole) {
    Fixture f;
    Text& text = f.label();
    text.text = "abcdef";
    tween::TextTo(text, "x 12", 1.0f).SetEase(Ease::Linear);
    f.t.Seconds(0.5);
    EXPECT_EQ(text.text, "x cdef");  // half the new text over the rest of the old
    f.t.Seconds(0.6);
    // On completion the old text's tail, the "ef" that still showed half way, is gone although the
    // new text is shorter.
    EXPECT_EQ(text.text, "x 12");

    // Scrambled: always as long as the new text; the revealed part is real, the rest drawn from the pool.
    text.text = "";
    tween::TextTo(text, "Score 4500", 1.0f, tween::ScrambleMode::Numerals).SetEase(Ease::Linear);
    f.t.Seconds(0.5);
    ASSERT_EQ(text.text.size(), 10u);
    EXPECT_EQ(text.text.substr(0, 5), "Score");
    // The five hidden places are all digits, even the one where a space will appear.
    for (char c : text.text.substr(5))
        EXPECT_TRUE(c >= '0' && c <= '9') << text.text;
    f.t.Seconds(0.6);
    EXPECT_EQ(text.text, "Score 4500");

    text.text = "";
    tween::TextTo(text, "Ünïcødé", 1.0f, tween::ScrambleMode::None).SetEase(Ease::Linear);
    f.t.Seconds(0.5);
    // Half of seven characters is 3.5, and the one only half reached is not shown.
    EXPECT_EQ(text.text, "Ünï");  // whole characters only
}

TEST(Tween, SceneUnloadDropsEveryTweenWithoutCallbacks) {
    Fixture f;
    bool called = false;
    tween::MoveXTo(f.tr(), 5, 1).OnComplete([&] { called = true; });
    // An empty scene is enough: what matters is that the old one, with the target in it, is
    // unloaded.
    f.t.engine().scenes().Register("Next", [](Scene&) {});
    SceneManager::LoadScene("Next");
    f.t.Frames(2);
    EXPECT_EQ(f.t.engine().tweens().activeCount(), 0u);
    EXPECT_FALSE(called);
}
