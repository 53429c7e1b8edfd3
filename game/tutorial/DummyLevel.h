#pragma once
#include <array>
#include <string>

#include "engine/core/Routine.h"
#include "game/match/GameManager.h"

namespace engine {
class Animation;
class Text;
}  // namespace engine

namespace vexmoor {

// The guided first stage's match controller: in place of the battle scene's stage start it walks the
// player through moving, reaching marked places, firing, fighting two enemy tanks and collecting a
// power-up, with a message popup for each step, and leaves through the opened gate into the campaign.
class DummyLevel : public GameManager {
public:
    static constexpr const char* kTutorialLevelId = "0";
    static constexpr int kTutorialLevelNumber = 0;
    static constexpr int kShotsToAdvance = 3;
    static constexpr int kKillsToOpenTheGate = 2;
    static constexpr float kEnemyWarningSeconds = 5;
    static constexpr float kBeforeFirstEnemySeconds = 0.5f;
    static constexpr float kPowerUpHintSeconds = 5;
    static constexpr int kFirstCampaignLevel = 1;
    static constexpr int kCampaignLives = 3;
    static constexpr int kBattleSceneIndex = 1;
    static constexpr const char* kEnterClip = "MessageEnter";
    static constexpr const char* kToastClip = "MessageToast";
    static constexpr const char* kBlankText = " ";
    static constexpr float kFinishSeconds = 2;

    static inline engine::Ref<DummyLevel> reference;

    engine::Ref<engine::GameObject> FireButton, JoyStick, MessagePopup, JoyStick_Pointer, Fire_Pointer,
        Fire_Overlay, Joystick_Overlay, Milestones;
    std::int32_t Milestone_pos = 1;
    std::int32_t fired = 0;
    std::int32_t killed = 0;
    engine::Ref<engine::GameObject> right_panel;
    std::array<std::string, 6> Messages{"MOVE YOUR TANK WITH JOYSTICK",
                                        "REACH THE MARKED LOCATION",
                                        "PRESS SHOOT TO FIRE",
                                        "INCOMING! DEFEND YOUR BASE",
                                        "COLLECT POWER UPS TO USE THEM!",
                                        "COLLECT THE KEY TO OPEN THE GATE!"};
    std::int32_t Step = 0;
    bool can_enemy_fire = true;
    engine::Ref<engine::Text> MessageText;  // the popup's text
    engine::Ref<engine::Animation> RevealAnimation;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void BeginGame() override;
    // The power-up kind of the tutorial's drop: the key once the stage is cleared, else the shovel.
    void GeneratePowerID() override;

    void Step1();
    void Step2();
    void Step3();
    engine::Routine Step4();
    engine::Routine Step5();
    void increaseStep();
    void nextMilestone();
    void fire();
    void EnemyKilled();
    void PlayGame();
    engine::Routine FinishTutorial();

    void DisableControls();
    void EnableDisableControls(bool disable_joystick, bool disable_fire);
    void HidePopup();
    void HideMsgPopup();

private:
    void PlayPopup(const char* clip);
    void SetMessage(const std::string& text);
    void ActivateMilestone(int child);
    void SpawnTutorialTank();
    void OpenGate(bool open);
    void FillHooks();
};

}  // namespace vexmoor
