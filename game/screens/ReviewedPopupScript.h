#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Image;
class Text;
class Button;
}  // namespace engine

namespace vexmoor {

// The revive offer of a lost stage: a price, the player's coins and a ten-second countdown; up to four
// offers per attempt at a stage, each dearer than the one before.
class ReviewedPopupScript : public engine::Component {
public:
    static constexpr float kOfferSeconds = 10;
    static constexpr float kTimeoutCancelDelay = 0.5f;
    static constexpr engine::Color kUnaffordable{0.5f, 0.5f, 0.5f, 1};
    // Text on the revive button: dark on its yellow face, light on the greyed face of an offer out of reach.
    static constexpr engine::Color kButtonText = engine::Color::FromRGBA(0x1b1f2aff);
    static constexpr engine::Color kGreyedButtonText = engine::Color::FromRGBA(0xf2f2f2ff);
    static constexpr const char* kReviveLabel = "REVIVE";
    static constexpr const char* kNoCoinsLabel = "NOT ENOUGH COINS";

    engine::Ref<engine::Text> Timer, HeaderText, ReviveCost, CurrentCoins;
    engine::Ref<engine::Image> sliderBar;
    engine::Ref<engine::GameObject> m_ReviveButton, m_Coin, text_Revive, ReviveBG;
    engine::Ref<engine::Button> m_CancelButton;

    std::int32_t DeathCount = 0;
    std::int32_t iMaxTimeToShow = 4;
    float fTimer = kOfferSeconds;
    bool isUpdateTimer = false;
    std::int32_t iCostForRevive = 0;
    std::vector<std::int32_t> listCost{500, 1000, 2000, 3000};

    bool IsShowing() const;
    void ShowReviewedPopup();
    void Hide();
    void Update() override;
    // The buttons act only while an offer runs, so a tap after the timeout changes nothing.
    void RevieButtonTap();
    void CancelButtonTap();

private:
    void CancelAfterTimeout();
    void Decline();
    void SetButtonsLive(bool live);
};

}  // namespace vexmoor
