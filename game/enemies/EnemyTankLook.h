#pragma once
#include <array>
#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Sprite.h"
#include "game/battlefield/TankType.h"

namespace vexmoor {

// The body picture of an enemy tank, from its animator's flags: the treads turn while "IsMoving"; the
// power-up carrier ("IsPowerUp") blinks between its own colours and the marked ones; a Brawler shows
// the damage picture for the points it has left ("Health" 4 to 1).
class EnemyTankLook : public engine::Component {
public:
    static constexpr float kTreadFps = 8;
    static constexpr float kBlinkSeconds = 0.25f;  // each half of the carrier's blink
    static constexpr int kArmoredPictures = 4;

    TankType kind = TankType::SmallTank;

    void Start() override;
    void LateUpdate() override;

    // The picture the flags call for at scaled time `seconds`.
    std::shared_ptr<const engine::Sprite> PictureFor(bool moving, bool marked, int health,
                                                     double seconds) const;

private:
    std::array<std::shared_ptr<const engine::Sprite>, 2> frames_, marked_;
    std::array<std::shared_ptr<const engine::Sprite>, kArmoredPictures> damaged_;  // 1 to 4 points left
    std::shared_ptr<const engine::Sprite> shown_;
};

}  // namespace vexmoor
