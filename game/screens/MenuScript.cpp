/*
 * Runs the newer main menu and holds the menu helpers that the classic one shares. Awake sorts out
 * first-time and returning players, then applies the stored sound, music and vibration choices;
 * Start fills the player card and leaves any co-op session. The button handlers lead on to the
 * campaign, the tutorial, the lobby or the map of the day, with StateManager::level_type telling
 * later code which kind of stage is meant. Panels slide in and out through Open and Close, which
 * also fade the shared overlay behind them.
 */
#include "game/screens/MenuScript.h"

#include "engine/anim/Tweens.h"
#include "engine/assets/Resources.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/device/Device.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuilder.h"
#include "game/battlefield/TankLevel.h"
#include "game/brenlo/MessageBroker.h"
#include "game/campaign/DailyMap.h"
#include "game/coop/RoomService.h"
#include "game/device/LocalNotificationManager.h"
#include "game/match/GameConfig.h"
#include "game/match/MasterTracker.h"
#include "game/match/StateManager.h"
#include "game/progress/LocalStorage.h"
#include "game/progress/PlayerProfile.h"
#include "game/screens/LoadingScreen.h"
#include "game/screens/PlayerCard.h"
#include "game/screens/StageStart.h"
#include "net/RoomClient.h"

namespace vexmoor {

namespace menu {

void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (object) object->SetActive(active);
}

void SetText(const engine::Ref<engine::GameObject>& object, const std::string& text) {
    if (!object) return;
    if (auto* t = object->GetComponent<engine::Text>()) t->text = text;
}

// Switches the object together with the sound. The object is made active before its source is told
// to play; an object without a source is still switched.
void PlayMusic(const engine::Ref<engine::GameObject>& music, bool on) {
    if (!music) return;
    music->SetActive(on);
    auto* source = music->GetComponent<engine::AudioSource>();
    if (!source) return;
    if (on) {
        source->UnPause();
        source->Play();
    } else {
        source->Pause();
    }
}

// Leaves the room first and then drops the connection, since leaving needs the client still
// connected. The state is read again after LeaveRoom. Live mode is cleared even when there is no
// service or client.
void LeaveCoop() {
    if (RoomService* service = RoomService::instance.get())
        if (net::RoomClient* client = service->client()) {
            if (client->InRoom()) client->LeaveRoom();
            if (client->state() != net::ClientState::Disconnected) client->Disconnect();
        }
    PlayerProfile::isLiveMode = false;
}

std::string StoreUrl() { return engine::StoreLink::WebUrl(GameConfig::StorePackage); }

// Reads the day once and uses it for both level and picture, so they agree even if midnight passes
// during the call. Without a level, the enemy count and name keep the card's defaults, and the
// picture is still set.
DailyCard PreviewToday(const engine::Ref<engine::GameObject>& picture) {
    DailyCard card;
    card.day = DailyMap::Today();
    card.level = DailyMap::Preview(card.day);
    if (picture)
        if (auto* image = picture->GetComponent<engine::Image>())
            image->SetSprite(engine::Resources::LoadSprite(DailyMap::PictureResource(card.day)));
    if (card.level) {
        card.enemies = DailyMap::EnemyCount(*card.level);
        card.name = card.level->Name().value_or("");
    }
    return card;
}

}  // namespace menu

using menu::SetActive;
using menu::SetText;

namespace {
// Shows one of two buttons and hides the other, so the visible one tells the state.
void Pair(const engine::Ref<engine::GameObject>& on, const engine::Ref<engine::GameObject>& off, bool state) {
    SetActive(on, state);
    SetActive(off, !state);
}
}  // namespace

// Sorts the start into three cases. A first-time user goes to the tutorial, or stays if there is
// none. A user with neither flag set has the local storage cleared and is marked as returning.
// Anyone else goes straight on to the settings below.
void MenuScript::Awake() {
    if (PlayerProfile::FirstTimeUser()) {
        brenlo::MessageBroker::Publish("//ingame/first_time");
        // Remembered apart from the profile because FirstTimeUser may be cleared a few lines down,
        // before the reminder check at the end asks about it.
        firstLaunch_ = true;
        if (const auto& sendToTutorial = SendToTutorial()) {
            StateManager::level_type = LevelTypes::Tutorial;
            // FirstTimeUser stays true here, so a return to this menu before something clears it
            // leads to the tutorial again.
            PlayerProfile::NonFirsttimeUser(true);
            sendToTutorial();
            return;
        }
        // No tutorial to send the player to: the first start is the menu itself.
        engine::Log::Info("[MenuScript] no tutorial scene; a first start stays on the menu");
        PlayerProfile::NonFirsttimeUser(true);
        PlayerProfile::FirstTimeUser(false);
    } else if (!PlayerProfile::NonFirsttimeUser()) {
        LocalStorage::Instance().DeleteAll();
        // Written after DeleteAll so that the wipe cannot take the new flags with it. The settings
        // and totals below are also read after it.
        PlayerProfile::NonFirsttimeUser(true);
        PlayerProfile::FirstTimeUser(false);
    }
    StartCoroutine(DailyTimer());
    if (MasterTracker* tracker = MasterTracker::instance.get()) tracker->LoadedFromLevelSelection = false;
    // Each call writes back the value just read. The point is the rest of its work: passing the
    // choice on and showing the matching button.
    PlayerProfile::SoundFX() ? EnableSound() : DisableSound();
    PlayerProfile::Music() ? EnableBGMusic() : DisableBGMusic();
    PlayerProfile::Vibration() ? EnableVibration() : DisableVibration();
    if (XPText) XPText->text = std::to_string(PlayerProfile::PlayerXP());
    if (CointText) CointText->text = std::to_string(PlayerProfile::PlayerCoins());
    // The very first launch schedules nothing: reminders are for players who come back.
    if (!firstLaunch_) LocalNotificationManager::SetupLocalNotifications();
}

void MenuScript::Start() {
    // Comes first because the card and the name field below show the stored name.
    PlayerCard::EnsureIdentity();
    ShowPlayerCard();
    menu::LeaveCoop();
    PlayerLevel = PlayerCard::PlayerLevelFromXP(PlayerProfile::PlayerXP());
    if (txt_PlayerLevel) txt_PlayerLevel->text = "LVL " + std::to_string(PlayerLevel);
    if (m_PlayerNameField) {
        m_PlayerNameField->characterLimit = static_cast<int>(PlayerCard::kMaxNameLength);
        // Set without notifying, so filling the field does not count as an edit by the player.
        m_PlayerNameField->SetTextWithoutNotify(PlayerProfile::PlayerName().value_or(""));
        m_PlayerNameField->onEndEdit.AddListener(
            [this](const std::string& typed) { PlayerNameEdited(typed); });
    }
}

void MenuScript::ShowPlayerCard() {
    // Shown as plain text, never as a format: a name is whatever the player typed.
    if (txt_PlayerName) txt_PlayerName->text = PlayerProfile::PlayerName().value_or("");
    // Without a stored avatar, the picture numbered 1 is shown; it is not saved as the player's
    // choice.
    if (m_Avatar)
        if (auto* image = m_Avatar->GetComponent<engine::Image>())
            image->SetSprite(engine::Resources::LoadSprite(
                PlayerCard::kAvatarFolder +
                PlayerProfile::PlayerAvatar().value_or(PlayerCard::kAvatarPrefix + std::string("1"))));
}

std::string MenuScript::RandomNickname() const { return PlayerCard::RandomNickname(); }

// Stores what SafePlayerName returns, not the raw text. The field is then reset from the profile,
// so a refused entry falls back to the earlier name and an accepted one shows as it was stored.
void MenuScript::PlayerNameEdited(const std::string& typed) {
    if (auto name = PlayerCard::SafePlayerName(typed)) PlayerProfile::PlayerName(*name);
    if (m_PlayerNameField) m_PlayerNameField->SetTextWithoutNotify(PlayerProfile::PlayerName().value_or(""));
    ShowPlayerCard();
}

// Finds the current avatar's number and steps to the following one, wrapping at the end. If there
// were 8 avatars, 3 would give 3 % 8 + 1 = 4 and 8 would give 8 % 8 + 1 = 1. A missing or unknown
// avatar matches nothing and leads to 1.
void MenuScript::NextAvatar() {
    const std::string current = PlayerProfile::PlayerAvatar().value_or("");
    int next = 1;
    for (int i = 1; i <= PlayerCard::kAvatarCount; ++i)
        if (current == PlayerCard::kAvatarPrefix + std::to_string(i)) next = i % PlayerCard::kAvatarCount + 1;
    PlayerProfile::PlayerAvatar(PlayerCard::kAvatarPrefix + std::to_string(next));
    ShowPlayerCard();
}

// A first-time user gets the controller panel instead of a stage, and the flag stays set.
// StartTutorialOrCampaign is the way past it.
void MenuScript::StartGame() {
    brenlo::MessageBroker::Publish("//home/play_tap");
    if (PlayerProfile::FirstTimeUser()) {
        brenlo::MessageBroker::Publish("//home/tutorial_play");
        SetActive(ControllerTutorialPanel, true);
        return;
    }
    StageStart::ResumeCampaign();
}

void MenuScript::StartTutorialOrCampaign() {
    if (const auto& sendToTutorial = SendToTutorial()) {
        StateManager::level_type = LevelTypes::Tutorial;
        sendToTutorial();
        return;
    }
    // Cleared so that the next StartGame resumes the campaign instead of showing the controller
    // panel again.
    PlayerProfile::FirstTimeUser(false);
    StageStart::ResumeCampaign();
}

void MenuScript::CoOpButtonOnTap() {
    // The lobby counts its enemies from the campaign rosters, whatever a preview left behind.
    StateManager::level_type = LevelTypes::Campaign;
    engine::SceneManager::LoadScene(kLobbyScene);  // a build without the lobby logs it and stays here
}

void MenuScript::ShowMapofTheDayDetails() {
    menu::DailyCard card = menu::PreviewToday(mission_visuals);
    daily_level = card.day;
    // The level is moved out of the card last of its uses; the texts below need just the count and
    // the name.
    tankLevel = std::move(card.level);
    SetText(objective, "Objective : Destroy " + std::to_string(card.enemies) + " tanks");
    SetText(daily_level_name, "Code name : " + card.name);
}

void MenuScript::LoadMapOfTheDay() {
    // Shown before the load is requested, so the panel is already up when the scene starts to
    // change.
    LoadingScreen::Show();
    DailyMap::LoadMapOfTheDay();
}

void MenuScript::EnableSound() {
    MasterTracker::SetSound(true);
    Pair(SoundOnButtonRef, SoundOffButtonRef, true);
}
void MenuScript::DisableSound() {
    MasterTracker::SetSound(false);
    Pair(SoundOnButtonRef, SoundOffButtonRef, false);
}
// Stores the choice, swaps the buttons and starts the music object; the sound pair above has no
// object of its own to switch.
void MenuScript::EnableBGMusic() {
    MasterTracker::SetMusic(true);
    Pair(MusicOnButtonRef, MusicOffButtonRef, true);
    menu::PlayMusic(BackgroundMusic, true);
}
void MenuScript::DisableBGMusic() {
    MasterTracker::SetMusic(false);
    Pair(MusicOnButtonRef, MusicOffButtonRef, false);
    menu::PlayMusic(BackgroundMusic, false);
}
void MenuScript::EnableVibration() {
    PlayerProfile::Vibration(true);
    Pair(VibrationOnButtonRef, VibrationOffButtonRef, true);
}
void MenuScript::DisableVibration() {
    PlayerProfile::Vibration(false);
    Pair(VibrationOnButtonRef, VibrationOffButtonRef, false);
}

void MenuScript::RateUs() {
    if (!engine::Device::storeLink().Open(GameConfig::StorePackage))
        engine::Log::Warning("[MenuScript] the store page could not be opened");
}

void MenuScript::ShareButtonTap() { StartCoroutine(ShareAtEndOfFrame()); }

engine::Routine MenuScript::ShareAtEndOfFrame() {
    co_await engine::NextFrame{};
    engine::Device::shareSheet().Share(std::string(kShareText) + menu::StoreUrl(), kShareSubject);
}

void MenuScript::Quit() { engine::Application::Quit(); }

// Takes one clock reading per pass for both span and the text. It waits in real time, so the
// countdown does not depend on the game's time scale.
engine::Routine MenuScript::DailyTimer() {
    while (true) {
        const engine::LocalDateTime now = engine::Clock::LocalDate();
        span = std::chrono::seconds(DailyMap::SecondsToMidnight(now));
        SetText(Timer_text, DailyMap::CountdownText(now));
        co_await engine::WaitForSecondsRealtime{kCountdownSeconds};
    }
}

// Switches the panel on where it stands, fades the overlay in and then slides the panel to 0 on
// one axis. A vertical panel at (30, -900) ends at (30, 0), a horizontal one at (-900, 30) ends at
// (0, 30). Without an overlay, or an image on it, the slide starts at once.
void MenuScript::Open(engine::GameObject& panel, bool vertical) {
    engine::GameObject* overlay = OverlayImageRef.get();
    // The slide may start after the fade, when the panel could already be destroyed, so it is
    // reached through a reference that is tested first.
    engine::Ref<engine::GameObject> target(&panel);
    panel.SetActive(true);
    auto slide = [target, vertical] {
        engine::GameObject* p = target.get();
        if (!p) return;
        auto& rect = engine::ui::RectOf(*p);
        // Read when the slide begins, not when Open is called, so the axis that does not move
        // keeps its current value.
        const engine::Vector2 at = rect.anchoredPosition;
        engine::tween::AnchoredPositionTo(
            rect, vertical ? engine::Vector2{at.x, 0} : engine::Vector2{0, at.y}, kSlideSeconds)
            .SetEase(engine::Ease::Linear);
    };
    if (!overlay) return slide();
    overlay->SetActive(true);
    auto* image = overlay->GetComponent<engine::Image>();
    if (!image) return slide();
    image->color.a = 0;  // the overlay keeps its tint and fades in from clear
    engine::tween::FadeTo(*image, 1, kFadeSeconds).SetEase(engine::Ease::Linear).OnComplete(slide);
}

// Undoes Open in reverse order: the panel slides to its hidden coordinate, is switched off, and
// then the overlay fades out. The hidden position is where the next Open starts its slide from.
void MenuScript::Close(engine::GameObject& panel, bool vertical) {
    auto& rect = engine::ui::RectOf(panel);
    const engine::Vector2 at = rect.anchoredPosition;
    engine::Ref<engine::GameObject> target(&panel);
    engine::Ref<engine::GameObject> overlay = OverlayImageRef;
    engine::tween::AnchoredPositionTo(
        rect,
        vertical ? engine::Vector2{at.x, kSettingsHiddenY} : engine::Vector2{kLevelSelectionHiddenX, at.y},
        kSlideSeconds)
        .SetEase(engine::Ease::Linear)
        .OnComplete([target, overlay] {
            // Switched off after the slide, or the panel would vanish before it had moved.
            if (engine::GameObject* p = target.get()) p->SetActive(false);
            engine::GameObject* o = overlay.get();
            if (!o) return;
            auto* image = o->GetComponent<engine::Image>();
            // With no image there is nothing to fade, so the overlay goes off directly.
            if (!image) return o->SetActive(false);
            engine::tween::FadeTo(*image, 0, kFadeSeconds)
                .SetEase(engine::Ease::Linear)
                .OnComplete([overlay] {
                    // The overlay stays active until its fade ends; switching it off earlier would
                    // cut the fade short.
                    if (engine::GameObject* g = overlay.get()) g->SetActive(false);
                });
        });
}

// The flag picks the axis: settings panels move vertically, the level selection horizontally. A
// panel must be closed with the same axis it was opened on, or it is left displaced on the other
// one.
void MenuScript::SettingsPanelOpeningTween(engine::GameObject& panel) { Open(panel, true); }
void MenuScript::SettingsPanelClosingTween(engine::GameObject& panel) { Close(panel, true); }
void MenuScript::LevelSelectionLeftTween(engine::GameObject& panel) { Open(panel, false); }
void MenuScript::LevelSelectionRightTween(engine::GameObject& panel) { Close(panel, false); }

}  // namespace vexmoor
