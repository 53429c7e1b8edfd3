#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Sprite.h"

namespace engine {
class Text;
}

namespace vexmoor {

class PowerupButton;

// The checkpoint shop: three offers for coins, filled afresh each time the popup opens, with the match
// paused until its resume button.
class PowerupSelection : public engine::Component {
public:
    static inline engine::Ref<PowerupSelection> instance;
    static constexpr int kTopUpgradeLevel = 4;  // from here the tank has nothing more to buy

    std::shared_ptr<const engine::Sprite> Grenade, Shovel, Shield, Timer, Life, UpgradeStar, Coin;
    engine::Ref<engine::GameObject> NoCoinsText;
    std::array<engine::Ref<PowerupButton>, 3> PowerupShown;
    engine::Ref<engine::Text> CurrentCoins;
    std::int32_t PowerupUpgradeCounter = 0;

    void Awake() override { instance = this; }
    void OnDestroy() override;
    void OnEnable() override;
    void OnResumeClicked();
    void FillSlots();
    void ShowNoCoins(bool show);
    void ShowCoins();
};

}  // namespace vexmoor
