#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace vexmoor {

// One kind's row of the score card ("Grunt", "Runner", "Sly" or "Brawler" by its object name): how many
// of that kind were destroyed and what they were worth, counted up on the level end screen.
class ScoreCalculation : public engine::Component {
public:
    static constexpr float kShakeSeconds = 0.5f;
    static constexpr float kCountSeconds = 1.0f;
    static constexpr const char* kZero = "0000";

    engine::Ref<engine::Image> TankImage, ArrowImage;
    engine::Ref<engine::Text> ScoreText, DestroyedText;
    std::int32_t Score = 0;
    engine::Vector3 InitialScorePos{};

    // A co-op player's count of a kind by the end screen's player index; the co-op layer fills it.
    [[nodiscard]] static std::function<int(const std::string& row, int PlayerID)>& CoopKillCount();

    void OnEnable() override { ResetScoreCard(); }
    void ResetScoreCard();
    // Reads the row's count, sets Score and counts the texts up; false for a row of no known kind.
    bool Calculate(bool isLive, int PlayerID);
    // The destroyed count of a row's kind in single player; -1 for another name.
    static int DestroyedCount(const std::string& row);
    static int PointsOf(const std::string& row);
};

}  // namespace vexmoor
