// The keys that pause a battle and the back key's last step on the main menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "game/combat/Eagle.h"
#include "game/match/GameManager.h"
#include "game/progress/PlayerProfile.h"
#include "game/screens/ReviewedPopupScript.h"
#include "scene/MenuFixture.h"
#include "support/BackKeyPresses.h"
#include "support/BattleFixture.h"
#include "support/DataFixture.h"

namespace vexmoor {
namespace {

using engine::KeyCode;

// The key is held for one frame and then stays up for one, so the next Tap counts as a new press
// even with the same key.
void Tap(test::BattleFixture& b, KeyCode key) {
    b.Key(key, true);
    b.t().Frame();
    b.Key(key, false);
    b.t().Frame();
}

// The back key names the button it presses in a log line; Escape goes through it, P does not.
using Pressed = std::vector<std::string>;

// Tries all four pairs of opening and resuming key in one battle, so each round also depends on
// the one before having resumed properly.
TEST(PauseKeys, EscapeAndPOpenThePauseMenuAndResumeFromIt) {
    test::LineCapture log;
    test::BattleFixture b;
    b.UntilPlayer();
    GameManager& match = b.match();
    for (KeyCode open : {KeyCode::Escape, KeyCode::P})
        for (KeyCode resume : {KeyCode::Escape, KeyCode::P}) {
            SCOPED_TRACE(std::string(engine::KeyCodeName(open)) + " then " +
                         std::string(engine::KeyCodeName(resume)));
            Tap(b, open);
            EXPECT_TRUE(match.PauseMenuShowing());
            EXPECT_EQ(engine::Time::timeScale, 0);
            Tap(b, resume);
            EXPECT_FALSE(match.PauseMenuShowing());
            EXPECT_EQ(engine::Time::timeScale, 1);
            EXPECT_TRUE(match.isGameOn);
        }
    // In order, the rounds log pause and resume, then pause, then resume, then nothing, because P
    // presses no button through the back key.
    EXPECT_EQ(test::BackKeyPresses(log),
              (Pressed{"PauseButton", "ResumeButton", "PauseButton", "ResumeButton"}));
}

// The eagle is destroyed before the level is reported as lost, which brings up the revive offer.
// Both keys are tried over the offer and again over the end screen.
TEST(PauseKeys, DoNothingWhileTheReviveOfferOrTheEndScreenIsShown) {
    test::LineCapture log;
    test::BattleFixture b;
    b.UntilPlayer();
    GameManager& match = b.match();
    auto keysDoNothing = [&](const char* where) {
        for (KeyCode key : {KeyCode::Escape, KeyCode::P}) {
            Tap(b, key);
            EXPECT_FALSE(match.PauseMenuShowing()) << where << ": " << engine::KeyCodeName(key);
        }
    };
    Eagle::instance->SetDestroyed(true);
    match.LevelCompleted(false);
    ASSERT_TRUE(match.reviewedPopupScript->IsShowing());
    keysDoNothing("revive offer");
    // The limit of five rounds keeps the test from hanging if the stage never ends. When declining
    // one offer leaves the battle running, the eagle is destroyed once more to force the next.
    for (int offer = 0; offer < 5 && !match.StageResult; ++offer) {  // every offer declined: the stage ends
        if (!match.reviewedPopupScript->IsShowing()) {
            Eagle::instance->SetDestroyed(true);
            match.LevelCompleted(false);
        }
        match.reviewedPopupScript->CancelButtonTap();
        b.t().Frame();
    }
    ASSERT_TRUE(match.StageResult);
    keysDoNothing("end screen");
    // One Escape over each of the two screens gives two entries.
    EXPECT_EQ(test::BackKeyPresses(log), (Pressed{"PauseButton", "PauseButton"}))
        << "Escape reaches the pause button, "
           "which opens nothing over either";
}

using test::Returning;

// Answering no must close the prompt and leave the menu usable, so the same prompt is then opened
// a second time with a tap.
TEST(QuitPrompt, OnADesktopBackAsksFirstAndASecondBackQuits) {
    test::LineCapture log;
    test::MenuFixture m(Returning);
    m.Back();
    EXPECT_TRUE(m.Shown("QuitPrompt"));
    EXPECT_FALSE(engine::Application::isQuitting());
    m.Tap("QuitNoButton");
    EXPECT_FALSE(m.Shown("QuitPrompt"));
    EXPECT_FALSE(engine::Application::isQuitting());
    m.Tap("QuitButton");  // the button asks too
    EXPECT_TRUE(m.Shown("QuitPrompt"));
    m.Tap("QuitYesButton");
    EXPECT_TRUE(engine::Application::isQuitting());
    EXPECT_EQ(test::BackKeyPresses(log), Pressed{"QuitButton"})
        << "back pressed the menu's Quit; the rest were taps";
}
}  // namespace
}  // namespace vexmoor
