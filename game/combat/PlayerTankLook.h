#pragma once
#include <array>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/render/Sprite.h"

namespace vexmoor {

// The body picture of a player's tank, from its animator: the upgrade level ("TankLevel" 0 to 3) picks
// the tank, and the treads turn while "IsMoving". A co-op partner's copy wears the partner's colours.
class PlayerTankLook : public engine::Component {
public:
    static constexpr float kTreadFps = 8;
    static constexpr int kLevels = 4;
    static constexpr const char* kOwnPictures = "tanks/player";
    static constexpr const char* kPartnerPictures = "tanks/partner";

    std::string pictures = kOwnPictures;  // "<pictures>_<level>_<tread frame>"

    void LateUpdate() override;

    // The picture for an upgrade level (clamped to the four there are) at scaled time `seconds`.
    std::shared_ptr<const engine::Sprite> PictureFor(int level, bool moving, double seconds);

private:
    void Load();

    std::string loaded_;  // the `pictures` the frames below were loaded for
    std::array<std::array<std::shared_ptr<const engine::Sprite>, 2>, kLevels> frames_{};
    std::shared_ptr<const engine::Sprite> shown_;
};

}  // namespace vexmoor
