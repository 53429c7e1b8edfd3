#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Sprite.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace vexmoor {

// What a checkpoint-shop slot sells this opening. The button applies the offer it was given, never what
// its label happens to say.
enum class ShopOffer {
    None,
    CoinsX2,
    ExtraLife,
    BulletX2,
    DestroySteel,
    BulletSpeed,
    Speed,
    FortifyPlus,
    ShieldPlus,
    FreezePlus
};

// One offer's button in the checkpoint shop.
class PowerupButton : public engine::Component {
public:
    static constexpr const char* kNoCoinsSuffix = " - not enough coins";

    engine::Ref<engine::Image> PowerupImage;
    engine::Ref<engine::Text> Description;
    std::int32_t Cost = 0;
    engine::Ref<engine::Text> CostText;
    std::shared_ptr<const engine::Sprite> ButtonBG, ButtonBGPurchased;

    ShopOffer offer = ShopOffer::None;  // set by the shop at each opening
    bool available = true;              // false: nothing more to sell in this slot

    void OnEnable() override;
    // The three slots' purchases (slot 0, 1 and 2); each applies its recorded offer.
    void OnFirstUpgradeClicked() { Purchase(); }
    void OnTankUpgradeClick() { Purchase(); }
    void OnPowerUpClicked() { Purchase(); }
    // False when nothing was bought (not enough coins, or nothing to apply); coins are then unchanged.
    bool Purchase();

private:
    bool Apply();
    void SetInteractable(bool value);
};

}  // namespace vexmoor
