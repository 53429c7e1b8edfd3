#pragma once
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/render/Sprite.h"

namespace engine {
class Image;
class Slider;
class Text;
}  // namespace engine

namespace vexmoor {

class ScoreCalculation;
struct StageRoster;

// The level end screen of a lost stage or a won map of the day: the headline, the per-kind rows counted
// up one after another, the stage score, the kill streak, the medals, the chapter progress, the daily
// reward, and the restart, next, help and home buttons.
class LevelEnd : public engine::Component {
public:
    static constexpr float kRowWait = 1.5f;  // real seconds
    static constexpr float kRowScoreSeconds = 0.5f;
    static constexpr float kAfterRowWait = 0.4f;
    static constexpr float kBeforeMedals = 0.5f;
    static constexpr float kMedalSeconds = 0.2f;
    static constexpr float kCentreMedalScale = 1.2f, kSideMedalScale = 0.7f, kSideMedalX = 200;
    static constexpr float kBarStep = 0.01f, kBarTick = 0.01f;
    static constexpr int kCoinsPerXP = 5;
    static constexpr engine::Color kDefeatRed =
        engine::Color::FromRGBA(0xff5c5cff);  // light enough for the panel
    static constexpr engine::Color kVoteGrey{0.5f, 0.5f, 0.5f, 1};

    static inline engine::Ref<LevelEnd> instance;
    // The co-op victory and defeat card (player panels, their rows); the co-op layer fills it.
    [[nodiscard]] static std::function<void(LevelEnd&, bool cleared)>& ShowCoopScoreCard();

    engine::Ref<engine::Text> LevelCompletedMessageText, ScoreGameCompleted, CoinsText, XPText,
        KillStreakText, PercentageText, LevelClearedLevelNumber, WorldNumberHeader, LastWorld, WorldBanner;
    engine::Ref<engine::GameObject> LevelCompletedMenu, PauseOverlayCanvas, PauseMenuRef, EnemyScoreCardRef,
        RestartGreenButton, RestartBlueButton, NextButton, HelpButton, HomeButton, SoloEndScrren,
        CoopEndScreen, EndScreenPlayer1, EndScreenPlayer2;
    engine::Ref<engine::Slider> CheckpointProgressBar;
    std::shared_ptr<const engine::Sprite> MedalColoredImage, MedalBlackWhiteImage;
    std::array<engine::Ref<engine::GameObject>, 3> LevelMedal;  // left, right, centre
    std::vector<engine::Ref<ScoreCalculation>> EnemyTankScore;  // in display order
    engine::Ref<ScoreCalculation> GruntScore, RunnerScore, SlyScore, BrawlerScore;
    bool shownCleared = false;  // what the screen last showed: a victory

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void ShowEndScreen(bool isLive, bool cleared);
    // Shows only the rows of the kinds the stage sends.
    void ShowRows(const StageRoster& roster);
    // Restart, next and the menu hide the screen: a card still counting must not add to the new run.
    void StopScoreCard();
    bool ScoreCardRunning() const { return running_; }

    // "better than N% players" for a kill streak.
    static std::string BetterThan(int streak);
    // Where the chapter bar heads: the part of a chapter of n levels played with r still to play.
    static float ChapterTarget(int n, int r);

private:
    void Victory();
    void Defeat();
    void ShowMedals(int coloured);
    void AnimateMedals();
    void ShakeButton(const engine::Ref<engine::GameObject>& button);
    void ShowChapterBar(bool show);  // the chapter bar and its last label; the header and banner stay
    engine::Routine ScoreCard(bool won);
    engine::Routine ChapterProgress();
    engine::Routine FillBar(float upTo);
    engine::Coroutine scoreCard_;
    bool running_ = false;
};

}  // namespace vexmoor
