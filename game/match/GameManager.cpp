/*
 * Runs a stage from set-up to play and keeps its score, lives and tank counts on the screen. Start
 * settles the level number and calls BeginGame, which resets the state left by the stage before,
 * builds the map and starts StageStartRoutine. That routine waits, slides the grid in and calls
 * SpawnPlayer, which raises the spawn point's flag and, at the opening of a stage, lets the enemy
 * director begin. Links to the director and to the co-op session are optional hooks, tested before
 * each call.
 */
#include "game/match/GameManager.h"

#include "engine/anim/Animator.h"
#include "engine/anim/Tweens.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/battlefield/MapGenerator.h"
#include "game/brenlo/MessageBroker.h"
#include "game/campaign/ChapterManager.h"
#include "game/combat/Eagle.h"
#include "game/combat/PlayeMovement.h"
#include "game/enemies/EnemyKinds.h"
#include "game/enemies/Spawner.h"
#include "game/match/MasterTracker.h"
#include "game/match/StateManager.h"
#include "game/progress/PlayerProfile.h"
#include "game/screens/LevelEnd.h"
#include "game/screens/ReviewedPopupScript.h"
#include "game/screens/ScoreCalculation.h"
#include "game/screens/SoundManager.h"

namespace vexmoor {

using engine::GameObject;
using engine::Log;

namespace {

// Must spell the same flag as Spawner::kSpawningFlag, which the spawn point polls to start its
// countdown.
constexpr const char* kSpawningFlag = "Spawning";
constexpr const char* kEagleDestroyedFlag = "isDestroyed";
constexpr const char* kGateOpenFlag = "Open";

void SetText(const engine::Ref<engine::Text>& text, const std::string& value) {
    if (text) text->text = value;
}

void SetActive(const engine::Ref<GameObject>& object, bool active) {
    if (object) object->SetActive(active);
}

}  // namespace

std::optional<int> GameManager::FirstLevelOfChapter(int chapter) {
    // Without the campaign's hooks (a scene built on its own) the same chapters are read directly.
    const auto& fromChapters = ChapterFirstLevel();
    return fromChapters ? fromChapters(chapter) : ChapterManager::FirstLevelOfChapter(chapter);
}

void GameManager::Awake() {
    // Overwrites whatever the three durations held before the object woke.
    BricksAroundDuration = FreezeDuration = ShieldDuration = 5;
    instance = this;
}

void GameManager::OnDestroy() {
    // During a scene change a newer manager may already be registered; clearing the entry then
    // would leave the match without one.
    if (instance == this) instance = nullptr;
}

void GameManager::Start() {
    // Whatever stopped the clock before (a pause, the end screen) is over when a stage starts.
    engine::Time::timeScale = 1;
    const bool daily = StateManager::level_type == LevelTypes::Daily;
    // The next level is worked out once, before BeginGame reads LevelNumber. A daily stage takes
    // its number from its own id and shows no gate number, so the label and its parent are hidden.
    if (isNext && !daily) {
        if (const auto& next = NextLevelNumberToPlay()) MasterTracker::LevelNumber = next();
        CurrentLevel = MasterTracker::LevelNumber;
        if (GateNumberText) {
            GateNumberText->gameObject().SetActive(true);
            if (auto* parent = GateNumberText->transform().parent()) parent->gameObject().SetActive(true);
        }
    } else if (daily && GateNumberText) {
        GateNumberText->gameObject().SetActive(false);
        if (auto* parent = GateNumberText->transform().parent()) parent->gameObject().SetActive(false);
    }
    // Cleared once used, so that another start does not move on a further level.
    isNext = false;
    listDicIDs.clear();
    if (Text_Ping) Text_Ping->gameObject().SetActive(PlayerProfile::isLiveMode);
    instance = this;
    // Sends BeginGame down its ordinary branch, which carries the score in and sets the stage
    // titles.
    isRestart = false;
    BeginGame();
    if (GameOverText) GameOverPositionY = GameOverText->transform().localPosition().y;
}

// Clears the old stage before building the new one, because the map, the spawn points and the
// labels all work on shared state. The stage counts as running from early on, and a failed build
// takes that back before leaving.
void GameManager::BeginGame() {
    powerup_counter = 0;
    PlayerProfile::fSpeedFactor = kStartSpeedFactor;
    const bool live = PlayerProfile::isLiveMode;
    for (const auto& panel : m_CoOpPlayerInfoPanel)
        SetActive(panel, live);
    SetActive(m_PlayerInfoPanel, !live);
    std::string levelID = std::to_string(MasterTracker::LevelNumber);
    // A restart can come while the stage before still has a tank on its way in, an enemy's or the
    // player's: neither may land in this stage.
    if (director().CancelPendingSpawns) director().CancelPendingSpawns();
    // Asking the Spawner itself both lowers the flag and cancels its scheduled call; without the
    // component only the flag can be lowered.
    if (auto* spawner = PlayerSpawnPoint ? PlayerSpawnPoint->GetComponent<Spawner>() : nullptr)
        spawner->SpawnNewTank();
    else
        SetFlag(PlayerSpawnPoint, kSpawningFlag, false);

    // StageStart stays up until the first SpawnPlayer of the stage, where it lets the tank appear
    // without costing a life.
    StageStart = true;
    isGameOn = true;
    MasterTracker::NumberOfActiveEnemyInScene = 0;
    isDead = false;
    isPowerUpActive = false;
    isTimerPowerActive = false;
    DisablePowerUp();
    CancelStageTimers();
    RemoveTankReserveCounter = 0;
    // Leftover tanks must not block spawn points in the new stage.
    ActiveTanks.clear();
    SetActive(PauseOverlayCanvas, false);
    StageResult.reset();

    GetCurrentLevelScore();
    LevelStars = LevelXP = LevelCoins = 0;

    // Each stored setting is applied through its switch, which also brings the sound objects and
    // the on/off buttons in line with it.
    if (PlayerProfile::Music())
        EnableBGMusic();
    else
        DisableBGMusic();
    if (PlayerProfile::SoundFX())
        EnableSound();
    else
        DisableSound();
    if (PlayerProfile::Vibration())
        EnableVibration();
    else
        DisableVibration();

    if (ArenaRef && !AreaImages.empty()) {
        // The upper bound is exclusive for whole numbers, so three images give 0, 1 or 2 and the
        // index stays inside the list.
        auto pick = static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(AreaImages.size())));
        if (auto* r = ArenaRef->GetComponent<engine::SpriteRenderer>()) r->SetSprite(AreaImages[pick]);
    }

    // Editor and daily stages are named by an id and not by the campaign's number. If the id is
    // not a number, LevelNumber keeps its old value while levelID still goes to the map as text.
    if (StateManager::is_editor || StateManager::level_type == LevelTypes::Daily) {
        levelID = StateManager::level_id;
        try {
            MasterTracker::LevelNumber = std::stoi(levelID);
        } catch (const std::exception&) {
            Log::Error("[GameManager] level id \"{}\" is not a number", levelID);
        }
    }

    MapGenerator* map = MapGenerator::instance.get();
    bool built = false;
    if (isRestart) {
        // A restart drops the score carried in and rebuilds from CurrentLevel, so the titles set
        // by the first start remain valid.
        CurrentLevelScore = 0;
        built = map && map->MapGeneration(std::to_string(CurrentLevel));
    } else {
        GetCurrentLevelScore();  // the score carried in plus the kills counted so far
        try {
            CurrentLevel = std::stoi(levelID);
        } catch (const std::exception&) {
            // Text that is no number still may name a map, so the build is tried anyway with
            // CurrentLevel at 0.
            CurrentLevel = 0;
        }
        built = map && map->MapGeneration(levelID);
        if (built) {
            std::string title = "STAGE " + std::to_string(MasterTracker::LevelNumber);
            // A daily stage shows its own name when it has one and otherwise falls back to "STAGE"
            // with the number.
            if (StateManager::level_type == LevelTypes::Daily && map->tankLevel)
                title = map->tankLevel->Name().value_or(title);
            for (const auto* t : {&StageNumberText, &StageNumberInGameText, &PauseMenuLevelNumber})
                SetText(*t, title);
            if (LevelEnd* screen = LevelEnd::instance.get()) SetText(screen->LevelClearedLevelNumber, title);
        }
    }
    if (!built) {
        // A stage that cannot be built must not pose as running: say so and go back to the menu.
        Log::Error("[GameManager] stage \"{}\" could not be built; back to the menu", levelID);
        // SpawnPlayer returns at once while this is false, so a start still waiting from the stage
        // before cannot bring a tank in.
        isGameOn = false;
        StageStart = false;
        EnableToastPopup(true, "Stage unavailable");
        ReturnToMenu();
        return;
    }

    // The pause menu shows the stage score the match keeps, from the first frame of the stage.
    SetText(PauseMenuScore, OverAllScore());
    SetText(PlayerCoinText, std::to_string(PlayerProfile::PlayerCoins()));
    if (LevelEnd* screen = LevelEnd::instance.get())
        for (const auto& row : screen->EnemyTankScore)
            if (row) row->ResetScoreCard();
    // Every stage starts with a whole base that shells can hit: the flag its hits test, its picture and
    // its animator together.
    if (auto* base = EagleObjRef ? EagleObjRef->GetComponent<Eagle>() : nullptr)
        base->SetDestroyed(false);
    else
        SetFlag(EagleObjRef, kEagleDestroyedFlag, false);
    // The gate begins shut, and its collider is off so that touching it has no effect yet.
    SetFlag(Gate, kGateOpenFlag, false);
    if (Gate)
        if (auto* trigger = Gate->GetComponent<engine::Collider2D>()) trigger->SetEnabled(false);

    // A restart inside the half-second wait must not leave the first start to spawn a second tank.
    if (stageStart_) StopCoroutine(stageStart_);
    stageStart_ = StartCoroutine(StageStartRoutine());
    brenlo::MessageBroker::Publish("//ingame/level_start_" + std::to_string(CurrentLevel));
    SetActive(CheckpointPowerupPopup, false);
    SetGateLabel();
}

// Labels the gate according to where the level lies in its chapter: the last level announces a
// checkpoint, the first level of a later chapter records the one just reached, and the others show
// their stage number. Nothing is changed while the label is hidden, as Start leaves it for a daily
// stage.
void GameManager::SetGateLabel() {
    if (!GateNumberText || !GateNumberText->gameObject().activeInHierarchy()) return;
    const int c = PlayerProfile::ChapterNumber();
    const std::optional<int> first = FirstLevelOfChapter(c);
    if (c * kLevelsPerChapter == CurrentLevel) {
        isCheckPoint = false;
        GateNumberText->text = "CHECKPOINT ";
    } else if (first && *first == CurrentLevel && CurrentLevel != 1) {
        // Level 1 opens the first chapter but has no checkpoint behind it, hence the extra test.
        // The first level of chapter 3 gives "CHECKPOINT 2".
        isCheckPoint = true;
        SetText(CheckpointNumberText, "CHECKPOINT " + std::to_string(c - 1));
        GateNumber = c * kLevelsPerChapter - 2;
        GateNumberText->text = "Stage " + std::to_string(CurrentLevel);
    } else {
        isCheckPoint = false;
        ++GateNumber;
        // The stage itself: the count above runs from the chapter's start, and a session that resumes
        // inside a chapter or restarts one would put another number on the gate.
        GateNumberText->text = "Stage " + std::to_string(CurrentLevel);
    }
}

// Shows the counts at once, then waits in real time, so the wait does not depend on the time
// scale. The order matters: the sound and the slide begin together, and the tank is requested
// after them.
engine::Routine GameManager::StageStartRoutine() {
    UpdateTankReserve();
    UpdatePlayerLives(kLivesShown);
    co_await engine::WaitForSecondsRealtime{kStageStartWait};
    SoundManager::Cue(&SoundManager::StageStartSound);
    if (GameObject* grid = Grid_.get()) {
        // A cleared stage's slide-out ends (parked above the view) before the next one comes in.
        engine::tween::KillTweens(*grid, true);
        // The callback keeps a Ref because the grid may be destroyed before the slide ends.
        engine::Ref<GameObject> gridRef(grid);
        engine::tween::MoveLocalYTo(grid->transform(), 0, kSlideSeconds).OnComplete([gridRef] {
            if (GameObject* g = gridRef.get())
                engine::tween::ShakeRotation(g->transform(), kShakeSeconds, kShakeStrength, kShakeVibrato,
                                             kShakeRandomness, true);
        });
    }
    // This does not wait for the slide or the shake to finish; the Spawner rounds the landing
    // position for that reason.
    SpawnPlayer();
}

// Brings the player in, both at the opening of a stage and after a tank is lost. StageStart tells
// the two apart: the opening costs no life and also starts the enemies, while a later call takes a
// life or ends the stage.
void GameManager::SpawnPlayer() {
    if (!isGameOn) return;
    // Copied because the member is cleared further down while the later tests still need the value
    // from entry.
    const bool S = StageStart;
    const bool tutorial = StateManager::level_type == LevelTypes::Tutorial;
    // Passes each enemy still present to the director's hook, so hunters can pick a target again
    // after the player's tank has changed.
    auto retarget = [&] {
        if (!director().RetargetHunter || !director().EnemiesInScene) return;
        for (const auto& enemy : director().EnemiesInScene())
            if (GameObject* e = enemy.get()) director().RetargetHunter(*e);
    };
    if (!PlayerProfile::isLiveMode) {
        // The count still includes the tank just lost. With 3 lives a loss leaves 2 and a new tank
        // comes; with 1 there is none to replace it and the stage ends. Tutorials and the opening
        // of a stage pass whatever the count.
        if (MasterTracker::PlayerLives > 1 || tutorial || S) {
            SetFlag(PlayerSpawnPoint, kSpawningFlag, true);
            if (!S) {
                MasterTracker::CoinMultiplier = 1;
                --MasterTracker::PlayerLives;
                UpdatePlayerLives(kLivesShown);
                isDead = false;
            }
            retarget();
        } else {
            // The stage is ended before the last life is taken off, so LevelCompleted runs with
            // the count not yet lowered.
            LevelCompleted(false);
            if (reviewedPopupScript && reviewedPopupScript->HeaderText)
                reviewedPopupScript->HeaderText->text = "Tank Destroyed";
            MasterTracker::CoinMultiplier = 1;
            --MasterTracker::PlayerLives;
            UpdatePlayerLives(kLivesShown);
        }
        // Tested after the deduction, so going from 2 lives to 1 shows the message; a stage opened
        // with one life shows it too.
        if (MasterTracker::PlayerLives == 1) EnableToastPopup(true, "Last Life");
    } else {
        bool skip = false;
        // A player on the last life gets no new tank here. The stage is lost only when the lives
        // of the whole room are below 1; otherwise the match goes on without this tank.
        if (MasterTracker::PlayerLives < 2 && !tutorial && !S) {
            const int total = coop().RoomLivesTotal ? coop().RoomLivesTotal() : MasterTracker::PlayerLives;
            if (total < 1) LevelCompleted(false);
            skip = true;
        }
        if (!skip) {
            const bool hasLives = coop().LocalPlayerHasLives ? coop().LocalPlayerHasLives() : true;
            // In a live match the flag is raised here just for the opening of the stage; after a
            // loss this branch clears isDead and retargets the hunters.
            if (hasLives && S) SetFlag(PlayerSpawnPoint, kSpawningFlag, true);
            if (!S) {
                isDead = false;
                retarget();
            }
        }
    }
    if (S) {
        // Lowered on each machine, master or not, so the enemies are started once per stage and
        // later calls count as losses.
        StageStart = false;
        // In a live match one client creates the enemies, or each would add its own set. Without
        // the co-op hook this one counts as the master.
        const bool master = !PlayerProfile::isLiveMode || !coop().IsMasterClient || coop().IsMasterClient();
        if (master && director().InitalizeEnemy) director().InitalizeEnemy();
    }
}

// The first n images show a whole tank and the rest a destroyed one: with three images and n = 2,
// the third is destroyed. An n above the number of images shows them all whole, and zero or less
// all destroyed.
void GameManager::ShowPlayerTanks(int n) {
    for (std::size_t i = 0; i < PlayerTankReserveImage.size(); ++i)
        if (engine::Image* image = PlayerTankReserveImage[i].get())
            image->SetSprite(static_cast<int>(i) < n ? PlayerTankImage : PlayerTankDestroyedImage);
}

void GameManager::UpdatePlayerLives(int lives) {
    // The argument counts only in a live match; alone, the tracker's number is shown whatever was
    // passed.
    ShowPlayerTanks(PlayerProfile::isLiveMode ? lives : MasterTracker::PlayerLives);
}

// Prefers the director's count of tanks still to come. Without that hook the map's full roster
// stands in, and without a map the default counts.
TankReserve GameManager::Reserve() const {
    if (director().RemainingTanks) return director().RemainingTanks();
    TankReserve r;
    if (const MapGenerator* map = MapGenerator::instance.get()) {
        r.SmallTanks = map->roster.SmallTanks;
        r.FastTanks = map->roster.FastTanks;
        r.BigTanks = map->roster.BigTanks;
        r.ArmoredTanks = map->roster.ArmoredTanks;
    }
    return r;
}

void GameManager::UpdateTankReserve() {
    const TankReserve r = Reserve();
    const std::array<std::pair<const engine::Ref<engine::Text>*, const engine::Ref<GameObject>*>, 4> kinds{
        {{&SmallTankCountText, &SmallTankCounterRef},
         {&FastTankCountText, &FastTankCounterRef},
         {&BigTankCountText, &BigTankCounterRef},
         {&ArmoredTankCountText, &ArmoredTankCounterRef}}};
    // The order must match the rows of kinds above, since the loop pairs the two arrays by index.
    const std::array<int, 4> counts{r.SmallTanks, r.FastTanks, r.BigTanks, r.ArmoredTanks};
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        SetText(*kinds[i].first, "X " + std::to_string(counts[i]));
        // A kind with none left loses both its icon and its number.
        if (counts[i] != 0) continue;
        SetActive(*kinds[i].second, false);
        if (*kinds[i].first) (*kinds[i].first)->gameObject().SetActive(false);
    }
    // Only a live match in a room has anyone to tell.
    if (PlayerProfile::isLiveMode && coop().IsInRoom && coop().IsInRoom() && coop().SendUpdateTankCount)
        coop().SendUpdateTankCount(r.SmallTanks, r.FastTanks, r.BigTanks, r.ArmoredTanks);
}

// The parameters come as small, big, fast, armored, while the message sent below goes as small,
// fast, big, armored. Callers must keep to this order, because all four are plain ints and a swap
// would compile.
void GameManager::RemoveTankReserve(int small, int big, int fast, int armored) {
    SetText(SmallTankCountText, "X " + std::to_string(small));
    SetText(FastTankCountText, "X " + std::to_string(fast));
    SetText(BigTankCountText, "X " + std::to_string(big));
    SetText(ArmoredTankCountText, "X " + std::to_string(armored));
    if (PlayerProfile::isLiveMode && coop().IsInRoom && coop().IsInRoom() && coop().SendUpdateTankCount)
        coop().SendUpdateTankCount(small, fast, big, armored);
}

// Shows counts passed in and sends nothing on, so an update received from the room is not echoed
// back. Icon and number follow the count both ways: they disappear at zero and return with a
// higher count.
void GameManager::RPC_UpdateTankCount(int small, int fast, int big, int armored) {
    const std::array<std::tuple<const engine::Ref<engine::Text>*, const engine::Ref<GameObject>*, int>, 4>
        kinds{{{&SmallTankCountText, &SmallTankCounterRef, small},
               {&FastTankCountText, &FastTankCounterRef, fast},
               {&BigTankCountText, &BigTankCounterRef, big},
               {&ArmoredTankCountText, &ArmoredTankCounterRef, armored}}};
    for (const auto& [text, icon, count] : kinds) {
        SetText(*text, "X " + std::to_string(count));
        SetActive(*icon, count != 0);
        if (*text) (*text)->gameObject().SetActive(count != 0);
    }
}

// Rebuilds both tank lists from the objects now in the scene. Spawn points test ActiveTanks for
// free cells, and hunters and the movement commands use PlayerRef, so this has to run after tanks
// are added or removed. Objects being destroyed are left out although they can still be found.
void GameManager::ActiveTanksInScene() {
    ActiveTanks.clear();
    if (director().EnemiesInScene)
        for (const auto& enemy : director().EnemiesInScene())
            if (enemy && !enemy->isDestroying()) ActiveTanks.push_back(enemy);
    // Emptied first, so entries without a tank stay null. Filling from the front matters because
    // SmartAI::FirstPlayer draws the first entry.
    PlayerRef = {};
    std::size_t next = 0;
    // Only tank roots count: the weapon under a tank carries the same tag.
    for (GameObject* object : engine::FindGameObjectsWithTag(kPlayerTag)) {
        if (object->isDestroying() || !object->GetComponent<PlayeMovement>()) continue;
        // Tanks beyond the size of PlayerRef are left out of both lists.
        if (next >= PlayerRef.size()) break;
        ActiveTanks.emplace_back(object);
        PlayerRef[next++] = object;
    }
}

void GameManager::ResetTanks() {
    ObjectToBeDestroyedOnReload.clear();
    for (GameObject* tank : engine::FindGameObjectsWithTag("Tank")) {
        ObjectToBeDestroyedOnReload.emplace_back(tank);
        // The tagged body sits under the tank's root, so the parent is destroyed to take the whole
        // tank away.
        if (engine::Transform* parent = tank->transform().parent()) engine::Destroy(parent->gameObject());
    }
}

void GameManager::EnableToastPopup(bool show, const std::string& message) {
    // Passing false does not hide a message already showing; it does nothing.
    if (!show || !Convey_Text) return;
    if (auto* panel = Convey_Text->transform().parent()) panel->gameObject().SetActive(true);
    Convey_Text->text = message;
}

// The music object plays while it is active; a paused match holds it where it is.
void GameManager::PlayBackgroundMusic(bool on) {
    GameObject* music = BackgroundMusic.get();
    if (!music) return;
    music->SetActive(on);
    auto* source = music->GetComponent<engine::AudioSource>();
    if (!source) return;
    if (!on) {
        source->Pause();
        return;
    }
    // A held track continues from where it stopped; Play is needed only when nothing was there to
    // resume.
    source->UnPause();
    if (!source->isPlaying()) source->Play();
    // With the clock stopped the music is held again, so switching it on in a paused match stays
    // silent until something resumes it.
    if (engine::Time::timeScale == 0) source->Pause();
}

// Stores the choice, applies it, and shows exactly one of the two buttons, so the display cannot
// drift from the setting.
void GameManager::MusicSetting(bool on) {
    MasterTracker::SetMusic(on);
    PlayBackgroundMusic(on);
    SetActive(MusicOnButtonRef, on);
    SetActive(MusicOffButtonRef, !on);
}
void GameManager::EnableBGMusic() { MusicSetting(true); }
void GameManager::DisableBGMusic() { MusicSetting(false); }

// The scene's sound-effect player falls silent as a whole while sound effects are off.
void GameManager::SetSoundEffects(bool on) {
    if (SoundManager* sounds = SoundManager::instance.get()) sounds->gameObject().SetActive(on);
}

// Works like MusicSetting, with the SoundManager's object switched as a whole.
void GameManager::SoundSetting(bool on) {
    MasterTracker::SetSound(on);
    SetSoundEffects(on);
    SetActive(SoundOnButtonRef, on);
    SetActive(SoundOffButtonRef, !on);
}
void GameManager::EnableSound() { SoundSetting(true); }
void GameManager::DisableSound() { SoundSetting(false); }

void GameManager::EnableVibration() { PlayerProfile::Vibration(true); }
void GameManager::DisableVibration() { PlayerProfile::Vibration(false); }

// Runs f on the movement component of each player tank in PlayerRef, skipping empty entries and
// tanks being destroyed. A tank missing from that list gets no command, even if it is in the
// scene. The definition stands before its uses because each lambda below makes its own instance of
// it.
template <typename F>
void GameManager::ForEachPlayer(F&& f) {
    if (!engine::FindWithTag(kPlayerTag)) return;
    for (const auto& entry : PlayerRef)
        if (GameObject* tank = entry.get(); tank && !tank->isDestroying())
            if (auto* movement = tank->GetComponent<PlayeMovement>()) f(*movement);
}

void GameManager::MoveRight() {
    ForEachPlayer([](PlayeMovement& p) { p.MoveRight(); });
}
void GameManager::MoveLeft() {
    ForEachPlayer([](PlayeMovement& p) { p.MoveLeft(); });
}
void GameManager::MoveUp() {
    ForEachPlayer([](PlayeMovement& p) { p.MoveUp(); });
}
void GameManager::MoveDown() {
    ForEachPlayer([](PlayeMovement& p) { p.MoveDown(); });
}
void GameManager::StopMove() {
    ForEachPlayer([](PlayeMovement& p) { p.StopMove(); });
}

// Computes the score afresh from the score carried in and the tanks destroyed, so calling it again
// does not count a kill twice. If 500 were carried in, two small tanks at 100 and one big tank at
// 300 would make 1000. It also refreshes the score and coin labels.
void GameManager::GetCurrentLevelScore() {
    const TankReserve destroyed = director().DestroyedTanks ? director().DestroyedTanks() : TankReserve{};
    const MasterTracker* t = MasterTracker::instance.get();
    auto worth = [t](TankType type) {
        // Without a tracker the points come from the table of enemy kinds.
        if (!t) return KindOf(type).points;
        switch (type) {
            case TankType::SmallTank:
                return t->smallTankPointsWorth();
            case TankType::FastTank:
                return t->fastTankPointsWorth();
            case TankType::BigTank:
                return t->bigTankPointsWorth();
            case TankType::ArmoredTank:
                // Leaves the switch for the return below, which gives the lambda a result on every
                // path.
                break;
        }
        return t->armoredTankPointsWorth();
    };
    CurrentLevelScore = MasterTracker::PlayerScore + destroyed.SmallTanks * worth(TankType::SmallTank) +
                        destroyed.FastTanks * worth(TankType::FastTank) +
                        destroyed.BigTanks * worth(TankType::BigTank) +
                        destroyed.ArmoredTanks * worth(TankType::ArmoredTank);
    SetText(PauseMenuScore, std::to_string(CurrentLevelScore));
    // The purse shown is the purse kept: coins were written to the profile when earned.
    SetText(PlayerCoinText, std::to_string(PlayerProfile::PlayerCoins()));
}

// Returns the stored score without computing it, so after a restart the pause menu shows 0.
std::string GameManager::OverAllScore() const { return std::to_string(CurrentLevelScore); }

void GameManager::EnablePointCollect(float x, float y, float z, int points) {
    // Worthless kills and the tutorial show no number.
    if (points == 0 || StateManager::level_type == LevelTypes::Tutorial) return;
    const GameObject* label = explosion_text.get();
    if (!label) return;
    // Each score gets its own copy of the scene's label, so numbers of kills close together all show.
    GameObject* clone = engine::Instantiate(*label, {x, y, z}, 0);
    if (!clone) return;
    explosion_text_clone = clone;
    engine::Ref<GameObject> ref(clone);
    // The fade's end destroys the copy. The Ref makes this harmless if the scene has already
    // removed it.
    auto finish = [ref] {
        if (GameObject* g = ref.get()) engine::Destroy(*g);
    };
    // The scene's label may be inactive, and a copy takes over that state; the component searches
    // below include inactive children as well.
    clone->SetActive(true);
    if (auto* world = clone->GetComponentInChildren<engine::TextRenderer>(true)) {
        world->text = std::to_string(points);
        // Full opacity is set first, so the fade starts from a visible number whatever alpha the
        // label had.
        world->color.a = 1;
        engine::tween::FadeTo(*world, 0, kPointFadeSeconds).OnComplete(finish);
    } else if (auto* text = clone->GetComponentInChildren<engine::Text>(true)) {
        text->text = std::to_string(points);
        text->color.a = 1;
        engine::tween::FadeTo(*text, 0, kPointFadeSeconds).OnComplete(finish);
    } else {
        // Without a text component there is no fade to end the copy, so it is destroyed after the
        // same time.
        engine::Destroy(*clone, kPointFadeSeconds);
    }
    // The rise runs alongside the fade on the same copy and starts from the given y.
    engine::tween::MoveYTo(clone->transform(), y + kPointRise, kPointRiseSeconds);
}

// Looks through inactive children too, so a flag can be set on an object that is not shown yet. A
// missing object or animator is passed over without a message.
void GameManager::SetFlag(const engine::Ref<GameObject>& object, const char* flag, bool value) {
    if (!object) return;
    if (auto* animator = object->GetComponentInChildren<engine::Animator>(true))
        animator->SetBool(flag, value);
}

}  // namespace vexmoor
