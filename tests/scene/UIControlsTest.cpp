/*
 * Plays the part of a user against signals and the stock UI controls: pointer, text and key events
 * go into a simulated engine, and the tests then compare values, callbacks and recorded draw
 * calls. At takes canvas units from the centre with y up and gives screen pixels with y down, at
 * half a pixel per unit here. Two fixtures build the control under test; gtest makes a new fixture
 * object for each test, so text, scroll position and recorded callbacks do not carry over.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UITestKit.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Signal.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

using namespace engine;
using vexmoor::test::UIFixture;

namespace {

// Listeners may change the signal while it fires. One added during an Invoke first runs on the
// next, at the end of the list; one removed before its turn does not run; one that throws is
// logged as an error and those behind it still run.
TEST(Signal, ListenersMayRemoveThemselvesAndAddOthersWhileItFires) {
    Signal<int> signal;
    std::vector<std::string> calls;
    Signal<int>::ListenerId self = 0, victim = 0;
    self = signal.AddListener([&](int v) {
        calls.push_back("self " + std::to_string(v));
        // The closure still uses its captures on the next line, so the signal has to keep a
        // running listener alive until it returns, even once it is removed.
        signal.RemoveListener(self);
        signal.AddListener([&](int w) { calls.push_back("added " + std::to_string(w)); });
    });
    signal.AddListener([&](int v) {
        calls.push_back("removes the next " + std::to_string(v));
        signal.RemoveListener(victim);
    });
    victim = signal.AddListener([&](int) { calls.push_back("victim"); });
    signal.AddListener([](int) { throw std::runtime_error("boom"); });
    signal.AddListener([&](int v) { calls.push_back("after the throw " + std::to_string(v)); });

    std::vector<std::string> errors;
    // The sink writes into the local errors vector, so it has to be replaced before the test
    // returns. The checks up to there are EXPECT, which carry on after a failure.
    Log::SetSink([&](LogLevel level, std::string_view line) {
        if (level == LogLevel::Error) errors.emplace_back(line);
    });
    signal.Invoke(1);
    EXPECT_EQ(errors, std::vector<std::string>{"A signal listener threw: boom"});
    EXPECT_EQ(calls, (std::vector<std::string>{"self 1", "removes the next 1", "after the throw 1"}));
    calls.clear();
    signal.Invoke(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"removes the next 2", "after the throw 2", "added 2"}));
    Log::SetSink({});
    EXPECT_FALSE(signal.RemoveListener(victim));
    signal.RemoveAllListeners();
    EXPECT_EQ(signal.listenerCount(), 0);
}

TEST(Slider, PressAndDragSetTheValueAlongTheTrack) {
    UIFixture ui;
    Slider& slider = ui::CreateSlider(ui.root(), "Volume", ui::Placement::At({}, {800, 40}), 0, 10, 5);
    std::vector<float> changes;
    slider.onValueChanged.AddListener([&](float v) { changes.push_back(v); });

    ui.Down(0, ui.At({-400, 0}));  // the left end
    ui.Move(0, ui.At({200, 10}));  // three quarters along
    ui.t.Frame();
    EXPECT_FLOAT_EQ(slider.value(), 7.5f);
    EXPECT_FLOAT_EQ(slider.fillRect->anchorMax.x, 0.75f);
    EXPECT_FLOAT_EQ(slider.handleRect->anchorMin.x, 0.75f);

    ui.Move(0, ui.At({900, 0}));  // past the right end
    ui.Up(0, ui.At({900, 0}));
    ui.t.Frame();
    EXPECT_FLOAT_EQ(slider.value(), 10);
    // Four pointer events give three entries: the release is where the last move was, so the value
    // stays at 10 and nothing is reported.
    EXPECT_EQ(changes, (std::vector<float>{0, 7.5f, 10}));

    slider.wholeNumbers = true;
    ui.Tap(ui.At({-130, 0}));  // 3.375 along: rounds to 3
    EXPECT_FLOAT_EQ(slider.value(), 3);
    slider.interactable = false;
    ui.Tap(ui.At({400 - 1, 0}));
    EXPECT_FLOAT_EQ(slider.value(), 3) << "a disabled slider ignores the pointer";
    slider.SetValue(-4);
    EXPECT_FLOAT_EQ(slider.value(), 0) << "values are clamped to the range";
}

// A positive ContentY means the content has moved up and a lower part shows. The travel is content
// height minus view height, 1000 - 400 = 600, and the normalized position runs the other way, as 1
// - y / 600.
class ScrollView : public ::testing::Test {
protected:
    // A 400 × 400 view on 400 × 1000 of content; an entry button near the content's top.
    ScrollView()
        : scroll(ui::CreateScrollView(ui.root(), "List", ui::Placement::At({}, {400, 400}), {400, 1000})),
          entry(ui::CreateButton(*scroll.content, "Entry", "1",
                                 {{0, -100}, {200, 100}, {0.5f, 1}, {0.5f, 1}})) {
        scroll.horizontal = false;
        ui.t.Frame();
    }
    float ContentY() { return scroll.content->anchoredPosition.y; }

    // Declaration order matters: members are initialised in this order, and scroll needs ui.root()
    // while entry needs scroll.content.
    UIFixture ui;
    ScrollRect& scroll;
    Button& entry;
};

TEST_F(ScrollView, DraggingScrollsWithinTheContentAndNoFurther) {
    EXPECT_FLOAT_EQ(scroll.verticalNormalizedPosition(), 1) << "starts at the top";
    ui.Drag(0, ui.At({0, 0}), ui.At({0, 250}));  // finger up 250 units: content follows
    EXPECT_FLOAT_EQ(ContentY(), 250);
    EXPECT_NEAR(scroll.verticalNormalizedPosition(), 1 - 250.0f / 600, 1e-4);

    ui.Drag(0, ui.At({0, 0}), ui.At({0, 400}));  // 250 + 400 is past the bottom end at 600
    EXPECT_FLOAT_EQ(ContentY(), 600);
    EXPECT_FLOAT_EQ(scroll.verticalNormalizedPosition(), 0);

    ui.Drag(0, ui.At({0, 0}), ui.At({0, -900}));
    EXPECT_FLOAT_EQ(ContentY(), 0) << "and never past the top";

    ui.Drag(0, ui.At({0, 0}), ui.At({150, 0}));
    EXPECT_FLOAT_EQ(scroll.content->anchoredPosition.x, 0) << "horizontal scrolling is off";

    scroll.SetVerticalNormalizedPosition(0.5f);
    EXPECT_FLOAT_EQ(ContentY(), 300);
}

TEST_F(ScrollView, DragStartedOnAnEntryScrollsInsteadOfClicking) {
    int clicks = 0;
    entry.onClick.AddListener([&] { ++clicks; });
    // CentreOf gives screen pixels, so the offset added to it is in pixels too. It is asked again
    // before each tap because the content carries the entry along.
    Vector2 onEntry = UIFixture::CentreOf(entry);
    ui.Drag(0, onEntry, onEntry + Vector2{0, -30});  // screen y down: the finger moves up 60 units
    EXPECT_EQ(clicks, 0);
    EXPECT_FLOAT_EQ(ContentY(), 60);
    ui.Tap(UIFixture::CentreOf(entry));
    EXPECT_EQ(clicks, 1) << "a tap still clicks it where it has scrolled to";

    // From 60 this would reach 660 and stops at 600. The entry, near the content's top, is then
    // above the 400-unit view and clipped, though the button itself is still active.
    ui.Drag(0, ui.At({0, 0}), ui.At({0, 600}));  // the entry leaves the view
    ui.Tap(UIFixture::CentreOf(entry));
    EXPECT_EQ(clicks, 1) << "clipped entries cannot be tapped";
}

// The travel would be 200 - 400 = -200 here. The content has to stay at 0, and the normalized
// position has to be 1 instead of a quotient of that negative range.
TEST_F(ScrollView, ContentSmallerThanTheViewStaysAtTheTop) {
    scroll.content->sizeDelta = {400, 200};
    ui.Drag(0, ui.At({0, 0}), ui.At({0, 150}));
    EXPECT_FLOAT_EQ(ContentY(), 0);
    EXPECT_FLOAT_EQ(scroll.verticalNormalizedPosition(), 1);
}

// In a group, switching one toggle on switches the other off, and the one that is on stays on
// unless allowSwitchOff is set. With none on, activeToggle is null. The initial state is not in
// changes, as the listener is added after creation.
TEST(Toggle, ClickFlipsItAndAGroupKeepsOneOn) {
    UIFixture ui;
    Toggle& music = ui::CreateToggle(ui.root(), "Music", ui::Placement::At({-300, 0}, {100, 100}), true);
    std::vector<bool> changes;
    music.onValueChanged.AddListener([&](bool on) { changes.push_back(on); });
    ui.Tap(ui.At({-300, 0}));
    EXPECT_FALSE(music.isOn());
    EXPECT_FALSE(music.graphic->enabled()) << "the check mark follows";
    ui.Tap(ui.At({-300, 0}));
    EXPECT_EQ(changes, (std::vector<bool>{false, true}));

    auto& group = ui.scene().CreateGameObject("Group").AddComponent<ToggleGroup>();
    Toggle& joystick = ui::CreateToggle(ui.root(), "Joystick", ui::Placement::At({0, 0}, {100, 100}), true);
    Toggle& dpad = ui::CreateToggle(ui.root(), "DPad", ui::Placement::At({300, 0}, {100, 100}), false);
    joystick.group = &group;
    dpad.group = &group;
    ui.Tap(ui.At({300, 0}));
    EXPECT_TRUE(dpad.isOn());
    EXPECT_FALSE(joystick.isOn());
    ui.Tap(ui.At({300, 0}));
    EXPECT_TRUE(dpad.isOn()) << "the one that is on cannot be switched off";
    EXPECT_EQ(group.activeToggle(), &dpad);
    group.allowSwitchOff = true;
    ui.Tap(ui.At({300, 0}));
    EXPECT_EQ(group.activeToggle(), nullptr);
}

// One input field, with the text of each finished edit gathered in ended. Type and Key send
// separate kinds of event, so a letter key alone enters nothing.
class TypingInto : public ::testing::Test {
protected:
    TypingInto()
        : field(ui::CreateInputField(ui.root(), "LevelId", ui::Placement::At({}, {600, 100}), "id")) {
        field.onEndEdit.AddListener([&](const std::string& s) { ended.push_back(s); });
    }
    void Type(const std::string& s) {
        InputEvent e{};
        e.type = InputEvent::Type::TextInput;
        e.text = s;
        ui.t.engine().Inject(e);
    }
    void Key(KeyCode k, bool command = false) {
        InputEvent e{};
        e.type = InputEvent::Type::KeyDown;
        e.key = k;
        e.command = command;
        ui.t.engine().Inject(e);
    }
    // Asks the platform and not the field, so it shows that focus really switches text input on
    // and off there.
    bool typingOn() { return ui.t.engine().platform().isTextInputActive(); }

    UIFixture ui;
    InputField& field;
    std::vector<std::string> ended;
};

// Text typed with nothing focused is dropped, not kept for the next focus. Backspace removes whole
// characters: "Méga" becomes "Még", and two more leave "M", although é is two bytes in UTF-8.
TEST_F(TypingInto, TextGoesInOnlyWhileSelectedAndReturnEndsTheEdit) {
    Type("lost");
    ui.t.Frame();
    EXPECT_EQ(field.text(), "");
    ui.Tap(ui.At({}));
    EXPECT_TRUE(field.isFocused());
    Type("Mé");
    Type("ga");
    Key(KeyCode::Backspace);
    ui.t.Frame();
    EXPECT_EQ(field.text(), "Még");
    EXPECT_EQ(field.textComponent->text, "Még");
    EXPECT_FALSE(field.placeholder->enabled());
    Key(KeyCode::Backspace);
    Key(KeyCode::Backspace);
    Key(KeyCode::Return);
    ui.t.Frame();
    EXPECT_FALSE(field.isFocused());
    EXPECT_EQ(ended, std::vector<std::string>{"M"});
}

// Typing and SetText are both filtered. "-1a2-" keeps "-12", as a minus is allowed only in front,
// and of "345" just the 3 fits into four characters. In SetText the filter comes before the limit:
// "9x87654" gives "987654", then "9876", where cutting first would leave "987".
TEST_F(TypingInto, IntegerFieldsAndTheCharacterLimitFilterWhatIsTyped) {
    field.contentType = InputField::ContentType::IntegerNumber;
    field.characterLimit = 4;
    ui.Tap(ui.At({}));
    Type("-1a2-");
    Type("345");
    ui.t.Frame();
    EXPECT_EQ(field.text(), "-123");
    field.SetText("9x87654");
    EXPECT_EQ(field.text(), "9876");
    ui.Tap(ui.At({0, 400}));  // a press elsewhere ends the edit too
    EXPECT_EQ(ended, std::vector<std::string>{"9876"});
}

// The caret counts characters, not bytes: "añbc" is five bytes with positions 0 to 4. Focusing
// puts the caret at the end, which the cases rely on: two Lefts go from 4 to 2, and Backspace
// there removes the whole ñ and leaves 1.
TEST_F(TypingInto, TheCaretMovesAndTextGoesInAndOutWhereItIs) {
    struct Case {
        const char* name;
        std::vector<KeyCode> keys;
        const char* typed;
        const char* text;
        int caret;
    };
    const Case cases[] = {
        {"typed at the end", {}, "X", "añbcX", 5},
        {"Left twice, then typed", {KeyCode::Left, KeyCode::Left}, "X", "añXbc", 3},
        {"Home, then typed", {KeyCode::Home}, "X", "Xañbc", 1},
        {"Left stops at the start", {KeyCode::Home, KeyCode::Left}, "", "añbc", 0},
        {"Right stops at the end", {KeyCode::Right}, "", "añbc", 4},
        {"Backspace after a two-byte character",
         {KeyCode::Left, KeyCode::Left, KeyCode::Backspace},
         "",
         "abc",
         1},
        {"Delete before a two-byte character",
         {KeyCode::Home, KeyCode::Right, KeyCode::Delete},
         "",
         "abc",
         1},
        {"Backspace at the start does nothing", {KeyCode::Home, KeyCode::Backspace}, "", "añbc", 0},
        {"Delete at the end does nothing", {KeyCode::End, KeyCode::Delete}, "", "añbc", 4},
    };
    for (const Case& c : cases) {
        field.SetText("añbc");
        ui.Tap(ui.At({}));
        for (KeyCode k : c.keys)
            Key(k);
        if (*c.typed) Type(c.typed);
        ui.t.Frame();
        EXPECT_EQ(field.text(), c.text) << c.name;
        EXPECT_EQ(field.caretPosition(), c.caret) << c.name;
        // Ends this edit, so the next case starts unfocused and its tap puts the caret at the end
        // again.
        ui.Tap(ui.At({0, 400}));
    }
}

// A name longer than its box: the box clips it; at rest its start shows, while edited the part around the
// caret, so what is typed at the end is seen.
TEST_F(TypingInto, ALongTextStaysInsideTheBoxAndWhileEditedScrollsToTheCaret) {
    using Call = vexmoor::test::RecordingRenderer::Call;
    vexmoor::test::RecordingRenderer renderer{{960, 540}};
    const std::string longText(60, 'W');  // 600 pixels in the recording renderer; the box is 300
    const Rect box = dynamic_cast<RectTransform&>(field.transform()).screenRect();
    const Rect area = field.textComponent->rectTransform()->screenRect();
    struct Drawn {
        std::optional<RectInt> clip;  // in force when the text was drawn
        std::optional<Rect> text, caret;
    };
    // Runs a frame so that injected input takes effect, draws, and picks the parts out of the
    // recorded calls. A Clip call holds for the calls after it, so the last one before the text is
    // the one that cuts it. The caret is known by its width alone, a fill narrower than 3 pixels.
    auto draw = [&] {
        ui.t.Frame();
        renderer.calls.clear();
        DrawCanvases(renderer, ui.t.engine().scenes().loaded());
        Drawn d;
        std::optional<RectInt> clip;
        for (const Call& c : renderer.calls) {
            if (c.kind == Call::Kind::Clip) clip = c.clip;
            if (c.kind == Call::Kind::Texture && c.text == longText) d.text = c.dst, d.clip = clip;
            if (c.kind == Call::Kind::Fill && c.dst.width < 3) d.caret = c.dst;
        }
        return d;
    };

    field.SetText(longText);
    Drawn rest = draw();
    ASSERT_TRUE(rest.text && rest.clip);
    // The clip is in whole pixels, hence the tolerance of 1.
    EXPECT_NEAR(rest.clip->x, box.x, 1);
    EXPECT_NEAR(rest.clip->x + rest.clip->width, box.xMax(), 1);
    EXPECT_NEAR(rest.text->x, area.x, 0.5) << "the start shows";

    ui.Tap(ui.At({}));
    Key(KeyCode::End);
    Drawn atEnd = draw();
    ASSERT_TRUE(atEnd.text && atEnd.caret);
    EXPECT_LE(atEnd.caret->xMax(), area.xMax() + 0.5) << "the caret at the end is in view";
    EXPECT_GE(atEnd.caret->x, area.x);
    // The text is 600 pixels wide, so its start now lies 600 pixels left of the caret, far outside
    // the 300-pixel box.
    EXPECT_NEAR(atEnd.text->xMax(), atEnd.caret->x, 0.5) << "and the text's end beside it";

    Key(KeyCode::Home);
    Drawn atStart = draw();
    ASSERT_TRUE(atStart.text && atStart.caret);
    EXPECT_NEAR(atStart.text->x, area.x, 0.5);
    EXPECT_NEAR(atStart.caret->x, area.x, 0.5);

    // The text has to be scrolled and drawn at its end first: after Home it already shows its
    // start, and Return would have nothing to undo.
    Key(KeyCode::End);
    draw();
    Key(KeyCode::Return);  // the edit ends: back to the start
    Drawn after = draw();
    ASSERT_TRUE(after.text);
    EXPECT_NEAR(after.text->x, area.x, 0.5);
}

// A caretIndex of -1 means no caret is shown. Hiding the field's object ends text input at once,
// without a frame, and showing it again does not bring the focus back.
TEST_F(TypingInto, TypingIsOnOnlyWhileTheFieldHasFocusAndTheCaretBlinksThen) {
    EXPECT_FALSE(typingOn());
    ui.Tap(ui.At({}));
    EXPECT_TRUE(typingOn()) << "a phone shows its keyboard now";
    ui.t.Frame();
    EXPECT_EQ(field.textComponent->caretIndex, 0);
    ui.t.Seconds(InputField::kCaretBlinkSeconds + 0.1);
    EXPECT_EQ(field.textComponent->caretIndex, -1) << "blinked off";
    Type("ab");
    ui.t.Frame();
    EXPECT_EQ(field.textComponent->caretIndex, 2) << "a key shows the caret again at once";
    field.gameObject().SetActive(false);
    EXPECT_FALSE(typingOn()) << "hiding the field ends the edit";
    field.gameObject().SetActive(true);
    ui.t.Frame();
    EXPECT_EQ(field.textComponent->caretIndex, -1);
}

// "a]" leaves room for 8 - 2 = 6 characters. Newline and tab are dropped, not turned into spaces,
// so "bcd é-" goes in and the rest is cut. The "]" behind the caret is kept, and the caret ends at
// 1 + 6 = 7.
TEST_F(TypingInto, PasteGoesInAtTheCaretAsOneLineWithinTheLimit) {
    field.characterLimit = 8;
    ui.t.engine().platform().SetClipboardText("b\nc\td é-long tail");
    ui.Tap(ui.At({}));
    Type("a]");
    Key(KeyCode::Left);
    Key(KeyCode::V);  // without Ctrl it is only a key
    Key(KeyCode::V, true);
    ui.t.Frame();
    EXPECT_EQ(field.text(), "abcd é-]");
    EXPECT_EQ(field.caretPosition(), 7);
}

// Unfinished text is spliced in at the caret for display, while text() stays as it was. The
// committed text replaces it, and the caret moves two characters, from 1 to 3.
TEST_F(TypingInto, AnInputMethodsUnfinishedTextShowsAtTheCaretUntilItCommits) {
    field.SetText("ab");
    ui.Tap(ui.At({}));
    Key(KeyCode::Left);
    InputEvent editing{};
    editing.type = InputEvent::Type::TextEditing;
    editing.text = "にほ";
    ui.t.engine().Inject(editing);
    ui.t.Frame();
    EXPECT_EQ(field.text(), "ab") << "nothing is typed yet";
    EXPECT_EQ(field.textComponent->text, "aにほb");
    Type("日本");
    ui.t.Frame();
    EXPECT_EQ(field.text(), "a日本b");
    EXPECT_EQ(field.textComponent->text, "a日本b");
    EXPECT_EQ(field.caretPosition(), 3);
}

// A focused field keeps the back key to itself and puts back the text from before the edit,
// "older" to "old". The passes cover the two ways the key arrives: Escape followed by Back, and
// Back alone.
TEST_F(TypingInto, EscapeAndTheBackKeyCancelTheEditAndAreNotSeenAsTheBackKey) {
    for (InputEvent::Type back : {InputEvent::Type::KeyDown, InputEvent::Type::Back}) {
        field.SetText("old");
        ended.clear();
        ui.Tap(ui.At({}));
        Type("er");
        InputEvent e{};
        e.type = back;
        e.key = KeyCode::Escape;
        ui.t.engine().Inject(e);
        // After this block e is a Back event in both passes, and that is what the end of the loop
        // sends again.
        if (back == InputEvent::Type::KeyDown) {  // the desktop keyboard sends both
            e.type = InputEvent::Type::Back;
            ui.t.engine().Inject(e);
        }
        ui.t.Frame();
        EXPECT_EQ(field.text(), "old");
        EXPECT_FALSE(field.isFocused());
        EXPECT_FALSE(typingOn());
        EXPECT_TRUE(ended.empty()) << "a cancelled edit is not an ended one";
        EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
        EXPECT_FALSE(EventSystem::current().backPressedThisFrame());
        // With nothing focused, the back key is the back key again.
        ui.t.engine().Inject(e);
        ui.t.Frame();
        EXPECT_TRUE(EventSystem::current().backPressedThisFrame());
    }
}

// Values are indexes from 0, so the third option is 2. Opening the list, or closing it without a
// pick, is no change: onValueChanged fires once.
TEST(Dropdown, ClickOpensTheOptionsAndPickingOneSetsTheValue) {
    UIFixture ui;
    Dropdown& mode =
        ui::CreateDropdown(ui.root(), "LevelTypeDropDown", ui::Placement::At({0, 300}, {400, 80}),
                           {"campaign", "daily", "test"});
    std::vector<int> changes;
    mode.onValueChanged.AddListener([&](int v) { changes.push_back(v); });
    ui.t.Frame();
    EXPECT_EQ(mode.captionText->text, "campaign");

    ui.Tap(ui.At({0, 300}));
    ASSERT_TRUE(mode.isExpanded());
    // The list hangs below the control: the third entry is 2.5 entries down from its lower edge.
    ui.Tap(ui.At({0, 300 - 40 - mode.itemHeight * 2.5f}));
    EXPECT_FALSE(mode.isExpanded());
    EXPECT_EQ(mode.value(), 2);
    EXPECT_EQ(mode.captionText->text, "test");

    ui.Tap(ui.At({0, 300}));
    ui.Tap(ui.At({-800, -400}));  // anywhere else closes it
    EXPECT_FALSE(mode.isExpanded());
    EXPECT_EQ(changes, std::vector<int>{2});
}

}  // namespace
