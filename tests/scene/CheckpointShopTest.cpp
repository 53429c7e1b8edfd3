// The checkpoint shop: the three offers for the player's state, the third slot's rotation, charging once,
// not enough coins, a purchase with no live tank, and resuming the match.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/combat/PlayeMovement.h"
#include "game/combat/WeaponController.h"
#include "game/match/GameManager.h"
#include "game/match/MasterTracker.h"
#include "game/powerups/PowerupButton.h"
#include "game/powerups/PowerupSelection.h"
#include "game/progress/PlayerProfile.h"
#include "support/BattleFixture.h"
#include "support/StageFlow.h"

namespace vexmoor {
namespace {

// The tests drive the shop through its real buttons and read the outcome from PlayerProfile,
// MasterTracker and the texts on the slots. shop() dereferences a static pointer and slot() an
// entry of PowerupShown, so both must be set before a helper is used.
class CheckpointShop : public ::testing::Test {
protected:
    GameManager& m() { return b.match(); }
    PowerupSelection& shop() { return *PowerupSelection::instance; }
    PowerupButton& slot(int i) { return *shop().PowerupShown[static_cast<std::size_t>(i)]; }
    bool Live(int i) { return slot(i).GetComponent<engine::Button>()->IsInteractable(); }
    // Hiding the popup first makes the next call a real change from inactive to active even when
    // the shop is already showing. The rotation test opens four times without closing and counts
    // each one as an opening. The clock stops as it does when a cleared checkpoint brings up the
    // shop.
    void Open() {
        m().CheckpointPowerupPopup->SetActive(false);
        m().CheckpointPowerupPopup->SetActive(true);
        engine::Time::timeScale = 0;
    }
    void Tap(int i) { slot(i).GetComponent<engine::Button>()->Press(); }

    test::BattleFixture b;
};

// One row: the lives and upgrade level going in, then the text and price expected on slot 0 and on
// slot 1, and whether slot 1 can still be bought.
struct OfferCase {
    const char* name;
    int lives, tankLevel;
    const char* first;
    int firstCost;
    const char* upgrade;
    int upgradeCost;
    bool upgradeLive;
};

TEST_F(CheckpointShop, TheOffersFollowTheLivesAndTheUpgradeLevel) {
    b.UntilPlayer();
    const OfferCase cases[] = {
        {"full lives, new tank", 3, 0, "Coins X2", 1000, "BULLET X2", 500, true},
        {"two lives", 2, 1, "+1 life", 500, "DESTROY STEEL", 700, true},
        {"one life", 1, 2, "+1 life", 500, "Bullet Speed +2", 500, true},
        {"third upgrade bought", 3, 3, "Coins X2", 1000, "Speed +2", 500, true},
        {"every upgrade bought", 3, 4, "Coins X2", 1000, "Speed +2", 500, false},
    };
    for (const OfferCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Both statics are set before Open, since opening works the offers out from them. With 2
        // lives slot 0 sells "+1 life" for 500, while with 3 it falls back to "Coins X2" for 1000.
        MasterTracker::PlayerLives = c.lives;
        MasterTracker::PlayerTanklevel = c.tankLevel;
        Open();
        EXPECT_EQ(slot(0).Description->text, c.first);
        EXPECT_EQ(slot(0).CostText->text, std::to_string(c.firstCost));
        EXPECT_EQ(slot(1).Description->text, c.upgrade);
        EXPECT_EQ(slot(1).Cost, c.upgradeCost);
        // At level 4 slot 1 keeps the text and price of the last upgrade, and only its dead button
        // shows that nothing is left to buy.
        EXPECT_EQ(Live(1), c.upgradeLive);
        EXPECT_TRUE(Live(0));
        EXPECT_TRUE(Live(2));
    }
}

// Four openings cover the cycle of three and the step back to its start. Nothing is bought in
// between, so opening alone moves the rotation on.
TEST_F(CheckpointShop, TheThirdSlotRotatesThroughTheDurationsOnEveryOpening) {
    std::vector<std::string> offered;
    for (int i = 0; i < 4; ++i) {
        Open();
        offered.push_back(slot(2).Description->text);
        EXPECT_EQ(slot(2).Cost, 300);
    }
    EXPECT_EQ(offered, (std::vector<std::string>{"Fortify +", "Shield +", "Freeze +", "Fortify +"}));
}

TEST_F(CheckpointShop, APurchaseChargesOnceAndShortCoinsChangeNothingButSaySo) {
    b.UntilPlayer();
    test::Published published;
    // 400 coins lie between the two prices used here, so one opening shows both a refusal (1000)
    // and a sale (300, leaving 100).
    PlayerProfile::PlayerCoins(400);
    MasterTracker::PlayerLives = 3;
    Open();
    Tap(0);  // Coins X2 for 1000
    EXPECT_EQ(PlayerProfile::PlayerCoins(), 400);
    EXPECT_EQ(MasterTracker::CoinMultiplier, 1);
    EXPECT_TRUE(shop().NoCoinsText->activeSelf());
    EXPECT_NE(slot(0).CostText->text.find("not enough"), std::string::npos);
    EXPECT_TRUE(Live(0)) << "the player may come back with more coins";

    Tap(2);  // Fortify + for 300
    EXPECT_EQ(PlayerProfile::PlayerCoins(), 100);
    EXPECT_EQ(m().BricksAroundDuration, 8);
    // No frame runs after the tap, so the purchase itself has to refresh the shop's label and the
    // match's label.
    EXPECT_EQ(shop().CurrentCoins->text, "100");
    EXPECT_EQ(m().PlayerCoinText->text, "100");
    EXPECT_FALSE(shop().NoCoinsText->activeSelf());
    EXPECT_FALSE(Live(2));
    EXPECT_EQ(published.Find("//ingame/powerpopuptaken").second, "power_name=Fortify +;");
    // Purchase() is called directly, past the button that is already dead, so the slot itself has
    // to refuse a second sale.
    EXPECT_FALSE(slot(2).Purchase()) << "one purchase per offer per opening";
    EXPECT_EQ(PlayerProfile::PlayerCoins(), 100);
    EXPECT_EQ(m().BricksAroundDuration, 8);
}

TEST_F(CheckpointShop, TheFirstUpgradeGivesTheTankItsSecondShellAtOnce) {
    PlayeMovement& tank = b.UntilPlayer();
    // The balance equals the price exactly, which must be enough and leaves zero.
    PlayerProfile::PlayerCoins(500);
    Open();
    Tap(1);
    EXPECT_EQ(MasterTracker::PlayerTanklevel, 1);
    // The second shell has to exist as soon as the tap returns, because no frame runs in between.
    EXPECT_NE(tank.WeaponControllerRef->canonBall2, nullptr);
    EXPECT_EQ(PlayerProfile::PlayerCoins(), 0);
}

TEST_F(CheckpointShop, AnUpgradeWithNoLiveTankIsChargedOnceAndTheNextTankTakesIt) {
    PlayeMovement& tank = b.UntilPlayer();
    engine::Destroy(tank.gameObject());
    // The frame lets the destruction take effect before the shop opens. The `tank` reference must
    // not be used after it.
    b.t().Frame();
    PlayerProfile::PlayerCoins(2000);
    Open();
    Tap(1);
    // 2000 coins could pay for a second upgrade too, so the 1500 left shows that the tap was
    // refused and not merely unaffordable.
    Tap(1);
    EXPECT_EQ(MasterTracker::PlayerTanklevel, 1);
    EXPECT_EQ(PlayerProfile::PlayerCoins(), 1500);
    EXPECT_FALSE(Live(1));
}

TEST_F(CheckpointShop, AClearedCheckpointStageOpensTheShopPausedAndResumeRunsTheClock) {
    b.UntilPlayer();
    // The flag is set before the stage is cleared, because the end of the stage is where it
    // decides whether the shop opens.
    m().isCheckPoint = true;
    ASSERT_TRUE(test::ClearStage(b));
    EXPECT_TRUE(m().CheckpointPowerupPopup->activeInHierarchy());
    EXPECT_EQ(engine::Time::timeScale, 0);
    // Sending the app to the background does not stack the pause menu over the shop.
    m().OnApplicationPause(true);
    EXPECT_FALSE(m().PauseMenuShowing());
    shop().OnResumeClicked();
    EXPECT_EQ(engine::Time::timeScale, 1);
    EXPECT_TRUE(m().isGameOn);
    EXPECT_FALSE(m().CheckpointPowerupPopup->activeInHierarchy());
}

}  // namespace
}  // namespace vexmoor
