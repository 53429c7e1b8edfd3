// What the battle shows of a score: the points rising where a kill or a pick-up happened, and the
// celebration of a cleared stage.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Objects.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/Platform.h"
#include "engine/platform/headless/SilentMixer.h"
#include "engine/render/TextRenderer.h"
#include "engine/ui/Text.h"
#include "game/match/GameManager.h"
#include "game/match/StateManager.h"
#include "game/screens/ReviewedPopupScript.h"
#include "game/screens/StageCelebration.h"
#include "support/BattleFixture.h"

namespace vexmoor {
namespace {

using test::BattleFixture;

// The shown copies of the points label (the template itself stays hidden).
std::vector<engine::GameObject*> Shown(const GameManager& m) {
    // Labels already marked for destruction are skipped, because a destroyed object can still be
    // found until the end of the frame. The tests index the result, so they rely on the labels
    // being found in the order they were made.
    std::vector<engine::GameObject*> out;
    for (engine::TextRenderer* t : engine::FindObjectsOfType<engine::TextRenderer>())
        if (&t->gameObject() != m.explosion_text.get() && !t->gameObject().isDestroying())
            out.push_back(&t->gameObject());
    return out;
}

TEST(FloatingPoints, EachScoreRisesFromWhereItWasMadeAndGoes) {
    BattleFixture b;
    GameManager& m = b.match();
    ASSERT_TRUE(m.explosion_text) << "the battle scene has no points label";
    // The arguments are the position and then the points. Two different positions and amounts show
    // that the second score gets a label of its own instead of taking over the first.
    m.EnablePointCollect(2, 3, 0, 100);
    m.EnablePointCollect(-6, 1, 0, 250);  // a second kill before the first number is gone
    b.t().Frame();
    auto shown = Shown(m);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0]->GetComponent<engine::TextRenderer>()->text, "100");
    EXPECT_EQ(shown[1]->GetComponent<engine::TextRenderer>()->text, "250");
    EXPECT_NEAR(shown[1]->transform().position().x, -6, 1e-4);
    EXPECT_FALSE(m.explosion_text->activeSelf());

    // Just past the rise and before the fade is over, both labels must still exist, with the first
    // one at its starting height of 3 plus kPointRise. The small margin keeps the check off the
    // exact boundary. Waiting the fade time as well must then remove both.
    b.t().Seconds(GameManager::kPointRiseSeconds + 0.05);
    shown = Shown(m);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NEAR(shown[0]->transform().position().y, 3 + GameManager::kPointRise, 1e-3);
    b.t().Seconds(GameManager::kPointFadeSeconds);
    EXPECT_TRUE(Shown(m).empty()) << "a faded number stays";
}

TEST(FloatingPoints, NothingShowsForNoPointsOrInTheTutorial) {
    BattleFixture b;
    b.match().EnablePointCollect(0, 0, 0, 0);
    // level_type is static and outlives this battle, so it is set back to Campaign below.
    // Otherwise tests that run later in the same process would begin in the tutorial.
    StateManager::level_type = LevelTypes::Tutorial;
    b.match().EnablePointCollect(0, 0, 0, 100);
    StateManager::level_type = LevelTypes::Campaign;
    b.t().Frame();
    EXPECT_TRUE(Shown(b.match()).empty());
}

TEST(Celebration, AClearedStageGetsTheBannerAndTheStingThenItGoes) {
    BattleFixture b;
    b.UntilPlayer();
    auto& mixer = dynamic_cast<engine::SilentMixer&>(b.t().engine().platform().mixer());
    // Drops the plays made while the battle started, so the count below covers the stage's end
    // alone.
    mixer.ClearRecords();
    StageCelebration& party = *StageCelebration::instance;
    EXPECT_FALSE(party.showing());
    b.match().LevelCompleted(true);
    EXPECT_TRUE(party.showing());
    EXPECT_EQ(party.BannerText->text, StageCelebration::kStageClear);
    int stings = 0;
    // The recorded clip may carry a folder in front and an extension behind, so part of the name
    // is matched. The closing dot keeps out a longer name that merely begins with stage_clear.
    // Exactly one play is expected, so a sting started twice fails too.
    for (const auto& p : mixer.plays())
        stings += p.clip.find("sounds/sfx/stage_clear.") != std::string::npos ? 1 : 0;
    EXPECT_EQ(stings, 1);
    b.t().Seconds(StageCelebration::kShowSeconds + 0.1);
    EXPECT_FALSE(party.showing());
}

// No frame runs before the banner is checked. That is a fair check, because a won stage shows it
// within the LevelCompleted call itself, as the test above relies on.
TEST(Celebration, ALostStageHasNone) {
    BattleFixture b;
    b.UntilPlayer();
    b.match().reviewedPopupScript->DeathCount = 99;  // no revive offer: the stage ends lost at once
    b.match().LevelCompleted(false);
    EXPECT_FALSE(StageCelebration::instance->showing());
}

}  // namespace
}  // namespace vexmoor
