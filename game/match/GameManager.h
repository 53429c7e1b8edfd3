#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Sprite.h"

namespace engine {
class Animator;
class Image;
class Text;
}  // namespace engine

namespace vexmoor {

class Health;
class PlayeMovement;
class ReviewedPopupScript;

// How many enemies of each kind the director still has to send.
struct TankReserve {
    int SmallTanks = 0, FastTanks = 0, BigTanks = 0, ArmoredTanks = 0;
};

// The battle scene's match controller: starts each stage, spawns the player's tank and counts its lives,
// shows the enemy reserve and keeps the list of tanks on the field.
class GameManager : public engine::Component {
public:
    static constexpr const char* kPlayerTag = "Player";
    static constexpr float kStageStartWait = 0.5f;  // real seconds before the battlefield comes in
    static constexpr float kSlideSeconds = 0.5f;
    static constexpr float kShakeSeconds = 1.0f;
    static constexpr float kShakeStrength = 1.2f;
    static constexpr int kShakeVibrato = 10;
    static constexpr float kShakeRandomness = 90;
    static constexpr float kParkedHeight = 50;  // where a cleared battlefield waits, above the view
    static constexpr float kStartSpeedFactor = 0.7f;
    static constexpr int kLivesShown = 3;
    static constexpr int kLevelsPerChapter = 3;  // the gate label's arithmetic assumes three
    static constexpr float kPointRise = 0.5f, kPointRiseSeconds = 0.5f, kPointFadeSeconds = 1;

    static inline engine::Ref<GameManager> instance;
    static inline bool isRestart = false;

    // What the enemy director, the stage end and co-op give the match; each is filled by its own layer.
    // Empty hooks leave single player complete: the reserve comes from the stage's roster.
    struct Director {
        std::function<TankReserve()> RemainingTanks;
        std::function<void()> InitalizeEnemy;
        std::function<std::vector<engine::Ref<engine::GameObject>>()> EnemiesInScene;
        // The stage before's spawns are off: no more ticks, and no spawn point still animating makes a tank.
        std::function<void()> CancelPendingSpawns;
        std::function<void(engine::GameObject&)> RetargetHunter;  // point a hunter at PlayerRef[0]
        std::function<TankReserve()> DestroyedTanks;  // the director's destroyed counters, per kind
    };
    struct Coop {
        std::function<bool()> IsInRoom;
        std::function<bool()> IsMasterClient;
        std::function<int()> RoomLivesTotal;
        std::function<bool()> LocalPlayerHasLives;
        std::function<void(int, int, int, int)> SendUpdateTankCount;  // small, fast, big, armored
        // Tanks made through the room service, so the partner gets a copy with the same view id: this
        // device's own tank (at its spawn slot) and, on the master, each enemy. Null when none was made.
        std::function<engine::GameObject*(engine::Vector3 at)> InstantiatePlayer;
        std::function<engine::GameObject*(const std::string& prefab, engine::Vector3 at)> InstantiateEnemy;
        std::function<void(bool cleared)> RPC_LevelCompleted;             // tell the partner the stage ended
        std::function<void(engine::GameObject& tank)> RPC_DestroyPlayer;  // own tank gone, no lives left
        // An enemy's death in co-op: the live count, "RPC_DestroyAI" and the kill credit.
        std::function<void(Health& enemy)> EnemyDestroyed;
        std::function<void()> RPC_GameDisconnected;  // this player leaves a co-op game for the menu
        // The stage end's and power-ups' remote calls to the other player, and the room manager's steps.
        std::function<void()> RPC_RestartButton;  // to all, this player included, kept by the room
        std::function<void()> RPC_NextButton;     // likewise
        std::function<void(engine::Vector3, int)> RPC_ActivatePowerUp;
        std::function<void(const std::string&)> RPC_CollectPowerUpBy;
        std::function<void()> DeletedAIInSceneForRoom;
        std::function<void()> updatePreviousScore;  // of the local player
        std::function<void()> ReSetSessionData;     // the local player's match properties
        std::function<void(int)> updateLive;        // the local player's lives
        std::function<void()> LeaveRoom;
        std::function<void(const std::string&)> AddLiveByPowerUp;
    };
    [[nodiscard]] static Director& director();
    [[nodiscard]] static Coop& coop();
    // The level a "next" stage plays; the chapters layer fills it (until then the number stands as set).
    [[nodiscard]] static std::function<int()>& NextLevelNumberToPlay();
    // The chapter's first level number (the chapters layer may replace the shipped table's reading).
    [[nodiscard]] static std::function<std::optional<int>(int chapter)>& ChapterFirstLevel();
    // Books a finished stage with the chapters layer; true when it completed the chapter.
    [[nodiscard]] static std::function<bool(bool cleared)>& UpdateChapterInfo();
    // Starts the current chapter over and returns its first level (a restart after a loss); the chapters
    // layer fills it.
    [[nodiscard]] static std::function<int()>& FirstLevelNumberToPlay();
    // Told when a stage ends, with true for cleared; the stage end fills it.
    [[nodiscard]] static std::function<void(bool)>& onLevelCompleted();

    // Scene references.
    engine::Ref<ReviewedPopupScript> reviewedPopupScript;
    engine::Ref<engine::GameObject> m_PlayerInfoPanel, m_DisconnectedPopup, PauseOverlayCanvas,
        CheckpointPowerupPopup, CheckpointNumberPopup, m_PauseRestartButton;
    std::array<engine::Ref<engine::GameObject>, 2> m_CoOpPlayerInfoPanel;
    engine::Ref<engine::Text> Text_Ping, StageNumberText, GameOverText, StageNumberInGameText,
        PauseMenuLevelNumber, PlayerCoinText, PauseMenuScore, Convey_Text, SmallTankCountText,
        FastTankCountText, BigTankCountText, ArmoredTankCountText, GateNumberText, CheckpointNumberText;
    engine::Ref<engine::GameObject> Grid_, TopCurtainImage, SmallTankCounterRef, FastTankCounterRef,
        BigTankCounterRef, ArmoredTankCounterRef, MusicOnButtonRef, MusicOffButtonRef, SoundOnButtonRef,
        SoundOffButtonRef, ArenaRef, EagleObjRef, PlayerSpawnPoint, PowerupRef, BackgroundMusic,
        explosion_text, Gate, explosion_text_clone;
    std::vector<std::shared_ptr<const engine::Sprite>> AreaImages;
    std::vector<engine::Ref<engine::Image>> PlayerTankReserveImage;
    std::shared_ptr<const engine::Sprite> PlayerTankImage, PlayerTankDestroyedImage;

    // Match state.
    std::int32_t CurrentLevel = 0;
    bool isGameOn = false;
    bool isDead = false;
    bool StageStart = false;
    bool isNext = false;
    bool isChapterCompleted = false;
    std::int32_t BricksAroundDuration = 5, FreezeDuration = 5, ShieldDuration = 5;
    bool isGrenadePowerUP = false, isTimerPowerActive = false, isShieldPowerActive = false,
         isShovelPowerActive = false, isPowerUpActive = false;
    std::int32_t PowerupID = 0;
    std::int32_t LevelStars = 0, LevelXP = 0, LevelCoins = 0, LevelKillStreak = 0, HighestKillStreak = 0;
    std::int32_t CurrentLevelScore = 0;
    std::vector<engine::Ref<engine::GameObject>> ActiveTanks;
    std::array<engine::Ref<engine::GameObject>, 2> PlayerRef;
    std::map<std::string, std::vector<std::int32_t>> listDicIDs;
    std::int32_t GateNumber = 0;
    bool isCheckPoint = false;
    std::int32_t iNumebrOfPlayerReady = 0;
    bool isNextRestartButtonHide = false;
    std::int32_t RemoveTankReserveCounter = 0, powerup_counter = 0;
    float GameOverPositionY = 0;
    std::vector<engine::Ref<engine::GameObject>> ObjectToBeDestroyedOnReload;
    std::optional<bool> StageResult;  // how the last stage ended: true cleared, false lost

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    virtual void BeginGame();
    void SpawnPlayer();
    void UpdatePlayerLives(int lives);
    void UpdateTankReserve();
    void RemoveTankReserve(int small, int big, int fast, int armored);
    void RPC_UpdateTankCount(int small, int fast, int big, int armored);
    void ActiveTanksInScene();
    void ResetTanks();
    void EnableToastPopup(bool show, const std::string& message);
    void EnableBGMusic();
    void DisableBGMusic();
    void PlayBackgroundMusic(bool on);
    void SetSoundEffects(bool on);
    void EnableSound();
    void DisableSound();
    // The pause screen's switches: the setting, what it sounds like and which of the pair shows.
    void MusicSetting(bool on);
    void SoundSetting(bool on);
    void EnableVibration();
    void DisableVibration();
    void MoveRight();
    void MoveLeft();
    void MoveUp();
    void MoveDown();
    void StopMove();

    // The end of a stage (GameManagerStageEnd.cpp): a loss first offers a revive; a cleared stage saves
    // what it earned and goes straight on to the next level of the chapter.
    void LevelCompleted(bool cleared);
    void RPC_LevelCompleted(bool cleared);
    // The revive offer was declined or ran out: the stage is lost, once.
    void ReviveDeclined();
    bool ReviveOfferShowing() const;
    void Revive();
    void Restart();
    void RestartButton();
    void NextButton();
    void RPC_RestartButton();
    void RPC_NextButton();
    // The player drove a cleared map of the day through the gate: the stage is over and won, and the end
    // screen shows it with the day's reward.
    void DailyMapWon();
    void RestartButtonOnDailycompletion();
    void PauseGame();
    void UnPauseGame();
    // The pause menu opens only over a running stage: not over the revive offer, an end screen or the
    // checkpoint shop. Every way of opening it goes through PauseButton.
    bool PauseMenuMayOpen() const;
    void PauseButton();   // the HUD's pause: the overlay with the pause menu
    void ResumeButton();  // the pause menu's resume
    void OnApplicationPause(bool paused) override;
    void ReturnToMenu();
    void FreezeAllMovementTanks();
    void SetBricksAroundEagle();
    void ConnectionLost();
    void RPC_GameDisconnected();
    bool PauseMenuShowing() const;

    // Match-wide power-ups (GameManagerPowerups.cpp).
    static constexpr engine::Vector3 kPowerupParking{100, 100, 100};
    static constexpr int kPowerupPoints = 100;
    static constexpr int kDurationStep = 3;  // seconds a shop purchase adds to a duration
    static constexpr int kStartDuration = 5;
    // The grenade's victims die 3 s after it; the flag outlasts them by a frame's margin.
    static constexpr float kGrenadeFlagSeconds = 3.1f;
    void ActivatePowerUp(engine::Vector2Int cell);
    void RPC_ActivatePowerUp(engine::Vector3 position, int kind);
    void CollectPowerUpBy(const std::string& playerName);
    void RPC_CollectPowerUpBy(const std::string& playerName);
    virtual void GeneratePowerID();
    void DisablePowerUp();
    void FreezeAllMovement(bool isPowerUp);
    void EnableAllMovement();
    // The grenade's kills have all run their deaths: the match-wide flag goes.
    void ClearGrenadePower();
    // Co-op remote calls go out only from a live match in a room.
    bool Networked() const;
    // The chapter's first level: the chapters layer's answer, else the shipped chapter table's.
    static std::optional<int> FirstLevelOfChapter(int chapter);

    // The stage score: the bonus points plus every destroyed enemy's points; shown with the purse.
    void GetCurrentLevelScore();
    // The stage score in decimal, for score displays; reading it changes nothing.
    std::string OverAllScore() const;
    // A floating number at the position that rises and fades; nothing for 0 or in the tutorial.
    void EnablePointCollect(float x, float y, float z, int points);

    // The reserve as it stands: the director's, or the roster of the stage just built.
    TankReserve Reserve() const;

private:
    void EndStage(bool cleared);  // the stage is over: what it earned, then the end screen or the next stage
    engine::Routine StageStartRoutine();
    void CancelStageTimers();       // pending rebuilds, thaws and freezes of the stage before
    engine::Coroutine stageStart_;  // the running stage start, replaced by a restart within it
    void HideEndScreens();
    // Off the end screen and on with the match, then `then` (a restart or the next stage).
    void ResumeFromEndScreen(void (GameManager::*then)());
    void SendVote(const std::function<void()>& send, const engine::Ref<engine::GameObject>& button);
    // One more player ready; true once both are.
    bool CountVote(const engine::Ref<engine::GameObject>& button, const char* label);
    void SetGateLabel();
    void ShowPlayerTanks(int n);
    template <typename F>
    void ForEachPlayer(F&& f);
    void SetFlag(const engine::Ref<engine::GameObject>& object, const char* flag, bool value);
};

}  // namespace vexmoor
