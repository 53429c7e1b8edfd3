// The game in a real SDL window on the display-less driver: events go through SDL's own queue and the
// platform's translation, as a keyboard, a mouse and the window manager would send them.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/sdl/SdlEventQueue.h"
#include "engine/render/Renderer.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "game/match/GameManager.h"
#include "game/progress/PlayerProfile.h"
#include "game/screens/WindowSettings.h"
#include "scene/MenuFixture.h"
#include "support/BattleFixture.h"
#include "support/DataFixture.h"
#include "support/DummyWindow.h"

namespace vexmoor {
namespace {

namespace queue = engine::sdl_queue;
using engine::KeyCode;
using test::DummyDrivers;
using test::MenuFixture;

void Returning() {
    PlayerProfile::FirstTimeUser(false);
    PlayerProfile::NonFirsttimeUser(true);
    PlayerProfile::PlayerName(std::string("Rivet1"));
}

void Press(KeyCode key, bool command = false) {
    ASSERT_TRUE(queue::PushKey(key, true, command));
    ASSERT_TRUE(queue::PushKey(key, false, command));
}

// The menu in a window, settings open, the name field clicked with the mouse.
class NameFieldInAWindow : public ::testing::Test {
protected:
    void SetUp() override {
        auto window = DummyDrivers::Window();
        if (!window) GTEST_SKIP() << "SDL cannot open a window on its dummy driver here";
        platform = window.get();
        menu = std::make_unique<MenuFixture>(Returning, false, true, std::move(window));
        ASSERT_TRUE(menu->Tap("SettingsButton"));
        menu->t().Seconds(1);  // the panel slides in
        field = menu->Find("m_PlayerNameField")->GetComponent<engine::InputField>();
        ASSERT_NE(field, nullptr);
        const engine::Rect box = field->gameObject().GetComponent<engine::RectTransform>()->screenRect();
        const engine::Vector2 centre{box.x + box.width / 2, box.y + box.height / 2};
        ASSERT_TRUE(queue::PushMouseButton(centre, true));
        ASSERT_TRUE(queue::PushMouseButton(centre, false));
        menu->t().Frame();
        ASSERT_TRUE(field->isFocused());
    }
    void TearDown() override { menu.reset(); }

    DummyDrivers drivers;  // outlives the window
    std::unique_ptr<MenuFixture> menu;
    engine::SdlPlatform* platform = nullptr;
    engine::InputField* field = nullptr;
};

TEST_F(NameFieldInAWindow, ANameTypedAndEnteredIsSaved) {
    EXPECT_TRUE(platform->isTextInputActive()) << "the click turned typing on";
    for (int i = 0; i < 6; ++i)
        Press(KeyCode::Backspace);
    ASSERT_TRUE(queue::PushText("Zé"));
    ASSERT_TRUE(queue::PushText("d"));
    menu->t().Frame();
    EXPECT_EQ(field->text(), "Zéd");
    Press(KeyCode::Return);
    menu->t().Frame();
    EXPECT_FALSE(field->isFocused());
    EXPECT_FALSE(platform->isTextInputActive());
    EXPECT_EQ(PlayerProfile::PlayerName(), "Zéd");
    test::DataFixture::RestartProcess();  // what the next start reads from the save file
    EXPECT_EQ(PlayerProfile::PlayerName(), "Zéd");
}

TEST_F(NameFieldInAWindow, PastedTextKeepsTheNameRule) {
    platform->SetClipboardText("\tOf The Long\nWinter Road");
    Press(KeyCode::End);
    Press(KeyCode::V, true);
    Press(KeyCode::Return);
    menu->t().Frame();
    EXPECT_EQ(PlayerProfile::PlayerName(), "Rivet1Of The Lon") << "sixteen printable characters";
}

TEST_F(NameFieldInAWindow, EscapeCancelsTheEditAndLeavesTheSettingsOpen) {
    ASSERT_TRUE(queue::PushText("xyz"));
    Press(KeyCode::Escape);
    menu->t().Frame();
    menu->t().Seconds(1);
    EXPECT_EQ(field->text(), "Rivet1");
    EXPECT_EQ(PlayerProfile::PlayerName(), "Rivet1");
    EXPECT_FALSE(platform->isTextInputActive());
    EXPECT_TRUE(menu->Shown("m_PlayerNameField")) << "the back key went to the field, not the panel";
    Press(KeyCode::Escape);
    menu->t().Seconds(1);
    EXPECT_FALSE(menu->Shown("m_PlayerNameField")) << "a second Escape closes the panel";
}

// The app pause: whatever takes the window out of play (focus moved away, minimised, hidden, a phone's
// background) opens the pause menu, and the game stays paused behind it until Resume.
TEST(AppPauseInAWindow, EveryWayOutOfTheWindowPausesTheBattleUntilResume) {
    using queue::AppChange;
    using queue::WindowChange;
    DummyDrivers drivers;
    auto window = DummyDrivers::Window();
    if (!window) GTEST_SKIP() << "SDL cannot open a window on its dummy driver here";
    test::BattleFixture b({}, true, 1, "campaign", {}, false, std::move(window));
    b.UntilPlayer();
    GameManager& match = b.match();

    struct Case {
        const char* name;
        std::function<bool()> leave, back;
    };
    const Case cases[] = {
        {"focus", [] { return queue::PushWindowChange(WindowChange::FocusLost); },
         [] { return queue::PushWindowChange(WindowChange::FocusGained); }},
        {"minimise", [] { return queue::PushWindowChange(WindowChange::Minimized); },
         [] { return queue::PushWindowChange(WindowChange::Restored); }},
        {"hidden", [] { return queue::PushWindowChange(WindowChange::Hidden); },
         [] { return queue::PushWindowChange(WindowChange::Shown); }},
        {"background", [] { return queue::PushAppChange(AppChange::WillEnterBackground); },
         [] {
             return queue::PushAppChange(AppChange::WillEnterForeground) &&
                    queue::PushAppChange(AppChange::DidEnterForeground);
         }},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.leave()) << c.name;
        b.t().Frame();
        EXPECT_TRUE(engine::Application::isPaused()) << c.name;
        EXPECT_TRUE(match.PauseMenuShowing()) << c.name;
        EXPECT_EQ(engine::Time::timeScale, 0) << c.name;
        ASSERT_TRUE(c.back()) << c.name;
        b.t().Frames(2);
        EXPECT_FALSE(engine::Application::isPaused()) << c.name;
        EXPECT_TRUE(match.PauseMenuShowing()) << c.name << ": the menu waits for Resume";
        EXPECT_EQ(engine::Time::timeScale, 0) << c.name;
        match.ResumeButton();
        b.t().Frame();
        EXPECT_EQ(engine::Time::timeScale, 1) << c.name;
    }

    // Restored while another window still has the focus: still out of play.
    ASSERT_TRUE(queue::PushWindowChange(WindowChange::FocusLost));
    ASSERT_TRUE(queue::PushWindowChange(WindowChange::Minimized));
    ASSERT_TRUE(queue::PushWindowChange(WindowChange::Restored));
    b.t().Frame();
    EXPECT_TRUE(engine::Application::isPaused());
    ASSERT_TRUE(queue::PushWindowChange(WindowChange::FocusGained));
    b.t().Frame();
    EXPECT_FALSE(engine::Application::isPaused());
}

// F11 and Alt+Enter switch full screen; the choice is kept for the next start, and Alt+Enter never
// reaches the game as an Enter.
TEST_F(NameFieldInAWindow, FullScreenKeysSwitchTheWindowAndTheNextStartKeepsIt) {
    WindowSettings::Install(menu->t().engine());
    ASSERT_FALSE(platform->isFullscreen());
    Press(KeyCode::F11);
    menu->t().Frame();
    EXPECT_TRUE(platform->isFullscreen());
    EXPECT_TRUE(PlayerProfile::Fullscreen());
    ASSERT_TRUE(queue::PushKey(KeyCode::Return, true, false, true));
    ASSERT_TRUE(queue::PushKey(KeyCode::Return, false, false, true));
    menu->t().Frame();
    EXPECT_FALSE(platform->isFullscreen());
    EXPECT_FALSE(PlayerProfile::Fullscreen());
    EXPECT_TRUE(field->isFocused()) << "Alt+Enter is not an Enter for the name field";

    // A start with the choice stored opens full screen.
    menu.reset();
    platform = nullptr;
    auto window = DummyDrivers::Window();
    ASSERT_NE(window, nullptr);
    engine::SdlPlatform* next = window.get();
    menu = std::make_unique<MenuFixture>(
        [] {
            Returning();
            PlayerProfile::Fullscreen(true);
        },
        false, true, std::move(window));
    WindowSettings::Install(menu->t().engine());
    EXPECT_TRUE(next->isFullscreen());
}

// A portrait window shows the game as a band with bars above and below; a click lands where it is drawn.
TEST(PortraitWindow, ClicksLandOnWhatTheBandShows) {
    DummyDrivers drivers;
    auto window = DummyDrivers::Window({500, 700});
    if (!window) GTEST_SKIP() << "SDL cannot open a window on its dummy driver here";
    engine::SdlPlatform* platform = window.get();
    MenuFixture m(Returning, false, true, std::move(window));
    WindowSettings::Install(m.t().engine());
    m.t().engine().Render();
    const engine::Vector2 origin = platform->renderer().viewOrigin();
    EXPECT_GT(origin.y, 0) << "bars above and below";
    EXPECT_EQ(platform->renderer().outputSize().x, 500);
    const engine::Rect box = m.Find("SettingsButton")->GetComponent<engine::RectTransform>()->screenRect();
    const engine::Vector2 inWindow{box.x + box.width / 2 + origin.x, box.y + box.height / 2 + origin.y};
    ASSERT_TRUE(queue::PushMouseButton(inWindow, true));
    ASSERT_TRUE(queue::PushMouseButton(inWindow, false));
    m.t().Seconds(1);
    EXPECT_TRUE(m.Shown("m_PlayerNameField")) << "the settings opened";
}

}  // namespace
}  // namespace vexmoor
