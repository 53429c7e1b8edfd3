/*
 * Fills and runs the checkpoint shop popup. Each opening refreshes the coin display, hides the
 * shortage text and gives the three slots an offer: a life or double coins, the next tank upgrade,
 * and a longer effect in rotation. The choice depends on the lives and tank level in MasterTracker
 * and on a counter kept between openings. The buttons then sell on their own and call back here to
 * update the coin texts.
 */
#include "game/powerups/PowerupSelection.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/brenlo/MessageBroker.h"
#include "game/match/GameManager.h"
#include "game/match/MasterTracker.h"
#include "game/powerups/PowerupButton.h"
#include "game/progress/PlayerProfile.h"

namespace vexmoor {

namespace {

constexpr int kLifeOfferBelow = 3;  // "+1 life" is offered at two lives or fewer

struct Offer {
    ShopOffer kind;
    const char* description;
    std::int32_t cost;
};

constexpr Offer kCoinsX2{ShopOffer::CoinsX2, "Coins X2", 1000};
constexpr Offer kExtraLife{ShopOffer::ExtraLife, "+1 life", 500};
// Indexed by the tank's current level, so the order is the order of purchase and the size must
// match kTopUpgradeLevel.
constexpr std::array<Offer, 4> kUpgrades{{{ShopOffer::BulletX2, "BULLET X2", 500},
                                          {ShopOffer::DestroySteel, "DESTROY STEEL", 700},
                                          {ShopOffer::BulletSpeed, "Bullet Speed +2", 500},
                                          {ShopOffer::Speed, "Speed +2", 500}}};
constexpr std::array<Offer, 3> kDurations{{{ShopOffer::FortifyPlus, "Fortify +", 300},
                                           {ShopOffer::ShieldPlus, "Shield +", 300},
                                           {ShopOffer::FreezePlus, "Freeze +", 300}}};

// Writes the offer into the button and makes it available again after an earlier sale. It does not
// redraw the button's state; FillSlots calls the slot's OnEnable for that.
void Put(PowerupButton& button, const Offer& offer, std::shared_ptr<const engine::Sprite> picture) {
    button.offer = offer.kind;
    button.Cost = offer.cost;
    button.available = true;
    if (button.Description) button.Description->text = offer.description;
    if (button.CostText) button.CostText->text = std::to_string(offer.cost);
    if (button.PowerupImage) button.PowerupImage->SetSprite(std::move(picture));
}

}  // namespace

void PowerupSelection::OnDestroy() {
    // Clears the pointer only if it still names this shop, so a newer one that has taken the place
    // is kept.
    if (instance == this) instance = nullptr;
}

void PowerupSelection::OnEnable() {
    ShowCoins();
    ShowNoCoins(false);
    FillSlots();
    brenlo::MessageBroker::Publish("//ingame/powerpopupshown", "chapter_number",
                                   std::to_string(PlayerProfile::ChapterNumber()));
}

void PowerupSelection::ShowCoins() {
    if (CurrentCoins) CurrentCoins->text = std::to_string(PlayerProfile::PlayerCoins());
}

void PowerupSelection::ShowNoCoins(bool show) {
    if (NoCoinsText) NoCoinsText->SetActive(show);
}

void PowerupSelection::FillSlots() {
    if (PowerupButton* slot = PowerupShown[0].get()) {
        // Two lives give the extra life offer, three give double coins.
        if (MasterTracker::PlayerLives < kLifeOfferBelow)
            Put(*slot, kExtraLife, Life);
        else
            Put(*slot, kCoinsX2, Coin);
        // Called by hand because the click state and background follow from the availability just
        // set, and a slot that was already enabled would otherwise keep its sold look.
        slot->OnEnable();
    }
    if (PowerupButton* slot = PowerupShown[1].get()) {
        const int level = MasterTracker::PlayerTanklevel;
        // A co-op tank keeps its own upgrade level, which the shop's upgrade never raises: nothing to sell.
        if (level >= 0 && level < kTopUpgradeLevel && !PlayerProfile::isLiveMode) {
            // The range check above keeps the index within 0 to 3; level 0 sells BULLET X2 and
            // level 3 Speed +2.
            Put(*slot, kUpgrades[static_cast<std::size_t>(level)], UpgradeStar);
        } else {
            // Every upgrade is bought: the slot shows the last one and sells nothing.
            Put(*slot, kUpgrades.back(), UpgradeStar);
            // Must follow Put, which sets a real offer and marks the slot available.
            slot->offer = ShopOffer::None;
            slot->available = false;
        }
        slot->OnEnable();
    }
    if (PowerupButton* slot = PowerupShown[2].get()) {
        const auto i = static_cast<std::size_t>(PowerupUpgradeCounter % static_cast<int>(kDurations.size()));
        // Same order as kDurations, as one index picks both the offer and its picture.
        const std::array<std::shared_ptr<const engine::Sprite>, 3> pictures{Shovel, Shield, Timer};
        Put(*slot, kDurations[i], pictures[i]);
        slot->OnEnable();
    }
    // Moves on at each filling, bought or not, and wraps: 0, 1, 2, then 0 again.
    PowerupUpgradeCounter = (PowerupUpgradeCounter + 1) % static_cast<int>(kDurations.size());
}

void PowerupSelection::OnResumeClicked() {
    if (GameManager* match = GameManager::instance.get()) match->UnPauseGame();
    gameObject().SetActive(false);
}

}  // namespace vexmoor
