// The end of a stage: the revive offer, saving what it earned, restart, next, pause and the way home.
#include "engine/anim/Animator.h"
#include "engine/anim/Tweens.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/battlefield/MapGenerator.h"
#include "game/battlefield/TankLevelManager.h"
#include "game/brenlo/MessageBroker.h"
#include "game/combat/Eagle.h"
#include "game/enemies/AIController.h"
#include "game/enemies/EnemyAI.h"
#include "game/match/GameManager.h"
#include "game/match/MasterTracker.h"
#include "game/match/StateManager.h"
#include "game/progress/PlayerProfile.h"
#include "game/screens/LevelEnd.h"
#include "game/screens/ReviewedPopupScript.h"
#include "game/screens/StageCelebration.h"

namespace vexmoor {

using engine::GameObject;
using engine::Log;

namespace {

// Local height the cleared grid slides down to before it is parked at kParkedHeight.
constexpr float kSlideOutHeight = -50;
constexpr int kReviveFreezeRepeats = 4;  // re-freezes 1, 2, 3 and 4 s into the offer
// Seconds after a revive until the ring is built a second time.
constexpr float kEagleRingAgain = 1;
constexpr engine::Color kVoteGrey{0.5f, 0.5f, 0.5f, 1};

void SetText(const engine::Ref<engine::Text>& text, const std::string& value) {
    if (text) text->text = value;
}

void SetActive(const engine::Ref<GameObject>& object, bool active) {
    if (object) object->SetActive(active);
}

// level_type is a std::string, so this compares the text and not the pointers.
bool IsDaily() { return StateManager::level_type == LevelTypes::Daily; }

void SetMoving(GameObject& tank, bool moving) {
    if (auto* animator = tank.GetComponentInChildren<engine::Animator>(true))
        animator->SetBool("IsMoving", moving);
}

// The vote count on a co-op end-screen button: "NEXT (1/2)".
void SetVoteText(const engine::Ref<GameObject>& button, const std::string& label, int votes) {
    if (!button) return;
    if (auto* text = button->GetComponentInChildren<engine::Text>(true))
        text->text = label + " (" + std::to_string(votes) + "/2)";
}

void GreyOut(const engine::Ref<GameObject>& button) {
    if (!button) return;
    if (auto* image = button->GetComponent<engine::Image>()) image->color = kVoteGrey;
    if (auto* text = button->GetComponentInChildren<engine::Text>(true)) text->color = kVoteGrey;
}

// Takes a pointer to the LevelEnd field, so one lookup serves both buttons. Without an end screen
// the reference is empty, which SetVoteText and GreyOut accept.
engine::Ref<GameObject> EndScreenButton(engine::Ref<GameObject> LevelEnd::*button) {
    LevelEnd* screen = LevelEnd::instance.get();
    return screen ? screen->*button : engine::Ref<GameObject>{};
}

// A campaign stage's end raises the save's stage reached to the level number, never lowers it.
void RaiseStageReached() {
    // With a saved stage of 5, level number 7 raises it to 7, while level number 3 leaves it at 5.
    if (StateManager::level_type == LevelTypes::Campaign &&
        PlayerProfile::StageNumber() < MasterTracker::LevelNumber)
        PlayerProfile::StageNumber(MasterTracker::LevelNumber);
}

}  // namespace

// Co-op mode alone is not enough: the room hook must be wired and report a room. The hook is
// tested first because calling an empty std::function throws.
bool GameManager::Networked() const {
    return PlayerProfile::isLiveMode && coop().IsInRoom && coop().IsInRoom();
}

bool GameManager::ReviveOfferShowing() const {
    return reviewedPopupScript && reviewedPopupScript->IsShowing();
}

// The way into a stage's end for a win or a loss. A loss in single player may open the revive
// offer instead, which leaves StageResult empty so that Revive or ReviveDeclined can still decide;
// everything else goes straight to EndStage.
void GameManager::LevelCompleted(bool cleared) {
    if (StageResult) return;  // a stage ends once
    // The profile holds the coins; the label only shows them.
    SetText(PlayerCoinText, std::to_string(PlayerProfile::PlayerCoins()));

    ReviewedPopupScript* popup = reviewedPopupScript.get();
    // While an offer is up it decides: a shell still in flight or the last tank falling meanwhile waits
    // for it. A revive stands up whatever fell; a decline ends the stage.
    if (!cleared && ReviveOfferShowing()) return;
    // Revives are single player's: co-op lives live in the room and both devices end the stage together.
    const bool offer =
        !PlayerProfile::isLiveMode && !cleared && popup && popup->DeathCount < popup->iMaxTimeToShow;
    // With a limit of 2, for example, the offer opens at death counts 0 and 1, and at 2 the stage
    // ends at once.
    if (offer) {
        if (AIController* director = AIController::instance.get()) director->StopInvokeSpawnEnemy();
        // A timer's pending thaw would let the enemies loose during the offer.
        CancelInvoke(&GameManager::EnableAllMovement);
        FreezeAllMovementTanks();
        // Each repeat walks ActiveTanks afresh, so an enemy that joined the list after the first
        // freeze is held too. Revive cancels the repeats still pending.
        for (int s = 1; s <= kReviveFreezeRepeats; ++s)
            Invoke(&GameManager::FreezeAllMovementTanks, static_cast<float>(s));
        popup->ShowReviewedPopup();
        return;
    }
    EndStage(cleared);
}

// Works only while the offer is still on show, so it has to be called before the popup is hidden;
// EndStage does the hiding.
void GameManager::ReviveDeclined() {
    if (ReviveOfferShowing()) EndStage(false);
}

// Settles the result once, saves what was earned, and pauses. A loss then shows the end screen and
// returns; a win moves the level number on, clears the field and goes to the next stage through
// NextButton.
void GameManager::EndStage(bool cleared) {
    // ReviveDeclined comes here without passing LevelCompleted's own check, so the result is
    // tested again.
    if (StageResult) return;
    if (ReviewedPopupScript* popup = reviewedPopupScript.get()) popup->Hide();
    const auto& book = UpdateChapterInfo();
    // Without the chapter hook no chapter counts as completed. A map of the day leaves the flag as
    // it was.
    if (!IsDaily()) isChapterCompleted = book ? book(cleared) : false;
    // A new end screen starts a new vote: nobody is ready and this device may vote again.
    iNumebrOfPlayerReady = 0;
    isNextRestartButtonHide = false;
    if (PlayerProfile::isLiveMode) {
        // The other device answers through its RPC_LevelCompleted, which ends the stage there too.
        // A call that comes back after isGameOn is cleared below is dropped by the same check.
        if (coop().RPC_LevelCompleted) coop().RPC_LevelCompleted(cleared);
        if (coop().DeletedAIInSceneForRoom) coop().DeletedAIInSceneForRoom();
    }
    isGameOn = false;
    MasterTracker::stageCleared = cleared;
    StageResult = cleared;
    Log::Info("[GameManager] stage {} {}", CurrentLevel, cleared ? "cleared" : "lost");

    // Stars are only ever raised: 3 earned over a saved 2 stores 3, while 1 earned leaves the 2.
    // The map of the day saves none.
    if (!IsDaily() && PlayerProfile::GetStarForLevelNumber(CurrentLevel) < LevelStars)
        PlayerProfile::SetStarForLevelNumber(CurrentLevel, LevelStars);
    // Runs for a loss as well, with the level number before it moves on; a win calls it again
    // afterwards.
    RaiseStageReached();
    if (AIController* director = AIController::instance.get()) director->AllEnemyTankDestoryed = false;
    if (PlayerProfile::isLiveMode && coop().updatePreviousScore) coop().updatePreviousScore();
    // Stops the clock under the end screen. After a win in single player NextButton starts it
    // again; otherwise it stands until a button or the co-op vote resumes the match.
    PauseGame();

    // The analytics name the stage just played, taken before "next" moves on.
    const std::string lnum = std::to_string(CurrentLevel) + (IsDaily() ? "_daily" : "");
    // Stage 7 is reported as "7", or as "7_daily" when it is the map of the day.
    brenlo::Parameters params{{"lnum", lnum}, {"live", std::to_string(MasterTracker::PlayerLives)}};
    const int played = CurrentLevel;

    if (!cleared) {
        // A loss drops the restart mark, so it cannot affect how a later win counts; Restart sets
        // it again.
        isRestart = false;
        if (LevelEnd* screen = LevelEnd::instance.get())
            screen->ShowEndScreen(PlayerProfile::isLiveMode, false);
        brenlo::MessageBroker::Publish("//ingame/level_lost", params);
        brenlo::MessageBroker::Publish("//ingame/level_lost_" + std::to_string(played));
        if (const auto& told = onLevelCompleted()) told(false);
        // The tanks and the grid of a lost stage are left in place here; Restart removes the
        // tanks.
        return;
    }

    // A won restart away from the level number does not advance it by one. Stage 4 won with level
    // number 6 leaves 6; stage 6 won with level number 4 lifts it to 6, except on a map of the
    // day. A win at the level number itself, 6 and 6, goes on to 7.
    if (isRestart && CurrentLevel != MasterTracker::LevelNumber) {
        isRestart = false;
        if (!IsDaily() && MasterTracker::LevelNumber < CurrentLevel)
            MasterTracker::LevelNumber = CurrentLevel;
    } else {
        ++MasterTracker::LevelNumber;
    }
    const auto records = TankLevelManager::AllTankLevels();
    const int count = records ? static_cast<int>(records->size()) : 0;
    // The highest level number is one below the record count: with 51 records 50 stands and 51
    // wraps to 1. If the records could not be had, count is 0 and the number falls back to 1.
    if (MasterTracker::LevelNumber > count - 1) MasterTracker::LevelNumber = 1;
    RaiseStageReached();  // the next stage, where a relaunch resumes and up to which levels unlock

    for (const auto& tank : ActiveTanks)
        if (GameObject* t = tank.get()) engine::Destroy(*t);
    if (GameObject* grid = Grid_.get()) {
        // The slide ends later, when the grid may be gone, so the callback holds a reference it
        // can test and not a bare pointer.
        engine::Ref<GameObject> gridRef(grid);
        engine::tween::MoveLocalYTo(grid->transform(), kSlideOutHeight, kSlideSeconds).OnComplete([gridRef] {
            if (GameObject* g = gridRef.get()) g->transform().SetLocalPosition({0, kParkedHeight, 0});
        });
    }
    StageCelebration::Cue(StageCelebration::kStageClear);
    // Added only now, so that the lost event goes out without a score.
    params.TryAdd("score", std::to_string(MasterTracker::PlayerScore));
    brenlo::MessageBroker::Publish("//ingame/level_win", params);
    brenlo::MessageBroker::Publish("//ingame/level_win_" + std::to_string(played));
    if (const auto& told = onLevelCompleted()) told(true);
    // Comes after the events and the listener because in single player it runs Start for the next
    // stage straight away. In co-op it only casts this device's vote.
    NextButton();
    isRestart = false;
}

// The other device's report of the stage end. It is ignored once the match here has stopped.
void GameManager::RPC_LevelCompleted(bool cleared) {
    if (isGameOn) LevelCompleted(cleared);
}

// The revive offer's freeze: enemies are held as by the timer, players only stop their animation,
// and no thaw is scheduled. EnableAllMovement undoes it when the revive is taken.
void GameManager::FreezeAllMovementTanks() {
    for (const auto& tank : ActiveTanks) {
        GameObject* t = tank.get();
        if (!t || t->isDestroying()) continue;
        SetMoving(*t, false);
        if (t->CompareTag(kPlayerTag)) continue;
        if (auto* ai = t->GetComponent<EnemyAI>()) {
            ai->Exploded = true;
            ai->Freezing = true;
            ai->ToFreezeTank();
        }
    }
}

// Takes the match up where the offer stopped it: restores the lost tank, the base or both, then
// thaws the field and restarts the enemy spawning that LevelCompleted stopped.
void GameManager::Revive() {
    // Must come before the thaw, or a repeat still pending would freeze the enemies again a moment
    // later.
    CancelInvoke(&GameManager::FreezeAllMovementTanks);
    // Whatever fell while the offer was up comes back with what the offer was made for: the last tank,
    // the base, or both.
    const bool tankLost = MasterTracker::PlayerLives <= 0;
    // With 2 lives left the tank cannot be the reason for the offer, so the base counts as lost.
    // With 0 lives the base is restored only if it is marked destroyed.
    const bool baseLost = !tankLost || (Eagle::instance && Eagle::instance->isDestroyed);
    if (tankLost) {
        // One life, the one being spent now; the stage does not go back to full lives.
        MasterTracker::PlayerLives = 1;
        for (const auto& tank : ActiveTanks) {
            GameObject* t = tank.get();
            if (!t) continue;
            SetMoving(*t, false);
            // The old player tank is removed here and a new one is asked for at the spawn point
            // further down.
            if (t->CompareTag(kPlayerTag)) engine::Destroy(*t);
        }
    }
    if (baseLost) {
        // The base's state is kept in two places, the Eagle component and a flag on its object,
        // and both have to be reset.
        if (Eagle* base = Eagle::instance.get()) base->SetDestroyed(false);
        SetFlag(EagleObjRef, "isDestroyed", false);
        if (MapGenerator* map = MapGenerator::instance.get()) map->SetBricksAroundEagle();
    }
    isDead = false;
    UpdatePlayerLives(kLivesShown);
    // Needed for the pause menu, which refuses to open while the match is off.
    isGameOn = true;
    // Player tanks destroyed above are skipped by its isDestroying check; the enemies move again.
    EnableAllMovement();
    if (AIController* director = AIController::instance.get()) director->StartInvokeSpawnEnemy();
    SetText(PlayerCoinText, std::to_string(PlayerProfile::PlayerCoins()));
    if (tankLost) SetFlag(PlayerSpawnPoint, "Spawning", true);
    // The ring was already rebuilt above; this builds it once more a second later.
    if (baseLost) Invoke(&GameManager::SetBricksAroundEagle, kEagleRingAgain);
    // A match without a popup reports a death count of 0.
    const int deaths = reviewedPopupScript ? reviewedPopupScript->DeathCount : 0;
    brenlo::MessageBroker::Publish("//ingame/revivetaken",
                                   brenlo::Parameters{{"death_count", std::int64_t{deaths}},
                                                      {"current_level", std::int64_t{CurrentLevel}}});
    ActiveTanksInScene();
}

// Dropping its own pending call first means a direct call leaves no second rebuild behind.
void GameManager::SetBricksAroundEagle() {
    CancelInvoke(&GameManager::SetBricksAroundEagle);
    if (MapGenerator* map = MapGenerator::instance.get()) map->SetBricksAroundEagle();
}

// Plays again from the chapter's checkpoint with fresh lives, score and durations. It is reached
// through ResumeFromEndScreen, which has already hidden the screens and started the clock.
void GameManager::Restart() {
    // Read by EndStage at the next win, to decide whether the level number advances.
    isRestart = true;
    // Gives the new attempt its full number of revive offers.
    if (reviewedPopupScript) reviewedPopupScript->DeathCount = 0;
    listDicIDs.clear();
    if (PlayerProfile::isLiveMode) {
        if (coop().ReSetSessionData) coop().ReSetSessionData();
        if (coop().updateLive) coop().updateLive(kLivesShown);
    }
    if (!IsDaily()) {
        // Back to the chapter's checkpoint, not to the stage that was lost.
        if (const auto& restartChapter = FirstLevelNumberToPlay()) {
            // The chapter hook decides if it is wired; otherwise the first level of the profile's
            // chapter is used. If that chapter has none, the current level stays.
            CurrentLevel = restartChapter();
        } else if (const std::optional<int> first = FirstLevelOfChapter(PlayerProfile::ChapterNumber())) {
            CurrentLevel = *first;
        }
    }
    std::string title = "STAGE " + std::to_string(CurrentLevel);
    // A map of the day is titled with its own name. Without a map or a name, "STAGE n" stays.
    if (IsDaily())
        if (const MapGenerator* map = MapGenerator::instance.get(); map && map->tankLevel)
            title = map->tankLevel->Name().value_or(title);
    for (const auto* t : {&StageNumberText, &StageNumberInGameText, &PauseMenuLevelNumber})
        SetText(*t, title);
    if (LevelEnd* screen = LevelEnd::instance.get()) SetText(screen->LevelClearedLevelNumber, title);
    ResetTanks();
    // The lost stage left its tanks on the field, so they go before the new match begins.
    for (const auto& tank : ActiveTanks)
        if (GameObject* t = tank.get()) engine::Destroy(*t);
    MasterTracker::PlayerLives = kLivesShown;
    MasterTracker::PlayerScore = 0;
    BricksAroundDuration = FreezeDuration = ShieldDuration = kStartDuration;
    CurrentLevelScore = 0;
    // Last, so that the match opens with the values reset above.
    BeginGame();
}

// There are two pause overlays, one held by this manager and one by the end screen; both are
// hidden. Without an end screen only the first is.
void GameManager::HideEndScreens() {
    LevelEnd* screen = LevelEnd::instance.get();
    SetActive(PauseOverlayCanvas, false);
    if (!screen) return;
    screen->StopScoreCard();
    SetActive(screen->PauseOverlayCanvas, false);
    SetActive(screen->LevelCompletedMenu, false);
    SetActive(screen->PauseMenuRef, false);
}

// The shared way out of an end screen. The clock and isGameOn are restored before the given method
// runs, so Restart or Start begins with a running match.
void GameManager::ResumeFromEndScreen(void (GameManager::*then)()) {
    HideEndScreens();
    engine::Time::timeScale = 1;
    isGameOn = true;
    (this->*then)();
}

// A co-op vote goes once per end screen: the button greys out and the other device hears of it.
void GameManager::SendVote(const std::function<void()>& send, const engine::Ref<GameObject>& button) {
    if (isNextRestartButtonHide) return;
    // The vote is marked as given even when no hook is wired, so the button greys out either way.
    if (send) send();
    GreyOut(button);
    isNextRestartButtonHide = true;
}

// Each incoming vote raises the count shown on the button: the first gives "NEXT (1/2)" and false,
// the second "NEXT (2/2)" and true. EndStage sets the count back to 0.
bool GameManager::CountVote(const engine::Ref<GameObject>& button, const char* label) {
    ++iNumebrOfPlayerReady;
    SetVoteText(button, label, iNumebrOfPlayerReady);
    return iNumebrOfPlayerReady >= 2;
}

// Single player restarts at once. In co-op a press is only a vote, and RPC_RestartButton restarts
// when two have been counted.
void GameManager::RestartButton() {
    if (!PlayerProfile::isLiveMode) return ResumeFromEndScreen(&GameManager::Restart);
    SendVote(coop().RPC_RestartButton, EndScreenButton(&LevelEnd::RestartGreenButton));
}

void GameManager::RPC_RestartButton() {
    if (CountVote(EndScreenButton(&LevelEnd::RestartGreenButton), "RESTART"))
        ResumeFromEndScreen(&GameManager::Restart);
}

// Single player goes straight into Start for the next stage; co-op votes, and RPC_NextButton moves
// on at the second vote.
void GameManager::NextButton() {
    if (!PlayerProfile::isLiveMode) {
        isNext = true;
        return ResumeFromEndScreen(&GameManager::Start);
    }
    SendVote(coop().RPC_NextButton, EndScreenButton(&LevelEnd::NextButton));
}

void GameManager::RPC_NextButton() {
    if (CountVote(EndScreenButton(&LevelEnd::NextButton), "NEXT")) ResumeFromEndScreen(&GameManager::Start);
}

// Ends a map of the day without EndStage: no level number moves, no stars are saved and no events
// go out. Setting StageResult makes a later LevelCompleted return at once.
void GameManager::DailyMapWon() {
    if (StageResult) return;
    isGameOn = false;
    MasterTracker::stageCleared = true;
    StageResult = true;
    Log::Info("[GameManager] map of the day {} won", CurrentLevel);
    if (LevelEnd* screen = LevelEnd::instance.get()) screen->ShowEndScreen(false, true);
}

void GameManager::RestartButtonOnDailycompletion() {
    // Guards the steps below, which would throw away the result of a campaign stage.
    if (!IsDaily()) return;
    // The win was shown; the replay goes through the cleared stage's end, which starts the map again.
    StageResult.reset();
    // A replay is a fresh attempt: the first run's kills are not counted again.
    MasterTracker::PlayerScore = 0;
    if (AIController* director = AIController::instance.get())
        director->SmallTankDestroyed = director->FastTankDestroyed = director->BigTankDestroyed =
            director->ArmoredTankDestroyed = 0;
    if (LevelEnd* screen = LevelEnd::instance.get()) screen->StopScoreCard();
    // With the result emptied above, this passes LevelCompleted's first check and runs the whole
    // cleared ending.
    LevelCompleted(true);
}

// Shared by the pause menu, the stage end and the disconnect popup. It shows no screen itself; the
// callers do that.
void GameManager::PauseGame() {
    engine::Time::timeScale = 0;
    isGameOn = false;
    if (BackgroundMusic)
        if (auto* music = BackgroundMusic->GetComponent<engine::AudioSource>()) music->Pause();
    // In co-op a restart needs both votes, so the pause menu offers none there.
    SetActive(m_PauseRestartButton, !PlayerProfile::isLiveMode);
}

void GameManager::UnPauseGame() {
    engine::Time::timeScale = 1;
    isGameOn = true;
    // Music whose object is switched off stays paused.
    if (BackgroundMusic && BackgroundMusic->activeInHierarchy())
        if (auto* music = BackgroundMusic->GetComponent<engine::AudioSource>()) music->UnPause();
}

// Tests the whole hierarchy, so a menu inside a hidden parent does not count as showing.
bool GameManager::PauseMenuShowing() const {
    const LevelEnd* screen = LevelEnd::instance.get();
    return screen && screen->PauseMenuRef && screen->PauseMenuRef->activeInHierarchy();
}

bool GameManager::PauseMenuMayOpen() const {
    if (!isGameOn || StageResult) return false;
    // The revive offer runs its own countdown and the end screen its own buttons; the shop holds the
    // match paused already and its own button resumes it.
    const LevelEnd* screen = LevelEnd::instance.get();
    const bool endScreen =
        screen && screen->LevelCompletedMenu && screen->LevelCompletedMenu->activeInHierarchy();
    const bool shop = CheckpointPowerupPopup && CheckpointPowerupPopup->activeInHierarchy();
    return !ReviveOfferShowing() && !endScreen && !shop;
}

// Shows the overlay and the menu and then stops the match. If the menu may not open, nothing
// changes, so a press during an offer has no effect.
void GameManager::PauseButton() {
    if (!PauseMenuMayOpen()) return;
    SetActive(PauseOverlayCanvas, true);
    if (const LevelEnd* screen = LevelEnd::instance.get()) {
        SetActive(screen->PauseMenuRef, true);
        SetActive(screen->LevelCompletedMenu, false);
    }
    PauseGame();
}

// The reverse of PauseButton: the menu and its overlay go first, then clock, match and music run
// again.
void GameManager::ResumeButton() {
    if (const LevelEnd* screen = LevelEnd::instance.get()) SetActive(screen->PauseMenuRef, false);
    SetActive(PauseOverlayCanvas, false);
    UnPauseGame();
}

// The flag is ignored, so leaving the app and coming back are handled alike: the player finds the
// pause menu. The tutorial is left out, and an open end screen, revive offer or shop stays in
// charge.
void GameManager::OnApplicationPause(bool) {
    if (StateManager::level_type == LevelTypes::Tutorial) return;
    const LevelEnd* screen = LevelEnd::instance.get();
    if (screen && screen->LevelCompletedMenu && screen->LevelCompletedMenu->activeInHierarchy()) return;
    if (reviewedPopupScript && reviewedPopupScript->IsShowing()) return;
    if (CheckpointPowerupPopup && CheckpointPowerupPopup->activeInHierarchy()) return;
    SetActive(PauseOverlayCanvas, true);
    if (screen) SetActive(screen->PauseMenuRef, true);
    PauseGame();
}

void GameManager::ReturnToMenu() {
    // StateManager outlives the scene, so without this the next battle could start as a map of the
    // day again.
    StateManager::level_type = LevelTypes::Campaign;
    // The menu's tweens and countdowns need the clock, whatever mode paused it.
    engine::Time::timeScale = 1;
    if (LevelEnd* screen = LevelEnd::instance.get()) screen->StopScoreCard();
    if (PlayerProfile::isLiveMode) {
        // The partner is told while this device is still in the room; after leaving it the message
        // would have no way there.
        if (coop().RPC_GameDisconnected) coop().RPC_GameDisconnected();
        if (coop().LeaveRoom) coop().LeaveRoom();
        Log::Info("[GameManager] left the co-op room for the menu");
    }
    engine::SceneManager::LoadScene(0);
}

// This device lost its own connection; RPC_GameDisconnected covers the partner leaving. Both show
// the same popup over a paused match.
void GameManager::ConnectionLost() {
    Log::Error("[GameManager] the room connection was lost");
    SetActive(m_DisconnectedPopup, true);
    PauseGame();
}

void GameManager::RPC_GameDisconnected() {
    // The text contains a brace, so it is passed as an argument; as the format string it would be
    // parsed as a placeholder.
    Log::Error("{}", " GameManager { RPC_GameDisconnected Opponent Disconnected from serever...}");
    if (!PlayerProfile::isLiveMode) return;
    SetActive(m_DisconnectedPopup, true);
    PauseGame();
}

}  // namespace vexmoor
