#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Sprite.h"

namespace vexmoor {

// The one pick-up of the battle scene: shown where the marked enemy fell, for 15 s; the player's tank
// driving over it applies its kind at once.
class PowerUP : public engine::Component {
public:
    enum class TypeOfPowerUps : std::int32_t {
        Grenade = 0,
        Shield = 1,
        Timer = 2,
        Shovel = 3,
        Tank = 4,
        Star = 5,
        Key = 10
    };

    static constexpr float kShowSeconds = 15;
    static constexpr float kForeverSeconds = 10000;  // the key and the tutorial's pick-ups stay
    static constexpr float kKeyFlightSeconds = 2;
    static constexpr int kImageSlots = 7;
    static constexpr float kHalfPicture = 0.5f;  // the floating points start left of the picture's middle

    struct Kind {
        TypeOfPowerUps type;
        int pictureSlot;  // -1: the picture stays as it was
        std::string_view published;
        std::string_view toast;
    };
    static const Kind* KindOf(TypeOfPowerUps type);
    static std::string_view PublishedName(TypeOfPowerUps type);

    std::vector<std::shared_ptr<const engine::Sprite>> PowerUpImages;  // by picture slot
    TypeOfPowerUps SelectedPowerUp = TypeOfPowerUps::Grenade;

    void Update() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;

    void ShowPowerUp(int PowerupID);
    void UsePowerUp(const std::string& playerNameWhoCapturePower);
    void DisablePowerup();

private:
    void Publish(const char* topic) const;
};

}  // namespace vexmoor
