/*
 * Sells one shop slot for coins. The shop records an offer and a price on the button, and a click
 * runs Purchase, which checks the coins, applies the offer through Apply and takes the price after
 * that. Effects land in MasterTracker's values, in the match's durations or on the local player's
 * tank. A sold slot stays off until the shop fills it again.
 */
#include "game/powerups/PowerupButton.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/brenlo/MessageBroker.h"
#include "game/combat/PlayeMovement.h"
#include "game/match/GameManager.h"
#include "game/match/MasterTracker.h"
#include "game/powerups/PowerupSelection.h"
#include "game/progress/PlayerProfile.h"

namespace vexmoor {

namespace {

constexpr int kCoinMultiplier = 2;

// Null when there is no tank, when it is being destroyed, or when another player owns it, so an
// upgrade reaches only the local player's own tank.
PlayeMovement* LiveLocalTank() {
    PlayeMovement* tank = PlayeMovement::instance.get();
    if (!tank || tank->gameObject().isDestroying() || !tank->isMine) return nullptr;
    return tank;
}

}  // namespace

void PowerupButton::SetInteractable(bool value) {
    if (auto* button = GetComponent<engine::Button>()) button->interactable = value;
}

void PowerupButton::OnEnable() {
    SetInteractable(available);
    if (auto* image = GetComponent<engine::Image>()) image->SetSprite(ButtonBG);
}

// Returns false before changing anything when the offer needs a match and there is none; Purchase
// relies on this to leave the coins alone.
bool PowerupButton::Apply() {
    GameManager* match = GameManager::instance.get();
    switch (offer) {
        case ShopOffer::CoinsX2:
            // The multiplier is assigned, not multiplied, so a second purchase leaves it at 2.
            MasterTracker::CoinMultiplier = kCoinMultiplier;
            return true;
        case ShopOffer::ExtraLife:
            ++MasterTracker::PlayerLives;
            if (match) match->UpdatePlayerLives(GameManager::kLivesShown);
            return true;
        case ShopOffer::BulletX2:
        case ShopOffer::DestroySteel:
        case ShopOffer::BulletSpeed:
        case ShopOffer::Speed:
            // The level itself is the upgrade, so the four kinds share this step. The slot sells
            // them in level order: at level 1 it offers DestroySteel, and buying it makes the
            // level 2.
            ++MasterTracker::PlayerTanklevel;
            // A tank that comes later applies the level itself.
            if (PlayeMovement* tank = LiveLocalTank()) tank->LevelUP();
            return true;
        case ShopOffer::FortifyPlus:
            if (!match) return false;
            match->BricksAroundDuration += GameManager::kDurationStep;
            return true;
        case ShopOffer::ShieldPlus:
            if (!match) return false;
            match->ShieldDuration += GameManager::kDurationStep;
            return true;
        case ShopOffer::FreezePlus:
            if (!match) return false;
            match->FreezeDuration += GameManager::kDurationStep;
            return true;
        case ShopOffer::None:
            break;
    }
    return false;
}

bool PowerupButton::Purchase() {
    PowerupSelection* shop = PowerupSelection::instance.get();
    if (!available || offer == ShopOffer::None) return false;
    // A balance equal to the price is enough: 500 coins buy a 500 offer and leave 0.
    if (PlayerProfile::PlayerCoins() < Cost) {
        if (shop) shop->ShowNoCoins(true);
        if (CostText) CostText->text = std::to_string(Cost) + kNoCoinsSuffix;
        return false;
    }
    // Comes before the payment, so an offer that could not be applied costs nothing.
    if (!Apply()) return false;
    PlayerProfile::PlayerCoins(PlayerProfile::PlayerCoins() - Cost);
    if (shop) shop->ShowCoins();
    if (GameManager* match = GameManager::instance.get(); match && match->PlayerCoinText)
        match->PlayerCoinText->text = std::to_string(PlayerProfile::PlayerCoins());
    // Puts the bare price back, since an earlier refused click may have added the suffix.
    if (CostText) CostText->text = std::to_string(Cost);
    if (auto* image = GetComponent<engine::Image>()) image->SetSprite(ButtonBGPurchased);
    available = false;
    SetInteractable(false);
    if (shop) shop->ShowNoCoins(false);
    brenlo::MessageBroker::Publish("//ingame/powerpopuptaken", "power_name",
                                   Description ? Description->text : std::string());
    return true;
}

}  // namespace vexmoor
