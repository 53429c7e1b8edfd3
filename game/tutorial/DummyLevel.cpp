/*
 * The tutorial is a step counter moved on by events: the first move, the marked places, shots and
 * kills. Gameplay code reports these through static hooks that are filled in Awake, emptied in
 * OnDestroy and look the controller up through the shared reference. Advancing goes through
 * increaseStep, which publishes the step's topic and shows its message. Two kills open the gate,
 * and PlayGame resets the match state and loads the campaign.
 */
#include "game/tutorial/DummyLevel.h"

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/ui/Text.h"
#include "game/battlefield/MapGenerator.h"
#include "game/brenlo/MessageBroker.h"
#include "game/combat/Health.h"
#include "game/combat/Movement.h"
#include "game/combat/PlayeMovement.h"
#include "game/combat/WeaponController.h"
#include "game/enemies/AIController.h"
#include "game/enemies/EnemyAI.h"
#include "game/enemies/SmartAI.h"
#include "game/enemies/Spawner.h"
#include "game/match/MasterTracker.h"
#include "game/match/StateManager.h"
#include "game/progress/PlayerProfile.h"
#include "game/screens/LevelEnd.h"
#include "game/screens/LoadNextLevel.h"
#include "game/screens/StageCelebration.h"

namespace vexmoor {

using engine::GameObject;

namespace {

constexpr int kKeyPowerUp = 10;
constexpr int kShovelPowerUp = 3;
constexpr const char* kGateOpenFlag = "Open";
constexpr const char* kStageClearedText = "Stage Cleared";
constexpr const char* kStepTopic = "//tutorial/tutorial_step";
constexpr int kFirstNumberedStep = 2, kLastNumberedStep = 6;

// References the scene left unset are skipped, so callers need no check of their own.
void SetActive(const engine::Ref<GameObject>& object, bool active) {
    if (object) object->SetActive(active);
}

}  // namespace

void DummyLevel::Awake() {
    GameManager::Awake();
    reference = this;
    OpenGate(false);
    FillHooks();
}

void DummyLevel::OnDestroy() {
    GameManager::OnDestroy();
    // If another controller has taken over the reference, the hooks serve that one now and must
    // stay filled.
    if (reference != this) return;
    reference = nullptr;
    PlayeMovement::TutorialStep() = {};
    PlayeMovement::TutorialStep2() = {};
    WeaponController::TutorialStep() = {};
    WeaponController::TutorialFired() = {};
    Movement::TutorialKills() = {};
    Health::TutorialEnemyKilled() = {};
    EnemyAI::tutorial() = {};
    LoadNextLevel::TutorialPlayGame() = {};
}

// The other layers ask the tutorial through these; each reaches this controller while it lives.
void DummyLevel::FillHooks() {
    // The hooks capture no controller but look it up at each call, so without one they answer 0
    // instead of using a stale pointer.
    const auto step = [] { return reference ? reference->Step : 0; };
    PlayeMovement::TutorialStep() = step;
    WeaponController::TutorialStep() = step;
    PlayeMovement::TutorialStep2() = [] {
        // The tutorial tank's first-move notice, then the step machine moves on.
        brenlo::MessageBroker::Publish(std::string(kStepTopic) + "1");
        if (DummyLevel* d = reference.get()) d->Step2();
    };
    WeaponController::TutorialFired() = [] {
        if (DummyLevel* d = reference.get()) d->fire();
    };
    Movement::TutorialKills() = [] { return reference ? reference->killed : 0; };
    // An enemy's one tutorial shot: allowed while the tutorial says so; once fired, the controls show.
    EnemyAI::tutorial().can_enemy_fire = [] { return reference && reference->can_enemy_fire; };
    EnemyAI::tutorial().EnemyFired = [] {
        DummyLevel* d = reference.get();
        if (!d) return;
        d->can_enemy_fire = false;
        SetActive(d->JoyStick, true);
        SetActive(d->FireButton, true);
    };
    LoadNextLevel::TutorialPlayGame() = [] {
        if (DummyLevel* d = reference.get()) d->PlayGame();
    };
    Health::TutorialEnemyKilled() = [] {
        DummyLevel* d = reference.get();
        if (!d) return;
        // EnemyKilled has to run first because it raises the count that both the next line and
        // SpawnTutorialTank read. The first kill makes it 1 and sends the second tank, which
        // therefore carries no power-up; the second makes it 2 and sends none.
        d->EnemyKilled();
        if (d->killed == 1) d->SpawnTutorialTank();
    };
}

void DummyLevel::Start() {
    StateManager::level_type = LevelTypes::Tutorial;
    MasterTracker::LevelNumber = kTutorialLevelNumber;
    isGameOn = true;
    // A missing generator or a failed build is only logged; the reveal and BeginGame still run.
    if (MapGenerator* map = MapGenerator::instance.get(); !map || !map->MapGeneration(kTutorialLevelId))
        engine::Log::Error("[DummyLevel] the tutorial map \"{}\" could not be built", kTutorialLevelId);
    if (RevealAnimation) RevealAnimation->Play();
    BeginGame();
}

void DummyLevel::BeginGame() {
    SpawnPlayer();
    Step1();
    EnableSound();
    if (PlayerProfile::Music())
        EnableBGMusic();
    else
        DisableBGMusic();
}

void DummyLevel::GeneratePowerID() {
    // Without a director the drop is the shovel.
    const AIController* director = AIController::instance.get();
    PowerupID = director && director->AllEnemyTankDestoryed ? kKeyPowerUp : kShovelPowerUp;
}

// The enter clip scales the popup from 0 to 1 and the toast clip from 1 to 0, so playing the toast
// clip puts the message away.
void DummyLevel::PlayPopup(const char* clip) {
    if (!MessagePopup) return;
    if (auto* animation = MessagePopup->GetComponent<engine::Animation>()) animation->Play(clip);
}

void DummyLevel::SetMessage(const std::string& text) {
    if (MessageText) MessageText->text = text;
}

// Shows the text for the starting Step, 0, without advancing or publishing, unlike the later
// steps.
void DummyLevel::Step1() {
    PlayPopup(kEnterClip);
    SetMessage(Messages[static_cast<std::size_t>(Step)]);
}

// The old text is blanked first, so a Step past the last of the six messages leaves the popup
// empty instead of showing a stale line.
void DummyLevel::increaseStep() {
    SetMessage(kBlankText);
    ++Step;
    // Step 4 publishes "//tutorial/tutorial_step4", while a Step outside 2 to 6, such as 1,
    // publishes number 1.
    const int number = Step >= kFirstNumberedStep && Step <= kLastNumberedStep ? Step : 1;
    brenlo::MessageBroker::Publish(kStepTopic + std::to_string(number));
    PlayPopup(kEnterClip);
    if (Step >= 0 && Step < static_cast<int>(Messages.size()))
        SetMessage(Messages[static_cast<std::size_t>(Step)]);
}

// An index outside the children, or a container already destroyed, is ignored.
void DummyLevel::ActivateMilestone(int child) {
    if (!Milestones || child < 0 || child >= Milestones->transform().childCount()) return;
    Milestones->transform().GetChild(child)->gameObject().SetActive(true);
}

void DummyLevel::Step2() {
    PlayPopup(kToastClip);
    SetActive(JoyStick_Pointer, false);
    // Milestone_pos counts places from 1 and children count from 0, so the starting value 1 lights
    // child 0.
    ActivateMilestone(Milestone_pos - 1);
    SetMessage(kBlankText);
    increaseStep();
}

// Called when a place is reached. The 1-based number of that place is also the child index of the
// next one. With three places, p = 1 lights child 1 and p = 2 lights child 2; at p = 3 the count 3
// is below 4, so the container is destroyed and Step3 teaches firing. A missing container goes
// straight to Step3.
void DummyLevel::nextMilestone() {
    const int p = Milestone_pos;
    Milestone_pos = p + 1;
    if (!Milestones || Milestones->transform().childCount() < p + 1) {
        if (Milestones) engine::Destroy(*Milestones);
        Milestones = nullptr;
        Step3();
        return;
    }
    ActivateMilestone(p);
}

void DummyLevel::Step3() {
    SetActive(FireButton, true);
    SetActive(Fire_Pointer, true);
    SetMessage(kBlankText);
    increaseStep();
}

void DummyLevel::fire() {
    ++fired;
    // The first two shots only count; the third puts the message away and starts the enemy phase.
    if (fired != kShotsToAdvance) return;
    PlayPopup(kToastClip);
    StartCoroutine(Step4());
}

// The director's spawn order is filled before any tank is asked for. The warning stays for 5
// seconds, shrinks away, and the first tank comes half a second later.
engine::Routine DummyLevel::Step4() {
    fired = 0;
    SetActive(Fire_Pointer, false);
    if (AIController* director = AIController::instance.get()) director->SpawningTankOrderList();
    increaseStep();
    SetActive(right_panel, true);
    co_await engine::WaitForSeconds{kEnemyWarningSeconds};
    PlayPopup(kToastClip);
    co_await engine::WaitForSeconds{kBeforeFirstEnemySeconds};
    SpawnTutorialTank();
}

void DummyLevel::SpawnTutorialTank() {
    AIController* director = AIController::instance.get();
    Spawner* templates = Spawner::instance.get();
    if (!director || !templates) return;
    // The director keeps its latest tank in this field. Comparing it before and after the call
    // shows whether a new one was made, so a spawn that yields nothing cannot reconfigure the
    // earlier tank.
    const GameObject* before = director->tank.get();
    director->Spawn(templates->tanks);
    // Tanks sent before the first kill carry the power-up.
    if (GameObject* created = director->tank.get(); created && created != before)
        if (auto* ai = created->GetComponent<SmartAI>()) {
            ai->isPowerUpTank = killed == 0;
            if (ai->isPowerUpTank) {
                // Only the power-up carrier has its behaviour changed; the tank sent after the
                // first kill keeps the settings it was spawned with.
                ai->SmartTankEnabled = false;
                ai->FollowEagle = true;
            }
        }
    ActiveTanksInScene();
}

void DummyLevel::EnemyKilled() {
    ++killed;
    // Testing for exactly 1 starts the power-up hint on the first kill alone, while the gate test
    // below also holds for kills beyond the second.
    if (killed == 1) StartCoroutine(Step5());
    if (killed >= kKillsToOpenTheGate) {
        EnableToastPopup(true, kStageClearedText);
        StageCelebration::Cue(StageCelebration::kTutorialDone);
        OpenGate(true);
    }
}

engine::Routine DummyLevel::Step5() {
    increaseStep();
    co_await engine::WaitForSeconds{kPowerUpHintSeconds};
    PlayPopup(kToastClip);
}

// The flag only drives the gate's animation. The collider decides whether an entering tank is
// noticed, so both must change together.
void DummyLevel::OpenGate(bool open) {
    if (!Gate) return;
    if (auto* animator = Gate->GetComponentInChildren<engine::Animator>(true))
        animator->SetBool(kGateOpenFlag, open);
    if (auto* trigger = Gate->GetComponent<engine::Collider2D>()) trigger->SetEnabled(open);
}

void DummyLevel::PlayGame() {
    StateManager::level_type = LevelTypes::Campaign;
    brenlo::MessageBroker::Publish("//ingame/tutorial_finished");
    MasterTracker::LevelNumber = kFirstCampaignLevel;
    // RouteFirstTimePlayer tests this flag, so from here on the menu no longer sends the player to
    // the tutorial.
    PlayerProfile::FirstTimeUser(false);
    // A clock stopped during the tutorial would otherwise stay stopped in the campaign scene.
    engine::Time::timeScale = 1;
    MasterTracker::PlayerLives = kCampaignLives;
    // The campaign starts from nothing: the tutorial's power-up points stay behind.
    MasterTracker::PlayerScore = 0;
    engine::SceneManager::LoadScene(kBattleSceneIndex);
}

engine::Routine DummyLevel::FinishTutorial() {
    // Kept for the scene's animations; no rule of the tutorial starts it.
    co_await engine::WaitForSeconds{kFinishSeconds};
    if (LevelEnd* screen = LevelEnd::instance.get()) screen->ShowEndScreen(false, true);
}

void DummyLevel::DisableControls() {
    SetActive(JoyStick, false);
    SetActive(Joystick_Overlay, true);
    SetActive(FireButton, true);
    SetActive(Fire_Overlay, true);
}

// Each control and its cover get opposite states, so one of the two is showing at a time.
void DummyLevel::EnableDisableControls(bool disable_joystick, bool disable_fire) {
    SetActive(JoyStick, !disable_joystick);
    SetActive(Joystick_Overlay, disable_joystick);
    SetActive(FireButton, !disable_fire);
    SetActive(Fire_Overlay, disable_fire);
}

void DummyLevel::HidePopup() { HideMsgPopup(); }

void DummyLevel::HideMsgPopup() {
    // Drops a delayed hide still waiting. The toast clip starts at full size, so running it again
    // would flash the popup back.
    CancelInvoke(&DummyLevel::HideMsgPopup);
    PlayPopup(kToastClip);
}

}  // namespace vexmoor
