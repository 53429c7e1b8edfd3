/*
 * Sends pointer, back and pause events into a simulated engine and checks who receives them: which
 * graphic takes a press, how held fingers drive the on-screen controls and through them Input, and
 * which buttons a lookup by name may click. Positions are canvas units from the centre, which At
 * turns into screen points. The first argument of Down, Move and Up is the pointer id that ties
 * later events to the control that finger pressed. Each test has its own UIFixture, so held
 * fingers and disabled objects do not carry over.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "UITestKit.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIQueries.h"
#include "engine/ui/VirtualButton.h"
#include "engine/ui/VirtualJoystick.h"

using namespace engine;
using vexmoor::test::UIFixture;

namespace {

// One button in the middle of the screen, with its label; the pointer steps differ per case.
struct ClickCase {
    const char* name;
    // Null for a case that uses the button as built; the test checks before calling it.
    std::function<void(Button&)> setUp;
    Vector2 press;  // canvas units from the centre
    Vector2 release;
    int clicks;
};

class ButtonClicks : public ::testing::TestWithParam<ClickCase> {};

// The button is 400 × 200 around the centre, so (195, 95) is just inside a corner and (300, 0) is
// outside. Press and release may be far apart, but both have to be on the button.
TEST_P(ButtonClicks, PressAndReleaseOverTheSameButtonClicksOnce) {
    const ClickCase& c = GetParam();
    UIFixture ui;
    Button& button = ui::CreateButton(ui.root(), "Play", "PLAY", ui::Placement::At({}, {400, 200}));
    int clicks = 0;
    button.onClick.AddListener([&] { ++clicks; });
    if (c.setUp) c.setUp(button);
    ui.Down(0, ui.At(c.press));
    ui.Up(0, ui.At(c.release));
    ui.t.Frame();
    EXPECT_EQ(clicks, c.clicks) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ButtonClicks,
    ::testing::Values(
        ClickCase{"inside, off the label", nullptr, {195, 95}, {-195, -95}, 1},
        ClickCase{"on the label, which has no handler of its own", nullptr, {0, 0}, {0, 0}, 1},
        ClickCase{"released outside", nullptr, {0, 0}, {300, 0}, 0},
        ClickCase{"pressed outside, released inside", nullptr, {300, 0}, {0, 0}, 0},
        ClickCase{"not interactable", [](Button& b) { b.interactable = false; }, {0, 0}, {0, 0}, 0},
        ClickCase{"component disabled", [](Button& b) { b.SetEnabled(false); }, {0, 0}, {0, 0}, 0},
        ClickCase{"object inactive", [](Button& b) { b.gameObject().SetActive(false); }, {0, 0}, {0, 0}, 0},
        ClickCase{"parent inactive",
                  [](Button& b) { b.transform().parent()->gameObject().SetActive(false); },
                  {0, 0},
                  {0, 0},
                  0},
        ClickCase{"group not interactable",
                  [](Button& b) {
                      b.transform().parent()->gameObject().AddComponent<CanvasGroup>().interactable = false;
                  },
                  {0, 0},
                  {0, 0},
                  0}),
    [](const auto& info) {
        // gtest accepts only letters, digits and underscores in these names, and they have to
        // differ: "released outside" becomes released_outside. The cast is needed because isalnum
        // is undefined for a negative char.
        std::string n = info.param.name;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST(EventSystem, TopmostGraphicTakesThePressUnlessItsGroupLetsItThrough) {
    UIFixture ui;
    Button& below = ui::CreateButton(ui.root(), "Below", "", ui::Placement::At({}, {400, 200}));
    // The cover is fully transparent and still takes the press: raycastTarget decides, not what
    // can be seen.
    Image& cover = ui::CreateImage(ui.root(), "Cover", ui::Placement::At({}, {400, 200}), Color::clear());
    int clicks = 0;
    below.onClick.AddListener([&] { ++clicks; });

    ui.Tap(ui.At({}));
    EXPECT_EQ(clicks, 0) << "a later sibling draws on top and catches the press";

    cover.raycastTarget = false;
    ui.Tap(ui.At({}));
    EXPECT_EQ(clicks, 1) << "a graphic that is no raycast target lets it through";

    // Set back to true, so that only the canvas group can let the third tap through.
    cover.raycastTarget = true;
    cover.gameObject().AddComponent<CanvasGroup>().blocksRaycasts = false;
    ui.Tap(ui.At({}));
    EXPECT_EQ(clicks, 2) << "so does a canvas group that does not block raycasts";
}

// The back button is created last, so creation order alone would put it on top. Sorting order 5
// over 0 decides instead, and just one of the two is clicked.
TEST(EventSystem, CanvasWithHigherSortingOrderIsOnTopWhateverTheCreationOrder) {
    UIFixture ui;  // its canvas has sortingOrder 0
    GameObject& overlay = ui::CreateCanvas(ui.scene(), "Overlay", 5);
    Button& front = ui::CreateButton(overlay.transform(), "Front", "", ui::Placement::At({}, {400, 200}));
    Button& back = ui::CreateButton(ui.root(), "Back", "", ui::Placement::At({}, {400, 200}));
    int frontClicks = 0, backClicks = 0;
    front.onClick.AddListener([&] { ++frontClicks; });
    back.onClick.AddListener([&] { ++backClicks; });
    ui.Tap(ui.At({}));
    EXPECT_EQ(frontClicks, 1);
    EXPECT_EQ(backClicks, 0);
}

// The tint follows the pointer as well as the hold: at x = 500, past the edge at 200, the button
// looks normal although pointer 1 is still down.
TEST(EventSystem, ButtonShowsPressedWhileHeldAndDisabledWhenNotInteractable) {
    UIFixture ui;
    Button& button = ui::CreateButton(ui.root(), "B", "", ui::Placement::At({}, {400, 200}));
    Graphic& g = *button.target();
    ui.Down(1, ui.At({}));
    ui.t.Frame();
    EXPECT_EQ(g.stateTint(), button.colors.pressedColor);
    ui.Move(1, ui.At({500, 0}));  // still held, finger slid off
    ui.t.Frame();
    EXPECT_EQ(g.stateTint(), button.colors.normalColor);
    ui.Up(1, ui.At({500, 0}));
    button.interactable = false;
    ui.t.Frame();
    EXPECT_EQ(g.stateTint(), button.colors.disabledColor);
}

// Reads the frame's back state during Update, as a script would.
class BackReader : public Component {
public:
    std::vector<std::pair<bool, bool>> seen;  // (event system, Escape key) per frame
    // Adds one entry per frame, so an index into seen is a frame number.
    void Update() override {
        seen.emplace_back(EventSystem::current().backPressedThisFrame(), Input::GetKeyDown(KeyCode::Escape));
    }
};

// A single Back event is visible in both places during the frame after it was sent, entry 1, and
// gone from both in the next.
TEST(EventSystem, BackKeyIsSeenForOneFrameByTheEventSystemAndAsEscape) {
    UIFixture ui;
    auto& reader = ui.scene().CreateGameObject("Reader").AddComponent<BackReader>();
    ui.t.Frame();
    ui.Send(InputEvent::Type::Back);
    ui.t.Frame();
    ui.t.Frame();
    ASSERT_EQ(reader.seen.size(), 3u);
    EXPECT_EQ(reader.seen[0], std::make_pair(false, false));
    EXPECT_EQ(reader.seen[1], std::make_pair(true, true));
    EXPECT_EQ(reader.seen[2], std::make_pair(false, false));
}

class TwoFingers : public ::testing::Test {
protected:
    // The last joystick argument, 100, is the range: the knob goes at most that far along an axis,
    // and the axis value is offset / 100.
    TwoFingers()
        : stick(ui::CreateJoystick(ui.root(), "JoyStick", ui::Placement::At({-600, -200}, {300, 300}), 120,
                                   100)),
          fire(ui::CreateVirtualButton(ui.root(), "FireButton", ui::Placement::At({600, -200}, {200, 200}))) {
    }
    UIFixture ui;
    VirtualJoystick& stick;
    VirtualButton& fire;
};

// Each control keeps to the finger that pressed it, so pointer 3 steers while 7 fires. On a range
// of 100, an offset of (30, 40) gives axes 0.3 and 0.4. The stick reports isDown before the finger
// moves and isDragged after; pressedThisFrame is gone a frame later though the button is still
// held.
TEST_F(TwoFingers, JoystickDragsWithOneFingerWhileAnotherHoldsFire) {
    Vector2 centre = ui.At({-600, -200});
    ui.Down(3, centre);
    ui.Down(7, ui.At({600, -200}));
    ui.t.Frame();
    EXPECT_TRUE(stick.isDown());
    EXPECT_FALSE(stick.isDragged());
    EXPECT_TRUE(fire.isPressed());
    EXPECT_TRUE(fire.pressedThisFrame());
    EXPECT_TRUE(Input::GetButton("Fire"));

    ui.Move(3, ui.At({-600 + 30, -200 + 40}));  // 30 right, 40 up in canvas units
    ui.t.Frame();
    EXPECT_TRUE(stick.isDragged());
    EXPECT_FALSE(stick.isDown());
    EXPECT_NEAR(stick.DeltaX(), 30, 0.01);
    EXPECT_NEAR(stick.DeltaY(), 40, 0.01);
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.3f, 1e-4);
    EXPECT_NEAR(Input::GetAxis("Vertical"), 0.4f, 1e-4);
    EXPECT_TRUE(fire.isPressed());
    EXPECT_FALSE(fire.pressedThisFrame());

    ui.Move(3, ui.At({-600 - 400, -200 + 20}));  // far past the range to the left
    ui.Up(7, ui.At({600, -200}));
    ui.t.Frame();
    // Each axis is clamped by itself, so (-400, 20) becomes (-100, 20). Shortening the whole
    // vector to length 100 would give about (-99.9, 5).
    EXPECT_EQ(stick.knobOffset(), (Vector2{-100, 20}));
    EXPECT_NEAR(Input::GetAxis("Horizontal"), -1, 1e-4);
    EXPECT_FALSE(Input::GetButton("Fire"));
    EXPECT_TRUE(fire.releasedThisFrame());
    auto& knob = *stick.knob;
    EXPECT_EQ(knob.anchoredPosition, (Vector2{-100, 20}));

    ui.Up(3, ui.At({-600 - 400, -200 + 20}));
    ui.t.Frame();
    EXPECT_FALSE(stick.isPressed());
    EXPECT_EQ(stick.knobOffset(), Vector2{});
    EXPECT_EQ(knob.anchoredPosition, Vector2{});
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0);
    EXPECT_EQ(Input::GetAxis("Vertical"), 0);
}

// The first finger at (20, -60) gives signs 1 and -1; the second at (-90, 90) would give -1 and 1,
// so a takeover would show on both axes.
TEST_F(TwoFingers, SecondFingerOnTheStickDoesNotTakeItOver) {
    stick.axisOutput = VirtualJoystick::AxisOutput::Sign;
    ui.Down(1, ui.At({-600, -200}));
    ui.Move(1, ui.At({-600 + 20, -200 - 60}));
    ui.Down(2, ui.At({-600 - 50, -200}));
    ui.Move(2, ui.At({-600 - 90, -200 + 90}));
    ui.t.Frame();
    EXPECT_EQ(stick.Horizontal(), 1);
    EXPECT_EQ(stick.Vertical(), -1);
    ui.Up(2, ui.At({-600 - 90, -200 + 90}));
    ui.t.Frame();
    EXPECT_TRUE(stick.isDragged()) << "the owning finger is still down";
}

// Neither finger sends an Up, so the pause itself has to release them, or stick and fire would
// still be held after the return.
TEST_F(TwoFingers, GoingToTheBackgroundLetsGoOfEverything) {
    ui.Down(0, ui.At({-600, -200}));
    ui.Move(0, ui.At({-600 + 80, -200}));
    ui.Down(1, ui.At({600, -200}));
    ui.t.Frame();
    ASSERT_TRUE(stick.isDragged());
    ui.Send(InputEvent::Type::Paused);
    ui.Send(InputEvent::Type::Resumed);
    ui.t.Frame();
    EXPECT_FALSE(stick.isPressed());
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0);
    EXPECT_FALSE(fire.isPressed());
    EXPECT_FALSE(Input::GetButton("Fire"));
}

// ClickButton returns whether it clicked, and refuses where a tap would not get through. An
// obstacle is taken away before the next one is tried, so each refusal has one cause. Only the
// popup stays, and it spans x from 200 to 800, clear of the play button around -500.
TEST(ClickButton, ClicksOnlyAButtonAPlayerCouldTap) {
    UIFixture ui;
    GameObject& panel = ui::CreateObject(ui.root(), "Panel", ui::Placement::Stretch());
    Button& play =
        ui::CreateButton(panel.transform(), "m_PlayButton", "PLAY", ui::Placement::At({-500, 0}, {300, 120}));
    Button& shop = ui::CreateButton(ui.root(), "Shop", "SHOP", ui::Placement::At({500, 0}, {300, 120}));
    int playClicks = 0, shopClicks = 0;
    play.onClick.AddListener([&] { ++playClicks; });
    shop.onClick.AddListener([&] { ++shopClicks; });

    EXPECT_TRUE(ClickButton(ui.scene(), "m_PlayButton"));
    EXPECT_EQ(playClicks, 1);
    EXPECT_FALSE(ClickButton(ui.scene(), "NoSuchButton"));

    shop.interactable = false;
    EXPECT_FALSE(ClickButton(ui.scene(), "Shop"));
    shop.interactable = true;
    ui::CreateImage(ui.root(), "Popup", ui::Placement::At({500, 0}, {600, 600}));  // covers the shop button
    EXPECT_FALSE(ClickButton(ui.scene(), "Shop"));
    EXPECT_EQ(shopClicks, 0);

    panel.SetActive(false);
    EXPECT_FALSE(ClickButton(ui.scene(), "m_PlayButton"));
    panel.SetActive(true);
    panel.AddComponent<CanvasGroup>().interactable = false;
    EXPECT_FALSE(ClickButton(ui.scene(), "m_PlayButton"));
    EXPECT_EQ(playClicks, 1);
}

// Labels made by CreateButton are objects named Text. Locked's label is listed, even though empty,
// because a button that is not interactable is still shown; VisibleButtons leaves that button out.
// Go is listed although Locked, made later, has the same rectangle, so lying underneath does not
// drop a button here.
TEST(UIQueries, VisibleTextsAndButtonsSkipHiddenAndDisabledOnes) {
    UIFixture ui;
    GameObject& hidden = ui::CreateObject(ui.root(), "Hidden", ui::Placement::Stretch());
    ui::CreateText(ui.root(), "Title", "VEXMOOR", ui::Placement::At({0, 400}, {800, 100}));
    ui::CreateText(hidden.transform(), "Secret", "nope", ui::Placement::At({}, {100, 100}));
    ui::CreateText(ui.root(), "Off", "off", ui::Placement::At({}, {100, 100})).SetEnabled(false);
    ui::CreateButton(ui.root(), "Go", "GO", ui::Placement::At({0, -300}, {200, 100}));
    ui::CreateButton(ui.root(), "Locked", "", ui::Placement::At({0, -300}, {200, 100})).interactable = false;
    ui::CreateButton(hidden.transform(), "Gone", "", ui::Placement::At({}, {200, 100}));
    hidden.SetActive(false);

    std::vector<std::pair<std::string, std::string>> texts;
    for (const auto& v : VisibleTexts())
        texts.emplace_back(v.name, v.text);
    EXPECT_EQ(texts, (std::vector<std::pair<std::string, std::string>>{
                         {"Title", "VEXMOOR"}, {"Text", "GO"}, {"Text", ""}}));
    EXPECT_EQ(VisibleButtons(), std::vector<std::string>{"Go"});
}

}  // namespace
