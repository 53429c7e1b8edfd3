/*
 * Declares the classic main menu and its settings screen, two components whose public references
 * are the scene objects they drive. Start in each hooks the button handlers up, so the handlers
 * need no outside caller. MainMenuScript also holds the state of the daily card and the countdown,
 * which showDetails and DailyTimer refresh independently of each other.
 */
#pragma once
#include <chrono>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace vexmoor {

// A forward declaration is enough here, as the level is held through a shared_ptr.
class TankLevel;

// The classic main menu: a separate settings screen, the scrolling level list and the map-of-the-day card.
class MainMenuScript : public engine::Component {
public:
    // Ends right after the colon and space because the store address is appended directly.
    static constexpr const char* kShareText = "Hey! Install Vexmoor using following link\n\nAndroid : ";
    static constexpr int kTutorialBuildIndex = 2;

    engine::Ref<engine::GameObject> m_LevelSelectingScreen;
    engine::Ref<engine::Text> lbl_XPValue, lbl_CoinValue;
    engine::Ref<engine::Button> m_SettingsButton, m_DailyLevelButton;
    engine::Ref<engine::Text> lbl_timer, lbl_objective, lbl_mission_name;
    engine::Ref<engine::GameObject> DailyLevelScreen;
    engine::Ref<engine::Button> m_PlayButton;
    engine::Ref<engine::GameObject> m_SettingScreen;
    engine::Ref<engine::Button> m_ShareButton;
    engine::Ref<engine::GameObject> BackgroundMusic;
    // Stays 0 until showDetails has filled the card.
    int daily_level = 0;
    std::shared_ptr<TankLevel> tankLevel;
    // Time left until local midnight, rewritten by DailyTimer on each pass.
    std::chrono::seconds span{0};
    // The object whose Image receives the picture of the day.
    engine::Ref<engine::GameObject> mission_visuals;

    void Start() override;

    void SettingsButtonTap();
    void PlayButtonTap();
    void ShareButtonTap();
    void showDetails();
    void EnableJoystickControl();
    void DisableJoystickControl();

private:
    engine::Routine DailyTimer();
    engine::Routine ShareAtEndOfFrame();
};

// The classic menu's settings screen.
class SettingsScript : public engine::Component {
public:
    static constexpr float kTintSeconds = 0.1f;
    static constexpr engine::Color kEnabled{1, 1, 1, 1};
    // Alpha drops along with the colour, so an unselected control looks both darker and partly
    // see-through.
    static constexpr engine::Color kDisabled{0.6f, 0.6f, 0.6f, 0.6f};

    engine::Ref<engine::Button> m_RateUsButton, m_ClosedButton, m_HelpButton;
    engine::Ref<engine::GameObject> m_HelpScreen;
    engine::Ref<engine::Button> m_SoundFxButton;
    engine::Ref<engine::Text> lbl_SoundFx;
    engine::Ref<engine::Button> m_MusicButton;
    engine::Ref<engine::Text> lbl_Music;
    engine::Ref<engine::Button> m_DPadButton, m_JoystickButton;
    engine::Ref<engine::GameObject> m_Joystick_iCon, m_dPad_iCon;
    engine::Ref<engine::Text> lbl_BuildInfo;
    engine::Ref<engine::GameObject> BackgroundMusic;
    // Tint colours per instance, starting from the constants; the handlers read these fields, not
    // the constants, so a change here takes effect at the next tap.
    engine::Color clrEnable = kEnabled;
    engine::Color clrDesable = kDisabled;

    void Start() override;

    void RateUsButtonTap();
    void HelpButtonTap();
    void HelpScreenTap();
    void SoundFxButtonTap();
    void MusicButtonTap();
    void JoystickButtonTap();
    void DPadButtonTap();
    void ClosedButtonTap();

private:
    // Called once for each of the two control buttons whenever the scheme is set.
    void Tint(const engine::Ref<engine::Button>& button, const engine::Ref<engine::GameObject>& icon,
              engine::Color colour);
};

}  // namespace vexmoor
