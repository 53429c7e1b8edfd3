/*
 * Runs one revive offer at a time, from its price and countdown to the player's answer.
 * ShowReviewedPopup fills the panel and sets isUpdateTimer, which Update and both button handlers
 * check before acting. The offer ends by paying, by cancelling or by running out, and the result
 * goes to GameManager as Revive or ReviveDeclined.
 */
#include "game/screens/ReviewedPopupScript.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/brenlo/MessageBroker.h"
#include "game/match/GameManager.h"
#include "game/progress/PlayerProfile.h"

namespace vexmoor {

namespace {

void SetText(const engine::Ref<engine::Text>& text, const std::string& value) {
    if (text) text->text = value;
}

// Colours whichever of the two components the object carries, so buttons, icons and labels can
// share one call.
void Tint(const engine::Ref<engine::GameObject>& object, engine::Color colour) {
    if (!object) return;
    if (auto* image = object->GetComponent<engine::Image>()) image->color = colour;
    if (auto* text = object->GetComponent<engine::Text>()) text->color = colour;
}

}  // namespace

bool ReviewedPopupScript::IsShowing() const { return ReviveBG && ReviveBG->activeInHierarchy(); }

void ReviewedPopupScript::Hide() {
    if (ReviveBG) ReviveBG->SetActive(false);
}

void ReviewedPopupScript::ShowReviewedPopup() {
    if (ReviveBG) ReviveBG->SetActive(true);
    isUpdateTimer = true;
    fTimer = kOfferSeconds;
    brenlo::MessageBroker::Publish("//ingame/reviveshown", "chapter",
                                   std::to_string(PlayerProfile::ChapterNumber()));
    // The price list may be shorter than the number of offers a scene allows.
    if (!listCost.empty()) {
        // With the default prices, DeathCount 0 asks 500 and 3 or more asks 3000; an empty list
        // keeps the earlier iCostForRevive.
        const auto last = static_cast<std::int32_t>(listCost.size()) - 1;
        iCostForRevive = listCost[static_cast<std::size_t>(std::clamp(DeathCount, 0, last))];
    }
    SetText(ReviveCost, std::to_string(iCostForRevive));
    SetText(CurrentCoins, std::to_string(PlayerProfile::PlayerCoins()));
    // Raised only after the price is chosen, so the next offer takes the next entry.
    ++DeathCount;
    SetText(Timer, std::to_string(static_cast<int>(kOfferSeconds)));
    if (sliderBar) sliderBar->fillAmount = 0;

    const bool affordable = PlayerProfile::PlayerCoins() >= iCostForRevive;
    const engine::Color shade = affordable ? engine::Color::white() : kUnaffordable;
    Tint(m_ReviveButton, shade);
    Tint(m_Coin, shade);
    const engine::Color label = affordable ? kButtonText : kGreyedButtonText;
    Tint(text_Revive, label);
    if (text_Revive)
        if (auto* text = text_Revive->GetComponent<engine::Text>())
            text->text = affordable ? kReviveLabel : kNoCoinsLabel;
    if (ReviveCost) ReviveCost->color = label;
    // Enables both buttons first; the lines after it then narrow the revive button to an
    // affordable offer, so the order matters.
    SetButtonsLive(true);
    if (m_ReviveButton)
        if (auto* button = m_ReviveButton->GetComponent<engine::Button>()) button->interactable = affordable;
}

void ReviewedPopupScript::SetButtonsLive(bool live) {
    if (m_ReviveButton)
        if (auto* button = m_ReviveButton->GetComponent<engine::Button>()) button->interactable = live;
    if (m_CancelButton) m_CancelButton->interactable = live;
}

void ReviewedPopupScript::Update() {
    if (!IsShowing() || !isUpdateTimer || fTimer < 0) return;
    fTimer -= engine::Time::deltaTime();
    // Rounding up shows 10 at 9.2 seconds left and reaches 0 only when time is out.
    SetText(Timer, std::to_string(static_cast<int>(std::ceil(std::max(fTimer, 0.0f)))));
    if (sliderBar) sliderBar->fillAmount = std::clamp((kOfferSeconds - fTimer) / kOfferSeconds, 0.0f, 1.0f);
    if (fTimer > 0) return;
    isUpdateTimer = false;
    // Both buttons lock while the finished countdown stays up for kTimeoutCancelDelay before the
    // offer is declined.
    SetButtonsLive(false);
    Invoke(&ReviewedPopupScript::CancelAfterTimeout, kTimeoutCancelDelay);
}

void ReviewedPopupScript::CancelButtonTap() {
    if (!isUpdateTimer) return;
    Decline();
}

void ReviewedPopupScript::CancelAfterTimeout() { Decline(); }

void ReviewedPopupScript::Decline() {
    // Drops a timeout call still waiting, so it cannot decline a second time.
    CancelInvoke(&ReviewedPopupScript::CancelAfterTimeout);
    isUpdateTimer = false;
    if (GameManager* match = GameManager::instance.get()) match->ReviveDeclined();
}

void ReviewedPopupScript::RevieButtonTap() {
    if (!isUpdateTimer) return;
    // The balance is read again here instead of relying on the button state set when the offer
    // opened.
    if (PlayerProfile::PlayerCoins() < iCostForRevive) return;
    CancelInvoke(&ReviewedPopupScript::CancelAfterTimeout);
    PlayerProfile::PlayerCoins(PlayerProfile::PlayerCoins() - iCostForRevive);
    // Cleared once the price is paid, so another tap returns early and cannot charge twice.
    isUpdateTimer = false;
    if (GameManager* match = GameManager::instance.get()) match->Revive();
    Hide();
}

}  // namespace vexmoor
