/*
 * Drives the end screen from ShowEndScreen, which either sets up the co-op layout and hands over
 * to the co-op card, or runs Victory or Defeat for a solo match. Those two set the buttons,
 * headline and medals at once, then leave the slow part to the ScoreCard coroutine. It plays the
 * chapter bar, counts the enemy rows into MasterTracker's score, animates the medals and finally
 * works out XP and coins. The coroutine waits many times, so it looks up objects again afterwards,
 * and StopScoreCard has to end it before another run uses the same score.
 */
#include "game/screens/LevelEnd.h"

#include <algorithm>

#include "engine/anim/Tweens.h"
#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/battlefield/MapGenerator.h"
#include "game/campaign/ChapterManager.h"
#include "game/campaign/DailyMap.h"
#include "game/enemies/AIController.h"
#include "game/match/GameManager.h"
#include "game/match/MasterTracker.h"
#include "game/match/StateManager.h"
#include "game/progress/PlayerProfile.h"
#include "game/scenes/UiPalette.h"
#include "game/screens/ScoreCalculation.h"
#include "game/screens/SoundManager.h"

namespace vexmoor {

using engine::GameObject;

namespace {

void SetText(const engine::Ref<engine::Text>& text, const std::string& value) {
    if (text) text->text = value;
}

void SetActive(const engine::Ref<GameObject>& object, bool active) {
    if (object) object->SetActive(active);
}

// A vote button as it was built, whatever an earlier vote greyed out: the plain face, its dark label.
void SetButtonText(const engine::Ref<GameObject>& button, const std::string& value) {
    if (!button) return;
    if (auto* image = button->GetComponent<engine::Image>()) image->color = engine::Color::white();
    if (auto* text = button->GetComponentInChildren<engine::Text>(true)) {
        text->text = value;
        text->color = palette::kNight;
    }
}

// How many levels the campaign's chapters give chapter c; 0 when it has no such chapter.
int ChapterLevelCount(int chapter) {
    auto found = ChapterManager::GetChapterByNumber(chapter);
    if (!found) return 0;
    const auto levels = found->LevelsInChapter();
    return static_cast<int>(std::count_if(levels.begin(), levels.end(), [](const std::string& e) {
        return Chapter::LevelNumberOf(e).has_value();
    }));
}

bool Daily() { return StateManager::level_type == LevelTypes::Daily; }

// Gives an empty string when there is no map, no level on it or no name, so the header goes blank.
std::string RecordName() {
    const MapGenerator* map = MapGenerator::instance.get();
    return map && map->tankLevel ? map->tankLevel->Name().value_or("") : "";
}

}  // namespace

void LevelEnd::Awake() { instance = this; }

void LevelEnd::OnDestroy() {
    // Only the current holder clears the pointer, so a screen destroyed after another has taken
    // over does not wipe out the new one.
    if (instance == this) instance = nullptr;
}

void LevelEnd::Start() {
    SetActive(LevelCompletedMenu, false);
    SetActive(EnemyScoreCardRef, false);
    // Medals wait hidden with the grey sprite until ShowMedals turns them on.
    for (const auto& medal : LevelMedal) {
        if (!medal) continue;
        if (auto* image = medal->GetComponent<engine::Image>()) image->SetSprite(MedalBlackWhiteImage);
        medal->SetActive(false);
    }
    if (Daily()) {
        SetText(WorldNumberHeader, RecordName());
    } else if (StateManager::level_type != LevelTypes::Tutorial) {
        const GameManager* match = GameManager::instance.get();
        SetText(WorldNumberHeader, std::to_string(match ? match->GateNumber - 1 : 0));
        SetText(LastWorld, std::to_string(PlayerProfile::ChapterNumber()));
        SetText(WorldBanner, "Started");
    }
}

// Hiding a row also takes it out of the count: ScoreCard skips inactive rows, so a kind with no
// tanks costs no waiting time and adds no score.
void LevelEnd::ShowRows(const StageRoster& roster) {
    const std::array<std::pair<const engine::Ref<ScoreCalculation>*, int>, 4> rows{
        {{&GruntScore, roster.SmallTanks},
         {&RunnerScore, roster.FastTanks},
         {&SlyScore, roster.BigTanks},
         {&BrawlerScore, roster.ArmoredTanks}}};
    for (const auto& [row, count] : rows)
        if (ScoreCalculation* r = row->get()) r->gameObject().SetActive(count != 0);
}

std::string LevelEnd::BetterThan(int streak) {
    struct Band {
        int from;
        const char* text;
    };
    static constexpr std::array<Band, 4> kBands{{{12, "better than 50% players"},
                                                 {8, "better than 40% players"},
                                                 {6, "better than 30% players"},
                                                 {4, "better than 20% players"}}};
    // The bands run from the highest threshold down and the first match wins, so the order
    // matters. A streak of 7 misses 12 and 8 and gives 30%; a streak of 3 misses them all and
    // falls through to 1%.
    for (const Band& b : kBands)
        if (streak >= b.from) return b.text;
    return "better than 1% players";
}

// With n = 10 and r = 4 the bar heads for (10 - 1 - 4) / 10 = 0.5. With r = 10 the result is -0.1,
// which the clamp raises to 0, and with r = 0 it is 0.9, so the target stays below a full bar. The
// early return avoids dividing by zero for an unknown chapter.
float LevelEnd::ChapterTarget(int n, int r) {
    if (n <= 0) return 0;
    return std::clamp(static_cast<float>(n - 1 - r) / static_cast<float>(n), 0.0f, 1.0f);
}

void LevelEnd::ShakeButton(const engine::Ref<GameObject>& button) {
    if (button) engine::tween::ShakeScale(button->transform(), 0.3f, 1, 10, 90, true);
}

void LevelEnd::ShowEndScreen(bool isLive, bool cleared) {
    shownCleared = cleared;
    // The live branch returns before Victory or Defeat, so it neither starts ScoreCard nor touches
    // the medals.
    if (isLive) {
        SetActive(EndScreenPlayer1, true);
        SetActive(EndScreenPlayer2, true);
        SetActive(CoopEndScreen, true);
        SetActive(SoloEndScrren, false);
        SetActive(LevelCompletedMenu, true);
        SetActive(PauseOverlayCanvas, true);
        SetActive(RestartGreenButton, !cleared);
        SetActive(HelpButton, !cleared);
        SetActive(RestartBlueButton, false);
        SetActive(NextButton, cleared);
        if (cleared)
            SetButtonText(NextButton, "NEXT (0/2)");
        else
            SetButtonText(RestartGreenButton, "RESTART (0/2)");
        if (LevelCompletedMessageText) {
            LevelCompletedMessageText->text = cleared ? "VICTORY" : "DEFEAT";
            LevelCompletedMessageText->color = cleared ? engine::Color::white() : kDefeatRed;
        }
        if (!cleared) {
            // A defeat refills the lives and drops the stars, as the solo Defeat does.
            MasterTracker::PlayerLives = 3;
            if (GameManager* match = GameManager::instance.get()) match->LevelStars = 0;
        }
        engine::Time::timeScale = 1;
        SoundManager::Cue(cleared ? &SoundManager::GameCompletedSound : &SoundManager::GameOverSound);
        // The hook is an empty function until something fills it, and calling an empty
        // std::function throws, hence the test.
        if (const auto& card = ShowCoopScoreCard()) card(*this, cleared);
        return;
    }
    SetActive(EndScreenPlayer1, false);
    SetActive(EndScreenPlayer2, false);
    SetActive(CoopEndScreen, false);
    SetActive(SoloEndScrren, true);
    if (cleared)
        Victory();
    else
        Defeat();
}

void LevelEnd::Victory() {
    const bool daily = Daily();
    // A map of the day has no next level to offer, so its victory shows the green restart and help
    // instead of next and the blue restart.
    SetActive(RestartGreenButton, daily);
    SetActive(HelpButton, daily);
    SetActive(RestartBlueButton, !daily);
    SetActive(NextButton, !daily);
    for (const auto* b : {&NextButton, &RestartBlueButton, &HomeButton})
        ShakeButton(*b);
    SetActive(LevelCompletedMenu, true);
    SetActive(PauseOverlayCanvas, true);
    // A card still counting would add its rows to the score alongside the new one, so it is ended
    // first.
    StopScoreCard();
    scoreCard_ = StartCoroutine(ScoreCard(true));
    if (LevelCompletedMessageText) {
        LevelCompletedMessageText->text = "VICTORY";
        LevelCompletedMessageText->color = engine::Color::white();
    }
    SoundManager::Cue(&SoundManager::GameCompletedSound);
    const GameManager* match = GameManager::instance.get();
    ShowMedals(match ? match->LevelStars : 0);
    engine::Time::timeScale = 1;
    if (PlayerProfile::Music() && match && match->BackgroundMusic) match->BackgroundMusic->SetActive(false);
}

void LevelEnd::Defeat() {
    SetActive(LevelCompletedMenu, true);
    SetActive(PauseOverlayCanvas, true);
    SetActive(RestartGreenButton, true);
    SetActive(HelpButton, true);
    for (const auto* b : {&RestartGreenButton, &HelpButton, &HomeButton})
        ShakeButton(*b);
    SetActive(RestartBlueButton, false);
    SetActive(NextButton, false);
    if (LevelCompletedMessageText) {
        LevelCompletedMessageText->text = "DEFEAT";
        LevelCompletedMessageText->color = kDefeatRed;
    }
    SoundManager::Cue(&SoundManager::GameOverSound);
    StopScoreCard();
    scoreCard_ = StartCoroutine(ScoreCard(false));
    MasterTracker::PlayerLives = 3;
    GameManager* match = GameManager::instance.get();
    // Cleared before ShowMedals(0), so the stored stars and the grey medals agree.
    if (match) match->LevelStars = 0;
    ShowMedals(0);
    engine::Time::timeScale = 1;
    if (PlayerProfile::Music() && match && match->BackgroundMusic) match->BackgroundMusic->SetActive(false);
}

// Puts every medal at zero scale and x = 0, the starting pose AnimateMedals grows and slides from.
// Colour goes by array order, left, right, centre: with 2 stars, indexes 0 and 1 are coloured and
// the centre stays grey.
void LevelEnd::ShowMedals(int coloured) {
    for (std::size_t i = 0; i < LevelMedal.size(); ++i) {
        GameObject* medal = LevelMedal[i].get();
        if (!medal) continue;
        medal->SetActive(true);
        medal->transform().SetLocalScale({0, 0, 1});
        engine::Vector3 p = medal->transform().localPosition();
        medal->transform().SetLocalPosition({0, p.y, p.z});
        if (auto* image = medal->GetComponent<engine::Image>())
            image->SetSprite(static_cast<int>(i) < coloured ? MedalColoredImage : MedalBlackWhiteImage);
    }
}

// Three tweens in a chain: the centre medal grows, then both side medals grow behind it, then each
// slides from x = 0 out to -200 or 200. The callbacks hold Refs and check them, because a medal
// may be destroyed while an earlier step is still playing.
void LevelEnd::AnimateMedals() {
    GameObject* centre = LevelMedal[2].get();
    if (!centre) return;
    engine::Ref<GameObject> left = LevelMedal[0], right = LevelMedal[1];
    engine::tween::ScaleTo(centre->transform(), kCentreMedalScale, kMedalSeconds).OnComplete([left, right] {
        for (const auto& [side, x] : {std::pair{left, -kSideMedalX}, std::pair{right, kSideMedalX}}) {
            engine::Ref<GameObject> medal = side;
            if (!medal) continue;
            const float toX = x;
            engine::tween::ScaleTo(medal->transform(), kSideMedalScale, kMedalSeconds)
                .OnComplete([medal, toX] {
                    if (GameObject* m = medal.get())
                        engine::tween::MoveLocalXTo(m->transform(), toX, kMedalSeconds);
                });
        }
    });
}

void LevelEnd::ShowChapterBar(bool show) {
    if (!CheckpointProgressBar) return;
    // The bar's parent also holds the header and the banner, which a map of the day shows on their own.
    if (engine::Transform* parent = CheckpointProgressBar->transform().parent())
        parent->gameObject().SetActive(true);
    CheckpointProgressBar->gameObject().SetActive(show);
    if (LastWorld) LastWorld->gameObject().SetActive(show);
}

void LevelEnd::StopScoreCard() {
    if (scoreCard_) StopCoroutine(scoreCard_);
    scoreCard_ = {};
    // A stopped coroutine does not reach its own last line, so the flag has to be lowered here.
    running_ = false;
}

// Restarts the bar at 0 and adds 0.01 per tick until the value has passed upTo, so it ends about
// one step beyond: 0.5 stops near 0.51. The cap at 1 and the second loop condition end a full
// sweep, which takes about 100 ticks, or at least a second.
engine::Routine LevelEnd::FillBar(float upTo) {
    engine::Slider* bar = CheckpointProgressBar.get();
    if (!bar) co_return;
    bar->SetValueWithoutNotify(0);
    while (bar->value() <= upTo && bar->value() < 1) {
        co_await engine::WaitForSecondsRealtime{kBarTick};
        // The raw pointer may have gone stale during the wait; the Ref tells whether the slider
        // still exists.
        if (!CheckpointProgressBar) co_return;
        bar->SetValueWithoutNotify(std::min(1.0f, bar->value() + kBarStep));
    }
}

// Replays the chapters finished since the last recorded one, then shows the current one. If the
// record says 2 and the player is now in 4, d is 2: the bar sweeps fully for 2 and then 3 under
// "Completed", before 4 appears as "Started".
engine::Routine LevelEnd::ChapterProgress() {
    engine::Slider* bar = CheckpointProgressBar.get();
    ShowChapterBar(true);
    const int chapter = PlayerProfile::ChapterNumber();
    const float target =
        ChapterTarget(ChapterLevelCount(chapter), static_cast<int>(PlayerProfile::LevelsInChapter.size()));
    // 0 means no screen recorded where this run began: it began in the current chapter.
    if (MasterTracker::FirstChapterNumber == 0) MasterTracker::FirstChapterNumber = chapter;
    const int first = MasterTracker::FirstChapterNumber;
    const int d = chapter - first;
    for (int i = 0; i < d; ++i) {
        SetText(WorldNumberHeader, std::to_string(first + i));
        SetText(LastWorld, std::to_string(first + i));
        SetText(WorldBanner, "Completed");
        co_await FillBar(1);
    }
    // Recorded once the sweeps are done, so the next card does not replay them.
    MasterTracker::FirstChapterNumber = chapter;
    bar = CheckpointProgressBar.get();
    if (!bar) co_return;
    // With no chapter completed, a bar below its target fills up to it. After a full sweep the bar
    // stands at 1, above any target, so the other branch empties it and leaves one step showing as
    // the new chapter's start.
    if (bar->value() < target) {
        SetText(WorldNumberHeader, std::to_string(chapter));
        SetText(LastWorld, std::to_string(chapter));
        SetText(WorldBanner, "Started");
        co_await FillBar(target);
    } else if (bar->value() >= 1) {
        bar->SetValueWithoutNotify(0);
        co_await engine::WaitForSecondsRealtime{kBarTick};
        const GameManager* match = GameManager::instance.get();
        SetText(WorldNumberHeader, std::to_string(match ? match->GateNumber - 1 : 0));
        SetText(LastWorld, std::to_string(chapter));
        SetText(WorldBanner, "Started");
        if (CheckpointProgressBar) CheckpointProgressBar->SetValueWithoutNotify(kBarStep);
    }
}

// The order is fixed by the waits: the chapter bar, then the rows one by one, then medals and
// totals. running_ stays true until the last label is written.
engine::Routine LevelEnd::ScoreCard(bool won) {
    running_ = true;
    GameManager* match = GameManager::instance.get();
    SetText(KillStreakText, std::to_string(match ? match->HighestKillStreak : 0) + " Tank kill streak");
    SetText(PercentageText, BetterThan(match ? match->LevelKillStreak : 0));
    if (!Daily()) {
        co_await ChapterProgress();
    } else {
        ShowChapterBar(false);
        SetText(WorldNumberHeader, RecordName());
        SetText(WorldBanner, won ? "COMPLETED" : "FAILED");
    }
    // Fetched again because the match may have ended while the chapter bar was playing.
    match = GameManager::instance.get();
    if (match) {
        for (const auto& tank : match->ActiveTanks)
            if (GameObject* t = tank.get()) engine::Destroy(*t);
    }
    SetText(ScoreGameCompleted, std::to_string(MasterTracker::PlayerScore));
    for (const auto& rowRef : EnemyTankScore) {
        ScoreCalculation* row = rowRef.get();
        if (!row || !row->gameObject().activeInHierarchy()) continue;
        row->Calculate(false, 0);
        co_await engine::WaitForSecondsRealtime{kRowWait};
        // The row may be destroyed during the wait, so its Score is read through the Ref only
        // after this check.
        if (!rowRef) continue;
        const long before = MasterTracker::PlayerScore;
        // The real score jumps at once and only the label counts up: at 1200 with a row worth 300,
        // the label runs from 1200 to 1500 over half a second. Stopping the card midway therefore
        // keeps the rows already added.
        MasterTracker::PlayerScore += rowRef->Score;
        if (engine::Text* total = ScoreGameCompleted.get())
            engine::tween::CountTo(*total, before, MasterTracker::PlayerScore, kRowScoreSeconds)
                .SetEase(engine::Ease::Linear);
        co_await engine::WaitForSecondsRealtime{kAfterRowWait};
    }
    co_await engine::WaitForSecondsRealtime{kBeforeMedals};
    AnimateMedals();

    const AIController* director = AIController::instance.get();
    int xp = 0;
    if (director) {
        const MasterTracker* t = MasterTracker::instance.get();
        const std::array<int, 4> worth =
            t ? std::array<int, 4>{t->SmallTankXP(), t->FastTankXP(), t->BigTankXP(), t->ArmoredTankXP()}
              : std::array<int, 4>{10, 20, 30, 40};
        // With the fallback values, 5 small, 2 fast and 1 big tank give 50 + 40 + 30 = 120 XP,
        // which makes 600 level coins. Without a director xp stays 0.
        xp = director->SmallTankDestroyed * worth[0] + director->FastTankDestroyed * worth[1] +
             director->BigTankDestroyed * worth[2] + director->ArmoredTankDestroyed * worth[3];
    }
    match = GameManager::instance.get();
    if (match) {
        // The match keeps the XP from kills, while the label below may show the daily reward's
        // figure instead.
        match->LevelXP = xp;
        match->LevelCoins = xp * kCoinsPerXP;
    }
    // Only a won map of the day pays its once-a-day reward.
    const int shownXP = Daily() && won ? DailyMap::PayReward(xp) : xp;
    // Read after PayReward, so the label includes whatever coins that call has paid.
    SetText(CoinsText, std::to_string(PlayerProfile::PlayerCoins()));
    SetText(XPText, std::to_string(shownXP));
    // The match's purse shows the reward too, so nothing stale is ever read back.
    if (match) SetText(match->PlayerCoinText, std::to_string(PlayerProfile::PlayerCoins()));
    running_ = false;
}

}  // namespace vexmoor
