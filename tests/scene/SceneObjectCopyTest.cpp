// Instantiating a copy of a scene object: what is copied, what wakes, what is left out, and that the copy
// lives on its own. Also the world text the copies of the battle's floating points are made of.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "engine/anim/Tweens.h"
#include "engine/core/Objects.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "support/DataFixture.h"
#include "support/TestEngine.h"

using namespace engine;
using vexmoor::test::TestEngine;

namespace {

// Counts its wake-ups; it has no copy of its own, so a copy of its object goes without it.
struct Counter : Component {
    static inline int awakes = 0;
    void Awake() override { ++awakes; }
};

// A component that can be copied: Clone uses the copy constructor, so value and target go along.
// The wake count is static and therefore shared by the original and its copies.
struct Copyable : Component {
    static inline int awakes = 0;
    int value = 0;
    Ref<GameObject> target;
    void Awake() override { ++awakes; }
    std::unique_ptr<Component> Clone() const override { return std::make_unique<Copyable>(*this); }
};

// The two pointers must stay declared above t. The engine's constructor runs the scene builder,
// which fills them in; declared after t, their null initialisers would wipe the result.
struct Fixture {
    GameObject* original = nullptr;
    GameObject* other = nullptr;
    TestEngine t{[this](Scene& s) {
        other = &s.CreateGameObject("Other");
        original = &s.CreateGameObject("Label");
        original->SetTag("Points");
        original->SetLayer(5);
        original->transform().SetLocalScale({2, 2, 1});
        auto& text = original->AddComponent<TextRenderer>();
        text.text = "100";
        text.color = Color{1, 0.5f, 0, 1};
        auto& c = original->AddComponent<Copyable>();
        c.value = 7;
        c.target = other;
        GameObject& child = s.CreateGameObject("Shadow", &original->transform());
        child.transform().SetLocalPosition({0.1f, -0.1f, 0});
        child.AddComponent<SpriteRenderer>().sortingOrder = 3;
        // Switched off last, once the components and the child are in place, so the template is a
        // hidden object with a complete subtree.
        original->SetActive(false);
    }};
};

TEST(SceneObjectCopy, CopiesSettingsPlacementAndChildrenAndWakesOnlyTheCopy) {
    Fixture f;
    f.t.Frame();
    // Clears wakes counted while the original was built, so what follows belongs to the copy.
    Copyable::awakes = 0;
    // The position and the turn of 90 degrees are given here, while the scale of 2 still comes
    // from the original.
    GameObject* copy = Instantiate(*f.original, {3, 4, 0}, 90);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, f.original);
    EXPECT_EQ(copy->name(), "Label");
    EXPECT_EQ(copy->tag(), "Points");
    EXPECT_EQ(copy->layer(), 5);
    EXPECT_FALSE(copy->activeSelf());  // as the template was: the caller shows it
    // Copying a hidden object wakes nothing. Awake waits for the first activation and then runs
    // once.
    EXPECT_EQ(Copyable::awakes, 0);
    copy->SetActive(true);
    EXPECT_EQ(Copyable::awakes, 1);
    EXPECT_FALSE(f.original->activeSelf());

    EXPECT_FLOAT_EQ(copy->transform().position().x, 3);
    EXPECT_FLOAT_EQ(copy->transform().position().y, 4);
    EXPECT_NEAR(copy->transform().rotationZ(), 90, 1e-4);
    EXPECT_FLOAT_EQ(copy->transform().localScale().x, 2);
    auto* text = copy->GetComponent<TextRenderer>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "100");
    EXPECT_FLOAT_EQ(text->color.g, 0.5f);
    text->text = "200";  // the copy's settings are its own
    EXPECT_EQ(f.original->GetComponent<TextRenderer>()->text, "100");
    auto* c = copy->GetComponent<Copyable>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->value, 7);
    EXPECT_EQ(c->target, f.other);  // references still point where the original's did
    // Clone copies the whole component, yet the copy must still end up with an ID of its own.
    EXPECT_NE(c->GetInstanceID(), f.original->GetComponent<Copyable>()->GetInstanceID());

    ASSERT_EQ(copy->transform().childCount(), 1);
    GameObject& child = copy->transform().GetChild(0)->gameObject();
    EXPECT_EQ(child.name(), "Shadow");
    // The child's offset (0.1, -0.1) doubles to (0.2, -0.2), and a quarter turn makes it (0.2,
    // 0.2). Added to the parent at (3, 4), that gives y = 4.2.
    EXPECT_NEAR(child.transform().position().y, 4.2f, 1e-4);  // turned with its parent, and scaled
    EXPECT_EQ(child.GetComponent<SpriteRenderer>()->sortingOrder, 3);
    EXPECT_EQ(f.original->transform().childCount(), 1);

    // A Ref turns false once its object is destroyed, which a raw pointer could not show. The copy
    // must outlive its original, then go when it is destroyed itself.
    Ref<GameObject> copyRef(copy);
    Destroy(*f.original);
    f.t.Frame();
    EXPECT_TRUE(copyRef);
    Destroy(*copy);
    f.t.Frame();
    EXPECT_FALSE(copyRef);
}

TEST(SceneObjectCopy, LeavesOutWhatCannotBeCopiedAndSaysSo) {
    std::vector<std::string> warnings;
    Log::Sink previous = Log::SetSink([&](LogLevel level, std::string_view line) {
        if (level == LogLevel::Warning) warnings.emplace_back(line);
    });
    GameObject* original = nullptr;
    TestEngine t([&](Scene& s) {
        // Built with a RectTransform from the start. The cast below is to a reference, so it
        // throws if the object had a plain transform.
        original = &s.CreateGameObjectWith<RectTransform>("Panel");
        auto& rt = dynamic_cast<RectTransform&>(original->transform());
        rt.anchorMin = {0, 1};
        rt.sizeDelta = {300, 40};
        original->AddComponent<Counter>();
        original->AddComponent<Text>().text = "hi";
    });
    t.Frame();
    GameObject* copy = Instantiate(*original, original->transform().position(), 0);
    // Put back before the first ASSERT, which returns from the test on failure and would leave a
    // sink writing to a dead vector.
    Log::SetSink(std::move(previous));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetComponent<Counter>(), nullptr);
    ASSERT_NE(copy->GetComponent<Text>(), nullptr);
    EXPECT_EQ(copy->GetComponent<Text>()->text, "hi");
    auto* rt = dynamic_cast<RectTransform*>(&copy->transform());
    ASSERT_NE(rt, nullptr) << "a UI object's copy keeps its rect transform";
    EXPECT_EQ(rt->anchorMin.y, 1);
    EXPECT_EQ(rt->sizeDelta.x, 300);
    // One warning in total: the component without a copy is named, while the text and the rect
    // transform are copied without complaint.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("Counter"), std::string::npos) << warnings[0];

    // No frame runs after this, so the object is marked for destruction but can still be passed
    // on. Instantiate must notice the mark, return null and name the object in an error.
    Destroy(*original);
    vexmoor::test::LogCapture errors;
    EXPECT_EQ(Instantiate(*original, {}, 0), nullptr);  // being destroyed: nothing to copy
    EXPECT_TRUE(errors.HasError({"Panel"})) << errors.AllErrors();
}

TEST(WorldText, IsDrawnWithTheWorldAndFadesLikeASprite) {
    GameObject* label = nullptr;
    TestEngine t([&](Scene& s) {
        auto& camera = s.CreateGameObject("Main Camera");
        camera.SetTag("MainCamera");
        camera.AddComponent<Camera>();
        label = &s.CreateGameObject("Label");
        label->AddComponent<TextRenderer>().text = "500";
    });
    auto& text = *label->GetComponent<TextRenderer>();
    // Renders the loaded scenes by hand and returns how many texts that frame counted, so each
    // change can be checked without waiting for a frame.
    auto drawn = [&] {
        t.engine().rendering().Render(t.engine().platform().renderer(), t.engine().scenes().loaded());
        return t.engine().rendering().lastFrame().texts;
    };
    EXPECT_EQ(drawn(), 1);
    tween::FadeTo(text, 0, 0.5f);
    t.Seconds(0.6);
    EXPECT_FLOAT_EQ(text.color.a, 0);
    EXPECT_EQ(drawn(), 0);
    // Alpha is restored before the text is emptied, so the zero that follows comes from the empty
    // string and not from the fade.
    text.color.a = 1;
    text.text.clear();
    EXPECT_EQ(drawn(), 0);
}

TEST(CountUp, ShowsOnlyWholeNumbersRisingToTheEnd) {
    Text* text = nullptr;
    TestEngine t([&](Scene& s) {
        text = &s.CreateGameObjectWith<RectTransform>("Total").AddComponent<Text>();
        // Letters that the counter must replace by the first frame, since the loop accepts nothing
        // but digits.
        text->text = "ABCD";
    });
    tween::CountTo(*text, 1200, 4800, 1.0f).SetEase(Ease::Linear);
    long last = 1200;
    for (int frame = 0; frame < 70; ++frame) {
        t.Frame();
        ASSERT_FALSE(text->text.empty());
        for (char ch : text->text)
            ASSERT_TRUE(std::isdigit(static_cast<unsigned char>(ch))) << text->text;
        const long now = std::stol(text->text);
        // Equal neighbours are allowed, because rounding to whole numbers can repeat a value. A
        // falling one is not.
        EXPECT_GE(now, last);
        last = now;
    }
    EXPECT_EQ(text->text, "4800");
    // The text given last goes in front of the number, so the end value 3 reads "x 3".
    tween::CountTo(*text, 0, 3, 0.5f, "x ");
    t.Seconds(0.6);
    EXPECT_EQ(text->text, "x 3");
}

}  // namespace
