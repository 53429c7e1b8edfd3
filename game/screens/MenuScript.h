#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine {
class InputField;
class Text;
}  // namespace engine

namespace vexmoor {

class TankLevel;

// The main menu with sliding panels (settings, level selection, map of the day), the player card and the
// sound, music and vibration switches.
class MenuScript : public engine::Component {
public:
    static constexpr float kFadeSeconds = 0.2f;
    static constexpr float kSlideSeconds = 0.3f;
    static constexpr float kSettingsHiddenY = 1500;
    static constexpr float kLevelSelectionHiddenX = 2500;
    static constexpr float kCountdownSeconds = 1.0f;
    static constexpr const char* kLobbyScene = "GameLobby";
    static constexpr const char* kShareSubject = "Install and Play Vexmoor";
    static constexpr const char* kShareText = "Hey! Can you beat my score at Vexmoor?\n\nAndroid : ";

    // Where a first-time player goes: the tutorial fills it with its scene load. Until it exists the first
    // start is counted as past the tutorial and stays on the menu.
    [[nodiscard]] static std::function<void()>& SendToTutorial();

    engine::Ref<engine::GameObject> m_Avatar;
    engine::Ref<engine::Text> txt_PlayerName, txt_PlayerLevel;
    int PlayerLevel = 0;
    engine::Ref<engine::GameObject> VibrationOnButtonRef, VibrationOffButtonRef, MusicOnButtonRef,
        MusicOffButtonRef, SoundOnButtonRef, SoundOffButtonRef;
    engine::Ref<engine::GameObject> BackgroundMusic;
    engine::Ref<engine::GameObject> Timer_text, objective, reward, daily_level_name;
    std::chrono::seconds span{0};
    engine::Ref<engine::GameObject> MenuPanel, OverlayImageRef, MenuCanvas, ControllerTutorialPanel,
        mission_visuals;
    engine::Ref<engine::Text> XPText, CointText;
    int daily_level = 0;
    std::shared_ptr<TankLevel> tankLevel;
    std::string url;
    // The settings panel's name field.
    engine::Ref<engine::InputField> m_PlayerNameField;

    void Awake() override;
    void Start() override;

    void StartGame();
    void CoOpButtonOnTap();
    void LoadMapOfTheDay();
    void ShowMapofTheDayDetails();
    void EnableSound();
    void DisableSound();
    void EnableBGMusic();
    void DisableBGMusic();
    void EnableVibration();
    void DisableVibration();
    void RateUs();
    void ShareButtonTap();
    void Quit();
    void SettingsPanelOpeningTween(engine::GameObject& panel);
    void SettingsPanelClosingTween(engine::GameObject& panel);
    void LevelSelectionLeftTween(engine::GameObject& panel);
    void LevelSelectionRightTween(engine::GameObject& panel);
    // The controls-tutorial panel's start button.
    void StartTutorialOrCampaign();
    // The settings panel's name field and avatar button.
    void PlayerNameEdited(const std::string& typed);
    void NextAvatar();

    std::string RandomNickname() const;

private:
    engine::Routine DailyTimer();
    engine::Routine ShareAtEndOfFrame();
    void ShowPlayerCard();
    void Open(engine::GameObject& panel, bool vertical);
    void Close(engine::GameObject& panel, bool vertical);
    bool firstLaunch_ = false;
};

// Shared by both menus.
namespace menu {
void SetActive(const engine::Ref<engine::GameObject>& object, bool active);
void SetText(const engine::Ref<engine::GameObject>& object, const std::string& text);
void PlayMusic(const engine::Ref<engine::GameObject>& music, bool on);
void LeaveCoop();  // every visit of the menu leaves any room and ends live mode
std::string StoreUrl();

// Today's map of the day as its card shows it; the stage's picture goes on `picture`'s image.
struct DailyCard {
    int day = 0;
    std::shared_ptr<TankLevel> level;  // its preview roster, or null when the stage cannot be read
    int enemies = 0;
    std::string name;
};
DailyCard PreviewToday(const engine::Ref<engine::GameObject>& picture);
}  // namespace menu

}  // namespace vexmoor
