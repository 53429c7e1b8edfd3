/*
 * Fills one row of the score card, with the game object's name choosing the enemy kind. Calculate
 * takes a kill count from AIController or the co-op hook, multiplies it by the kind's worth and
 * stores Score at once. The texts catch up later, through a shake followed by two counting tweens.
 */
#include "game/screens/ScoreCalculation.h"

#include <array>
#include <string_view>

#include "engine/anim/Tweens.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/enemies/AIController.h"
#include "game/enemies/EnemyKinds.h"
#include "game/match/MasterTracker.h"

namespace vexmoor {

namespace {

// Ties a row name to the AIController counter that holds its kills.
struct Row {
    std::string_view name;
    std::int32_t AIController::*destroyed;
};
// The order is shared: a row's index also picks its entry in kEnemyKinds and in the points array
// of PointsOf.
constexpr std::array<Row, 4> kRows{{{"Grunt", &AIController::SmallTankDestroyed},
                                    {"Runner", &AIController::FastTankDestroyed},
                                    {"Sly", &AIController::BigTankDestroyed},
                                    {"Brawler", &AIController::ArmoredTankDestroyed}}};

int RowIndex(const std::string& row) {
    for (std::size_t i = 0; i < kRows.size(); ++i)
        if (kRows[i].name == row) return static_cast<int>(i);
    return -1;
}

}  // namespace

void ScoreCalculation::ResetScoreCard() {
    if (ScoreText) {
        ScoreText->text = kZero;
        InitialScorePos = ScoreText->transform().localPosition();
        ScoreText->color.a = 1;
    }
    if (ArrowImage) ArrowImage->gameObject().SetActive(true);
}

int ScoreCalculation::DestroyedCount(const std::string& row) {
    const int i = RowIndex(row);
    if (i < 0) return -1;
    // A known kind without a director counts as 0, which keeps it distinct from the -1 of an
    // unknown name.
    const AIController* director = AIController::instance.get();
    return director ? director->*kRows[static_cast<std::size_t>(i)].destroyed : 0;
}

int ScoreCalculation::PointsOf(const std::string& row) {
    const int i = RowIndex(row);
    if (i < 0) return 0;
    // The tracker's values take precedence; the kEnemyKinds table serves when there is no tracker.
    const MasterTracker* tracker = MasterTracker::instance.get();
    if (!tracker) return kEnemyKinds[static_cast<std::size_t>(i)].points;
    const std::array<int, 4> points{tracker->smallTankPointsWorth(), tracker->fastTankPointsWorth(),
                                    tracker->bigTankPointsWorth(), tracker->armoredTankPointsWorth()};
    return points[static_cast<std::size_t>(i)];
}

bool ScoreCalculation::Calculate(bool isLive, int PlayerID) {
    const std::string& row = gameObject().name();
    // Unknown names leave here, so the -1 from DestroyedCount never reaches the multiplication.
    // Three kills worth 100 each would give a Score of 300.
    if (RowIndex(row) < 0) return false;
    const auto& coopCount = CoopKillCount();
    const int count = isLive ? (coopCount ? coopCount(row, PlayerID) : 0) : DestroyedCount(row);
    Score = count * PointsOf(row);
    // The callback runs after the shake, so it holds its own refs and numbers and checks each text
    // again before counting.
    engine::Ref<engine::Text> destroyed = DestroyedText, score = ScoreText;
    const std::int32_t points = Score;
    engine::tween::ShakeScale(transform(), kShakeSeconds, 1, 10, 90, true)
        .OnComplete([destroyed, score, count, points] {
            if (engine::Text* d = destroyed.get())
                engine::tween::CountTo(*d, 0, count, kCountSeconds, "x ").SetEase(engine::Ease::Linear);
            if (engine::Text* s = score.get())
                engine::tween::CountTo(*s, 0, points, kCountSeconds).SetEase(engine::Ease::Linear);
        });
    return true;
}

}  // namespace vexmoor
