#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace vexmoor {

// One player's panel on the co-op screen: name, avatar, lives and score. The co-op layer fills the name
// and avatar from the room's player properties.
class PlayerInfoScript : public engine::Component {
public:
    engine::Ref<engine::Text> txt_Name, txt_ScoreValue;
    engine::Ref<engine::Image> m_Avatar;
    std::vector<engine::Ref<engine::Image>> PlayerTankReserveImage;

    void UpdatePlayerLives(int iLives);
    void GetCurrentLevelScore(int iPrvScore, int iSmall, int iFast, int iBig, int iArmored);
};

// A decorative spinner: turns about its Y axis.
class Rotate : public engine::Component {
public:
    static constexpr float kDegreesPerSecond = 100;
    engine::Vector3 angle;

    void Start() override;
    void Update() override;
};

}  // namespace vexmoor
