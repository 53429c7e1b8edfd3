// The main menu in both layouts: its start for new and returning players, the switches, sharing, the
// co-op and play buttons, the reminders it schedules and the back key on each of its screens.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/device/NotificationService.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/match/MasterTracker.h"
#include "game/match/StateManager.h"
#include "game/progress/PlayerProfile.h"
#include "game/screens/MenuScript.h"
#include "scene/MenuFixture.h"
#include "support/BackKeyPresses.h"
#include "support/DataFixture.h"

namespace vexmoor {
namespace {

using test::MenuFixture;
using test::Returning;

// Used as a MenuFixture setup, so the file is in place before the menu loads and picks its layout.
// The temporary stream closes at the end of its statement, which puts the text on disk before the
// function returns.
void Classic() {
    Returning();
    std::ofstream(engine::Application::persistentDataPath() + "/GameSettings.json")
        << R"({"menu_variant": "classic"})";
}

std::string TextOf(MenuFixture& m, const std::string& name) {
    engine::GameObject* go = m.Find(name);
    auto* text = go ? go->GetComponent<engine::Text>() : nullptr;
    return text ? text->text : "<none>";
}

// No setup and no tutorial hook are given here. The menu then settles the player by itself: the
// first-time flag ends up false, the returning flag true, and no reminder is pending after this
// visit.
TEST(MenuStart, AFirstStartStaysOnTheMenuUntilThereIsATutorialAndSchedulesNothing) {
    MenuFixture m;
    EXPECT_EQ(m.scene(), "Menu");
    EXPECT_FALSE(PlayerProfile::FirstTimeUser());
    EXPECT_TRUE(PlayerProfile::NonFirsttimeUser());
    EXPECT_TRUE(m.device().notifications.pending.empty());
    // A name and an avatar were given, and the card shows them.
    ASSERT_TRUE(PlayerProfile::PlayerName());
    // The optional is dereferenced here, so the ASSERT before it has to stop the test when no name
    // was stored.
    EXPECT_EQ(TextOf(m, "txt_PlayerName"), *PlayerProfile::PlayerName());
    EXPECT_TRUE(PlayerProfile::PlayerAvatar()->starts_with("Avatar_"));
}

// The hook goes in through the setup because the menu decides about the tutorial while it starts;
// set after the constructor it would come too late. The counter is declared before the fixture, so
// the reference the hook holds stays valid while the fixture lives.
TEST(MenuStart, TheTutorialHookTakesAFirstTimePlayer) {
    int sent = 0;
    MenuFixture m([&] { MenuScript::SendToTutorial() = [&] { ++sent; }; });
    EXPECT_EQ(sent, 1);
    EXPECT_EQ(StateManager::level_type, LevelTypes::Tutorial);
    // Being sent to the tutorial does not finish it. The first-time flag must survive the
    // hand-over, while the returning flag is already set.
    EXPECT_TRUE(PlayerProfile::FirstTimeUser()) << "the tutorial clears it when done";
    EXPECT_TRUE(PlayerProfile::NonFirsttimeUser());
}

// Each case builds its own fixture, so a layout chosen by one settings text cannot carry over into
// the next. An unknown name falls back to the panels layout and logs an error, as the "fancy" row
// expects.
TEST(MenuStart, TheSettingsFileChoosesTheLayout) {
    struct Case {
        const char* settings;  // a data-folder copy of GameSettings.json; null: the shipped file
        const char* script;    // the object that tells the layouts apart
        bool complains;
    };
    const Case cases[] = {{nullptr, "MenuScript", false},
                          {R"({"menu_variant": "classic"})", "MainMenuScript", false},
                          {R"({"menu_variant": "panels"})", "MenuScript", false},
                          {R"({"menu_variant": "fancy"})", "MenuScript", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings ? c.settings : "shipped");
        // Declared before the fixture, because the settings are read while the menu loads and a
        // later capture would miss the error.
        test::LogCapture log;
        MenuFixture m([&] {
            Returning();
            if (c.settings)
                std::ofstream(engine::Application::persistentDataPath() + "/GameSettings.json") << c.settings;
        });
        EXPECT_NE(m.Find(c.script), nullptr);
        // All the fragments belong to one expected error, and the result is compared with the flag
        // in both directions: the three valid cases must not log it, the unknown one must.
        EXPECT_EQ(log.HasError({"GameSettings.json", "menu_variant", "fancy"}), c.complains)
            << log.AllErrors();
    }
}

// The name is an optional, and an empty string counts as a stored value. The start must neither
// replace it nor add an avatar beside it, which is why the avatar is still nullopt.
TEST(MenuStart, AStoredNameStaysEvenWhenEmpty) {
    MenuFixture m([] {
        Returning();
        PlayerProfile::PlayerName(std::string());
    });
    EXPECT_EQ(PlayerProfile::PlayerName(), std::string());
    EXPECT_EQ(PlayerProfile::PlayerAvatar(), std::nullopt);
}

// Such a save has the first-time flag off but the returning flag not set. That pair marks it as
// old: the 777 coins must be gone after the start, and both flags then read as for a returning
// player.
TEST(MenuStart, AnOldSaveWithoutTheReturningFlagIsWipedOnce) {
    MenuFixture m([] {
        PlayerProfile::FirstTimeUser(false);
        PlayerProfile::PlayerCoins(777);
    });
    // Compared with the old amount only, so the test does not depend on how many coins a fresh
    // profile gets.
    EXPECT_NE(PlayerProfile::PlayerCoins(), 777);
    EXPECT_TRUE(PlayerProfile::NonFirsttimeUser());
    EXPECT_FALSE(PlayerProfile::FirstTimeUser());
}

// The profile is filled before the menu loads, since the labels are read right after the start
// without a further frame. 1000 points of experience must show as level 10.
TEST(MenuStart, ShowsCoinsExperienceAndTheLevelFromExperience) {
    MenuFixture m([] {
        Returning();
        PlayerProfile::PlayerCoins(321);
        PlayerProfile::PlayerXP(1000);
    });
    EXPECT_EQ(TextOf(m, "CointText"), "321");
    EXPECT_EQ(TextOf(m, "XPText"), "1000");
    EXPECT_EQ(TextOf(m, "txt_PlayerLevel"), "LVL 10");
}

TEST(MenuNotifications, EachVisitOfAReturningPlayerLeavesOneSeriesOfTen) {
    MenuFixture m(Returning);
    // Run once per visit. A failed ASSERT inside the lambda leaves the lambda and not the test,
    // but it still keeps the loop from reading past the ten delays.
    auto check = [&] {
        const auto& pending = m.device().notifications.pending;
        ASSERT_EQ(pending.size(), 10u);
        // Half an hour, six hours and twelve hours, then one to seven days in steps of 86400
        // seconds.
        const std::int64_t delays[] = {1800,   21600,  43200,  86400,  172800,
                                       259200, 345600, 432000, 518400, 604800};
        for (std::size_t i = 0; i < pending.size(); ++i) {
            EXPECT_EQ(pending[i].title, "Vexmoor");
            // Truncated whole seconds: a moment computed a little earlier may arrive one second short.
            EXPECT_LE(pending[i].delaySeconds, delays[i]);
            // With the line above, this allows one second of slack downwards and none upwards: the
            // first reminder may read 1800 or 1799, but not 1801.
            EXPECT_GE(pending[i].delaySeconds, delays[i] - 1);
        }
        // The first three reminders have texts of their own, and from index 3 on, the daily ones
        // share a single text.
        EXPECT_EQ(pending[0].body, "Defend your base COMRADE!");
        EXPECT_EQ(pending[1].body, "Destroy all those who target our base");
        EXPECT_EQ(pending[2].body, "Enemy reinforcements in bound");
        for (std::size_t i = 3; i < pending.size(); ++i)
            EXPECT_EQ(pending[i].body, "New base location is under ATTACK! Play MAP OF THE DAY.");
    };
    check();
    // The second visit must end with ten entries again. Without the cancel before scheduling there
    // would be twenty.
    m.Load("Menu");
    check();
    // The first recorded call is the cancel, so even the first visit clears before it schedules.
    EXPECT_EQ(m.device().notifications.calls.front().op, engine::FakeNotificationService::Op::CancelAll);
}

// Runs with the real desktop service instead of the fake device, so the series is checked through
// the file that the service writes.
TEST(MenuNotifications, TheDesktopKeepsThePendingSeriesInTheDataFolder) {
    auto read = [] {
        std::ifstream in(engine::DesktopNotificationService::SchedulePath());
        // With exceptions turned off, a missing or broken file parses to a discarded value. The
        // is_object check then reports the path instead of the test ending in an exception.
        return nlohmann::json::parse(in, nullptr, false);
    };
    MenuFixture m(Returning, false, /*fakeDevice=*/false);
    nlohmann::json schedule = read();
    ASSERT_TRUE(schedule.is_object()) << engine::DesktopNotificationService::SchedulePath();
    ASSERT_EQ(schedule["pending"].size(), 10u);
    EXPECT_EQ(schedule["pending"][9]["body"], "New base location is under ATTACK! Play MAP OF THE DAY.");
    m.Load("Menu");
    EXPECT_EQ(read()["pending"].size(), 10u) << "the earlier series was cancelled first";
}

// The loop takes each pair from on to off and leaves all three settings off. The checks after it
// build on that state.
TEST(MenuSwitches, EachSwitchStoresItsSettingMirrorsItAndShowsOneOfItsPair) {
    MenuFixture m(Returning);
    struct Switch {
        const char* on;
        const char* off;
        // A function and not a value, because the profile is read again after the tap.
        std::function<bool()> stored;
    };
    const Switch switches[] = {
        {"SoundOnButtonRef", "SoundOffButtonRef", [] { return PlayerProfile::SoundFX(); }},
        {"MusicOnButtonRef", "MusicOffButtonRef", [] { return PlayerProfile::Music(); }},
        {"VibrationOnButtonRef", "VibrationOffButtonRef", [] { return PlayerProfile::Vibration(); }},
    };
    // The switches sit in the settings panel, which gets a second to open before their visibility
    // is checked.
    m.Tap("SettingsButton");
    m.t().Seconds(1);
    for (const auto& s : switches) {
        SCOPED_TRACE(s.on);
        EXPECT_TRUE(s.stored());
        EXPECT_TRUE(m.Shown(s.on));
        EXPECT_FALSE(m.Shown(s.off));
        // The button that is showing is the one to tap: tapping the "on" button switches the
        // setting off and brings its partner forward.
        EXPECT_TRUE(m.Tap(s.on));
        EXPECT_FALSE(s.stored());
        EXPECT_FALSE(m.Shown(s.on));
        EXPECT_TRUE(m.Shown(s.off));
    }
    // MasterTracker holds a copy of the sound and music settings. A switch has to change it
    // together with the profile, or the two would disagree.
    EXPECT_FALSE(MasterTracker::instance->EnabledSound);
    EXPECT_FALSE(MasterTracker::instance->EnableMusic);
    // Switching music off hides the music object itself, and switching it on again must bring it
    // back without a reload.
    EXPECT_FALSE(m.Shown("BackgroundMusic"));
    m.Tap("MusicOffButtonRef");
    EXPECT_TRUE(m.Shown("BackgroundMusic"));
    // The stored choice is applied at the next visit.
    m.Load("Menu");
    // Fails only when the "on" button is shown while its "off" partner is not, so it also holds
    // when neither can be seen.
    EXPECT_TRUE(m.Shown("SoundOffButtonRef") || !m.Shown("SoundOnButtonRef"));
    EXPECT_FALSE(PlayerProfile::SoundFX());
}

// The fake device records shares and store links instead of opening anything, so the exact
// subject, text and store id can be compared.
TEST(MenuButtons, RateShareAndCoopGoThroughTheDeviceAndTheLobby) {
    MenuFixture m(Returning);
    m.Tap("ShareButton");
    m.t().Frame();
    ASSERT_EQ(m.device().shareSheet.shares.size(), 1u);
    EXPECT_EQ(m.device().shareSheet.shares[0].subject, "Install and Play Vexmoor");
    EXPECT_EQ(m.device().shareSheet.shares[0].text,
              "Hey! Can you beat my score at Vexmoor?\n\nAndroid : "
              "https://play.google.com/store/apps/details?id=com.vexmoor.game");
    m.Tap("SettingsButton");
    m.t().Seconds(1);
    m.Tap("RateButton");
    EXPECT_EQ(m.device().storeLink.opened, std::vector<std::string>{"com.vexmoor.game"});

    // Without a lobby scene the tap is logged and the menu stays.
    test::LogCapture log;
    // The capture starts just before this tap, so errors from the earlier buttons cannot satisfy
    // the check below.
    m.Tap("CoopButton");
    m.t().Frame();
    EXPECT_EQ(m.scene(), "Menu");
    EXPECT_TRUE(log.HasError({"GameLobby"})) << log.AllErrors();
}

// The daily button is tapped first to leave the level type on Daily. The co-op button must then
// set it to Campaign itself and not inherit the last choice.
TEST(MenuButtons, CoopLoadsTheLobbyAsACampaignMatch) {
    MenuFixture m(Returning, /*withLobby=*/true);
    m.Tap("DailyButton");
    m.Tap("CoopButton");
    m.t().Frame();
    EXPECT_EQ(m.scene(), "GameLobby");
    EXPECT_EQ(StateManager::level_type, LevelTypes::Campaign);
}

// Opening the daily preview already switches the level type to Daily. Play has to set it back and
// take the level from the stored stage, here 5, or the player would land in the wrong mode.
TEST(MenuButtons, PlayResumesTheCampaignAtTheStageReachedEvenAfterADailyPreview) {
    MenuFixture m([] {
        Returning();
        PlayerProfile::StageNumber(5);
    });
    m.Tap("DailyButton");
    EXPECT_EQ(StateManager::level_type, LevelTypes::Daily);
    // Pressed through its component and not with Tap, while the daily panel is open. No frame runs
    // before the next check, which is the moment when the loading screen covers the menu.
    ASSERT_TRUE(m.Find("PlayButton")->GetComponent<engine::Button>()->Press());
    EXPECT_TRUE(m.Shown("LoadingScreen")) << "until the battle scene replaces the menu";
    m.t().Frame();
    EXPECT_EQ(m.scene(), "TankScene");
    EXPECT_EQ(StateManager::level_type, LevelTypes::Campaign);
    EXPECT_EQ(MasterTracker::LevelNumber, 5);
    EXPECT_EQ(MasterTracker::PlayerLives, 3);
    EXPECT_FALSE(MasterTracker::instance->LoadedFromLevelSelection);
}

// The flag is set after the menu has started, so its start logic has already run for a returning
// player. Play must therefore read the flag at the moment of the press.
TEST(MenuButtons, AfterAProgressResetPlayOffersTheControlsTutorial) {
    MenuFixture m(Returning);
    PlayerProfile::FirstTimeUser(true);
    m.Tap("PlayButton");
    m.t().Frame();
    EXPECT_EQ(m.scene(), "Menu");
    EXPECT_TRUE(m.Shown("ControllerTutorialPanel"));
    m.Tap("TutorialStartButton");  // no tutorial yet: straight into the campaign
    m.t().Frame();
    EXPECT_EQ(m.scene(), "TankScene");
    // Starting from the tutorial panel clears the flag, so Play does not offer the panel again.
    EXPECT_FALSE(PlayerProfile::FirstTimeUser());
}

// The back key names the button it presses in a log line; the tests read which one it was from there.
using Pressed = std::vector<std::string>;

// Covers the order in which back works: an open panel first, then the quit prompt, then quitting.
// The capture is created before the fixture and read once at the end, so it holds the presses of
// the whole test in order.
TEST(MenuBackKey, ClosesTheTopmostPanelAndQuitsFromTheBareMenuAfterAsking) {
    test::LineCapture log;
    MenuFixture m(Returning);
    for (const char* opener : {"SettingsButton", "LevelsButton", "DailyButton"}) {
        SCOPED_TRACE(opener);
        // Wrapping one side in std::string compares the text; two plain char pointers would
        // compare addresses.
        const std::string panel = opener == std::string("SettingsButton") ? "SettingsPanel"
                                  : opener == std::string("LevelsButton") ? "LevelSelectionPanel"
                                                                          : "DailyPanel";
        m.Tap(opener);
        m.t().Seconds(1);
        ASSERT_TRUE(m.Shown(panel));
        m.Back();
        m.t().Seconds(1);
        EXPECT_FALSE(m.Shown(panel));
        // The overlay behind the panel must go with it, or it would stay over a menu that has no
        // panel open.
        EXPECT_FALSE(m.Shown("OverlayImageRef"));
        EXPECT_FALSE(engine::Application::isQuitting());
    }
    // A panel closed by its own button leaves a stale entry; back skips it and closes the one now open.
    m.Tap("SettingsButton");
    m.t().Seconds(1);
    m.Tap("SettingsCloseButton");
    m.t().Seconds(1);
    m.Tap("LevelsButton");
    m.t().Seconds(1);
    // Two panels were opened since the last back press and one of them was closed by its own
    // button, so a single press has to be enough to close the level panel.
    m.Back();
    m.t().Seconds(1);
    EXPECT_FALSE(m.Shown("LevelSelectionPanel"));
    EXPECT_FALSE(engine::Application::isQuitting());
    m.Back();
    EXPECT_TRUE(m.Shown("QuitPrompt")) << "a desktop asks first";
    EXPECT_FALSE(engine::Application::isQuitting());
    // With the prompt open, back means yes. Back pressed twice on the bare menu therefore quits.
    m.Back();
    EXPECT_TRUE(engine::Application::isQuitting());
    // Three names come from the loop, the fourth from the press past the stale entry and the last
    // two from quitting. The tap on the settings panel's own close button is missing because taps
    // are not logged as back presses.
    EXPECT_EQ(test::BackKeyPresses(log),
              (Pressed{"SettingsCloseButton", "LevelsCloseButton", "DailyCloseButton", "LevelsCloseButton",
                       "QuitButton", "QuitYesButton"}));
}

// The classic screens are checked directly after the tap and after back, with no time in between,
// so they have to open and close at once.
TEST(MenuBackKey, TheClassicScreensCloseTooAndTheirMenuQuits) {
    test::LineCapture log;
    MenuFixture m(Classic);
    ASSERT_TRUE(m.Find("MainMenuScript"));
    for (const char* opener : {"m_SettingsButton", "m_PlayButton", "m_DailyLevelButton"}) {
        SCOPED_TRACE(opener);
        const std::string screen = opener == std::string("m_SettingsButton") ? "m_SettingScreen"
                                   : opener == std::string("m_PlayButton")   ? "m_LevelSelectingScreen"
                                                                             : "DailyLevelScreen";
        EXPECT_TRUE(m.Tap(opener));
        ASSERT_TRUE(m.Shown(screen));
        m.Back();
        EXPECT_FALSE(m.Shown(screen));
    }
    EXPECT_FALSE(engine::Application::isQuitting());
    m.Back();
    EXPECT_TRUE(m.Shown("QuitPrompt"));
    EXPECT_FALSE(engine::Application::isQuitting());
    m.Back();
    EXPECT_TRUE(engine::Application::isQuitting());
    // Each classic screen is closed by a different button, so the log shows that back found the
    // one belonging to the open screen.
    EXPECT_EQ(test::BackKeyPresses(log),
              (Pressed{"m_ClosedButton", "m_BackButton", "DailyCloseButton", "QuitButton", "QuitYesButton"}));
}

// Walks through the classic settings in one visit, so later checks rely on the state left by
// earlier taps.
TEST(ClassicSettings, SwitchesLabelsAndTheBuild) {
    MenuFixture m(Classic);
    m.Tap("m_SettingsButton");
    EXPECT_EQ(TextOf(m, "lbl_BuildInfo"), "V-1.01:101");
    EXPECT_EQ(TextOf(m, "lbl_SoundFx"), "ON");
    m.Tap("m_SoundFxButton");
    EXPECT_EQ(TextOf(m, "lbl_SoundFx"), "OFF");
    EXPECT_FALSE(PlayerProfile::SoundFX());
    m.Tap("m_MusicButton");
    EXPECT_EQ(TextOf(m, "lbl_Music"), "OFF");
    EXPECT_FALSE(m.Shown("BackgroundMusic"));
    // Two separate buttons share one setting: the D-pad button turns the joystick off, in the
    // profile and in MasterTracker, and the joystick button turns it on again.
    m.Tap("m_DPadButton");
    EXPECT_FALSE(PlayerProfile::JoystickEnabled());
    EXPECT_FALSE(MasterTracker::instance->EnableJoystick);
    m.Tap("m_JoystickButton");
    EXPECT_TRUE(PlayerProfile::JoystickEnabled());
    m.Tap("m_HelpButton");
    EXPECT_TRUE(m.Shown("m_HelpScreen"));
    // The help screen is its own close button: a tap on the screen itself hides it.
    m.Tap("m_HelpScreen");
    EXPECT_FALSE(m.Shown("m_HelpScreen"));
    m.Tap("m_RateUsButton");
    EXPECT_EQ(m.device().storeLink.opened.size(), 1u);
    m.Tap("m_ShareButton");
    m.t().Frame();
    ASSERT_EQ(m.device().shareSheet.shares.size(), 1u);
    EXPECT_EQ(m.device().shareSheet.shares[0].text,
              "Hey! Install Vexmoor using following link\n\nAndroid : "
              "https://play.google.com/store/apps/details?id=com.vexmoor.game");
}

TEST(ClassicMenu, TheDailyCardShowsTodaysMapAndItsBeginButtonStartsIt) {
    MenuFixture m(Classic);
    m.Tap("m_DailyLevelButton");
    // rfind with position 0 tests for a prefix. Only the fixed start of the label is compared,
    // because the rest depends on the map of the day.
    EXPECT_EQ(TextOf(m, "lbl_objective").rfind("Objetive: Destroy ", 0), 0u) << TextOf(m, "lbl_objective");
    EXPECT_EQ(TextOf(m, "lbl_mission_name").rfind("Code name: ", 0), 0u);
    m.Tap("BeginButton");
    m.t().Frame();
    EXPECT_EQ(m.scene(), "TankScene");
    EXPECT_EQ(StateManager::level_type, LevelTypes::Daily);
}

// The stored avatar is set to Avatar_3 on purpose, so the first tap has to wrap round to Avatar_1
// and the second moves on to Avatar_2.
TEST(MenuSettings, TheNameFieldStoresASafeNameAndTheAvatarButtonCyclesAvatars) {
    MenuFixture m([] {
        Returning();
        PlayerProfile::PlayerName(std::string("Rivet1"));
        PlayerProfile::PlayerAvatar(std::string("Avatar_3"));
    });
    m.Tap("SettingsButton");
    m.t().Seconds(1);
    auto* field = m.Find("m_PlayerNameField")->GetComponent<engine::InputField>();
    EXPECT_EQ(field->characterLimit, 16);
    EXPECT_EQ(field->text(), "Rivet1");
    // The event is invoked directly, so the field's own limit does not shorten the text and the
    // handler must do it. It drops the line break and keeps 16 characters: "{0}" is 3, "%s" makes
    // 5 and " and a very" makes 16. Braces and percent signs stay as plain text on the card.
    field->onEndEdit.Invoke("{0}\n%s and a very long tail");
    EXPECT_EQ(PlayerProfile::PlayerName(), "{0}%s and a very");
    EXPECT_EQ(TextOf(m, "txt_PlayerName"), "{0}%s and a very");
    // Blanks alone leave an empty name after cleaning, and an empty result must not overwrite the
    // stored one.
    field->onEndEdit.Invoke("   ");
    EXPECT_EQ(PlayerProfile::PlayerName(), "{0}%s and a very") << "nothing left keeps the old name";
    m.Tap("AvatarButton");
    EXPECT_EQ(PlayerProfile::PlayerAvatar(), "Avatar_1");
    m.Tap("AvatarButton");
    EXPECT_EQ(PlayerProfile::PlayerAvatar(), "Avatar_2");
}

}  // namespace
}  // namespace vexmoor
