/*
 * Runs the classic main menu and its settings screen. MainMenuScript::Start wires the buttons,
 * then either hands a first-time player to the tutorial or finishes the menu: identity, leaving
 * co-op, the control scheme and the countdown to the next map of the day. SettingsScript changes
 * the stored sound, music and control choices and shows them in its labels and tints. The two
 * classes share no fields; they meet through PlayerProfile, MasterTracker and the menu helpers
 * that MenuScript also uses.
 */
#include "game/screens/MainMenuScript.h"

#include "engine/anim/Tweens.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/device/Device.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/campaign/DailyMap.h"
#include "game/device/LocalNotificationManager.h"
#include "game/match/GameConfig.h"
#include "game/match/MasterTracker.h"
#include "game/match/StateManager.h"
#include "game/progress/PlayerProfile.h"
#include "game/screens/MenuScript.h"
#include "game/screens/PlayerCard.h"

namespace vexmoor {

namespace {

// A button left unassigned is skipped, so a scene may omit any of them.
void OnClick(const engine::Ref<engine::Button>& button, std::function<void()> handler) {
    if (button) button->onClick.AddListener(std::move(handler));
}
}  // namespace

void MainMenuScript::Start() {
    OnClick(m_SettingsButton, [this] { SettingsButtonTap(); });
    OnClick(m_PlayButton, [this] { PlayButtonTap(); });
    OnClick(m_ShareButton, [this] { ShareButtonTap(); });
    OnClick(m_DailyLevelButton, [this] { showDetails(); });
    if (lbl_XPValue) lbl_XPValue->text = std::to_string(PlayerProfile::PlayerXP());
    if (lbl_CoinValue) lbl_CoinValue->text = std::to_string(PlayerProfile::PlayerCoins());
    menu::PlayMusic(BackgroundMusic, PlayerProfile::Music());
    if (PlayerProfile::FirstTimeUser()) {
        if (const auto& sendToTutorial = MenuScript::SendToTutorial()) {
            // Set before the hand-over because later code, such as the exit gate, chooses what to
            // do by this type.
            StateManager::level_type = LevelTypes::Tutorial;
            sendToTutorial();
            // Leaves before the identity, co-op and timer steps; FirstTimeUser is not cleared on
            // this path.
            return;
        }
        engine::Log::Info("[MainMenuScript] no tutorial scene; a first start stays on the menu");
        // With no tutorial to go to, the menu settles both flags itself. The next start then takes
        // the other branch, which is where reminders are set up; this first one schedules none.
        PlayerProfile::NonFirsttimeUser(true);
        PlayerProfile::FirstTimeUser(false);
    } else {
        LocalNotificationManager::SetupLocalNotifications();
    }
    PlayerCard::EnsureIdentity();
    menu::LeaveCoop();
    if (MasterTracker* tracker = MasterTracker::instance.get()) tracker->LoadedFromLevelSelection = false;
    PlayerProfile::JoystickEnabled() ? EnableJoystickControl() : DisableJoystickControl();
    StartCoroutine(DailyTimer());
}

void MainMenuScript::SettingsButtonTap() { menu::SetActive(m_SettingScreen, true); }

void MainMenuScript::PlayButtonTap() {
    // A preview of the map of the day must not leave "daily" for the list's stages.
    StateManager::level_type = LevelTypes::Campaign;
    menu::SetActive(m_LevelSelectingScreen, true);
}

void MainMenuScript::ShareButtonTap() { StartCoroutine(ShareAtEndOfFrame()); }

engine::Routine MainMenuScript::ShareAtEndOfFrame() {
    // Lets a frame pass between the tap and the opening of the share sheet.
    co_await engine::NextFrame{};
    engine::Device::shareSheet().Share(std::string(kShareText) + menu::StoreUrl(), MenuScript::kShareSubject);
}

void MainMenuScript::showDetails() {
    menu::SetActive(DailyLevelScreen, true);
    menu::DailyCard card = menu::PreviewToday(mission_visuals);
    daily_level = card.day;
    // Moves just the level out of the card; the enemy count and name read below are separate
    // members and stay valid.
    tankLevel = std::move(card.level);
    if (lbl_objective) lbl_objective->text = "Objetive: Destroy " + std::to_string(card.enemies) + " tanks";
    if (lbl_mission_name) lbl_mission_name->text = "Code name: " + card.name;
}

void MainMenuScript::EnableJoystickControl() { MasterTracker::SetJoystick(true); }
void MainMenuScript::DisableJoystickControl() { MasterTracker::SetJoystick(false); }

// Loops for as long as the coroutine lives. The remaining time is worked out from the clock on
// every pass instead of being counted down, so a late wake-up does not add up to an error, and
// span and the label come from the same reading.
engine::Routine MainMenuScript::DailyTimer() {
    while (true) {
        const engine::LocalDateTime now = engine::Clock::LocalDate();
        span = std::chrono::seconds(DailyMap::SecondsToMidnight(now));
        if (lbl_timer) lbl_timer->text = DailyMap::CountdownText(now);
        co_await engine::WaitForSeconds{MenuScript::kCountdownSeconds};
    }
}

void SettingsScript::Start() {
    OnClick(m_RateUsButton, [this] { RateUsButtonTap(); });
    OnClick(m_HelpButton, [this] { HelpButtonTap(); });
    // The help screen is itself a button: a tap on it closes it.
    if (m_HelpScreen)
        if (auto* tap = m_HelpScreen->GetComponent<engine::Button>())
            tap->onClick.AddListener([this] { HelpScreenTap(); });
    OnClick(m_SoundFxButton, [this] { SoundFxButtonTap(); });
    OnClick(m_MusicButton, [this] { MusicButtonTap(); });
    OnClick(m_DPadButton, [this] { DPadButtonTap(); });
    OnClick(m_JoystickButton, [this] { JoystickButtonTap(); });
    OnClick(m_ClosedButton, [this] { ClosedButtonTap(); });
    if (lbl_BuildInfo)
        lbl_BuildInfo->text =
            std::string("V-") + GameConfig::BundleVersion + ":" + GameConfig::BundleVersionCode;
    // The labels are set from the profile here because the sound and music handlers flip the
    // stored value; calling them would change the player's choice each time the screen starts.
    if (lbl_SoundFx) lbl_SoundFx->text = PlayerProfile::SoundFX() ? "ON" : "OFF";
    if (lbl_Music) lbl_Music->text = PlayerProfile::Music() ? "ON" : "OFF";
    // The two control handlers set a fixed choice instead of flipping one, so they can be reused
    // to apply the stored choice and tint both buttons.
    PlayerProfile::JoystickEnabled() ? JoystickButtonTap() : DPadButtonTap();
}

void SettingsScript::RateUsButtonTap() {
    if (!engine::Device::storeLink().Open(GameConfig::StorePackage))
        engine::Log::Warning("[SettingsScript] the store page could not be opened");
}

void SettingsScript::HelpButtonTap() { menu::SetActive(m_HelpScreen, true); }
void SettingsScript::HelpScreenTap() { menu::SetActive(m_HelpScreen, false); }

void SettingsScript::SoundFxButtonTap() {
    const bool on = !PlayerProfile::SoundFX();
    MasterTracker::SetSound(on);
    if (lbl_SoundFx) lbl_SoundFx->text = on ? "ON" : "OFF";
}

void SettingsScript::MusicButtonTap() {
    // Reads the stored value and inverts it: stored on gives false, the label reads OFF and the
    // music is paused.
    const bool on = !PlayerProfile::Music();
    PlayerProfile::Music(on);
    if (lbl_Music) lbl_Music->text = on ? "ON" : "OFF";
    menu::PlayMusic(BackgroundMusic, on);
}

// Fades the button's own image and the graphics found under its icon to one colour. Button and
// icon are checked apart, so a missing button does not stop the icon from being tinted.
void SettingsScript::Tint(const engine::Ref<engine::Button>& button,
                          const engine::Ref<engine::GameObject>& icon, engine::Color colour) {
    if (button)
        if (auto* image = button->GetComponent<engine::Image>())
            engine::tween::ColorTo(*image, colour, kTintSeconds);
    if (!icon) return;
    for (auto* graphic : icon->GetComponentsInChildren<engine::Graphic>(true))
        engine::tween::ColorTo(*graphic, colour, kTintSeconds);
}

// Selecting one scheme always tints both buttons, which keeps exactly one of the pair in the
// enabled colour.
void SettingsScript::JoystickButtonTap() {
    MasterTracker::SetJoystick(true);
    Tint(m_JoystickButton, m_Joystick_iCon, clrEnable);
    Tint(m_DPadButton, m_dPad_iCon, clrDesable);
}

void SettingsScript::DPadButtonTap() {
    MasterTracker::SetJoystick(false);
    Tint(m_DPadButton, m_dPad_iCon, clrEnable);
    Tint(m_JoystickButton, m_Joystick_iCon, clrDesable);
}

void SettingsScript::ClosedButtonTap() { gameObject().SetActive(false); }

}  // namespace vexmoor
