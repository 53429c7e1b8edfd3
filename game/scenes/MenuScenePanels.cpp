/*
 * Builds the menu whose settings, level grid and daily card start out of view and are moved in and
 * out by MenuScript's tweens. Click handlers are attached here: each holds a checked reference to
 * MenuScript or to the level grid script, plus the panel it acts on, and calls one of their
 * methods. The panels are created before the buttons that open them, because those handlers
 * capture the panel references. That puts the panels underneath, so the end of the build moves
 * them back above the buttons, and the loading screen is added after that.
 */
#include "engine/assets/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/match/GameConfig.h"
#include "game/scenes/MenuSceneParts.h"
#include "game/screens/BackKey.h"
#include "game/screens/DailyLevel.h"
#include "game/screens/LevelSelectionMenuScript.h"
#include "game/screens/MenuScript.h"

namespace vexmoor::menuscene {

namespace {

using engine::GameObject;
using engine::Ref;
using engine::ui::Placement;

// Five columns of tiles with the page arrows clear of them inside the 1700-unit panel, at any screen shape.
constexpr engine::Vector2 kLevelButtonSize{240, 200};
// The steps run from centre to centre, which leaves 40 units between 240-wide columns and 50
// between 200-high rows.
constexpr float kLevelColumnStep = 280, kLevelRowStep = 250;
constexpr engine::Vector2 kPageArrowSize{100, 160};
// The outer column is centred at 560 and ends at 680, while an arrow 100 wide at 770 begins at 720
// and ends at 820, inside the panel's half width of 850. Changing the columns, the step or the
// button width means checking these sums again.
constexpr float kPageArrowX = 770;
constexpr int kLevelColumns = 5;
constexpr int kPageDots = 5;
constexpr float kBadgeSize = 48;

// One button of the level grid, children by index: lock mark, badge row, locked overlay, number.
engine::Button& LevelButton(engine::Transform& parent, int slot) {
    // The column is the slot's remainder by five, shifted so that the middle column is at zero:
    // slot 0 gives -560, slot 4 gives 560 and slot 7, with remainder 2, gives 0.
    const float x = (static_cast<float>(slot % kLevelColumns) - 2) * kLevelColumnStep;
    // There are only two rows: slots 0 to 4 go up and all later ones down, so slot 10 would land
    // on top of slot 5. With the 40 added below, the row centres are at 165 and -85.
    const float y = slot < kLevelColumns ? kLevelRowStep / 2 : -kLevelRowStep / 2;
    auto& face = engine::ui::CreateImage(parent, "LevelButton_" + std::to_string(slot),
                                         Placement::At({x, y + 40}, kLevelButtonSize));
    // The button goes straight onto the face image rather than through CreateButton, so the
    // object's children are just the four made below.
    auto& button = face.gameObject().AddComponent<engine::Button>();
    GameObject& go = button.gameObject();
    // The order in which these four are created fixes their indexes: lock 0, badge row 1, overlay
    // 2, number 3. A child added before or between them shifts the later ones.
    auto& lock = engine::ui::CreateImage(go.transform(), "Lock", Placement::At({0, 10}, {80, 80}));
    lock.SetSprite(engine::Resources::LoadSprite("sprites/ui/lock"));
    auto& badges =
        engine::ui::CreateObject(go.transform(), "Badges", Placement::At({0, -70}, {180, kBadgeSize}));
    // Badges sit at -56, 0 and 56. At 48 wide they leave gaps of 8, and the row takes 160 of its
    // 180 units.
    for (int s = 0; s < 3; ++s)
        engine::ui::CreateImage(
            badges.transform(), "Badge_" + std::to_string(s),
            Placement::At({(static_cast<float>(s) - 1) * 56, 0}, {kBadgeSize, kBadgeSize}));
    // Coming after the lock and the badges, it shades both, while the number created next stays
    // bright above it.
    engine::ui::CreateImage(go.transform(), "LockedOverlay", Placement::Stretch(), kLockedOverlayColour);
    auto& number = Label(go.transform(), "Number", "", Anchored({0, 1}, {36, -30}, {70, 50}), 40);
    auto& properties = go.AddComponent<ButtonProperties>();
    properties.LevelNumberText = &number;
    // The handler refers to this button's own ButtonProperties, so one listener body serves every
    // slot and the level opened depends on what that component holds at the time of the click.
    button.onClick.AddListener([ref = Ref<ButtonProperties>(&properties)] {
        if (ButtonProperties* p = ref.get()) p->OpenSelectedLevel();
    });
    return button;
}

}  // namespace

void BuildPanelsMenu(engine::Scene& scene) {
    GameObject* music = nullptr;
    GameObject& canvas = CommonObjects(scene, music);
    engine::Transform& root = canvas.transform();
    auto& menuObject = scene.CreateGameObject("MenuScript");
    auto& menu = menuObject.AddComponent<MenuScript>();
    // Copied into the handlers below. Each checks it at the click, so a button pressed after the
    // script is gone does nothing.
    const Ref<MenuScript> m(&menu);
    menu.BackgroundMusic = music;
    menu.MenuCanvas = &canvas;

    // The player card, top left; coins and experience, top right.
    auto& card = engine::ui::CreateObject(root, "PlayerCard", Anchored({0, 1}, {330, -110}, {600, 180}));
    menu.m_Avatar =
        &engine::ui::CreateImage(card.transform(), "m_Avatar", Placement::At({-200, 0}, {150, 150}))
             .gameObject();
    auto& name = Label(card.transform(), "txt_PlayerName", "", Placement::At({90, 30}, {420, 60}), 44);
    // Left alignment and no wrapping keep a long player name on one line that starts beside the
    // avatar.
    name.alignment = engine::TextAnchor::MiddleLeft;
    name.wrap = false;
    menu.txt_PlayerName = &name;
    auto& level =
        Label(card.transform(), "txt_PlayerLevel", "LVL 0", Placement::At({90, -35}, {420, 50}), 36);
    level.alignment = engine::TextAnchor::MiddleLeft;
    menu.txt_PlayerLevel = &level;
    auto& coin = engine::ui::CreateImage(root, "CoinIcon", Anchored({1, 1}, {-380, -70}, {56, 56}));
    coin.SetSprite(engine::Resources::LoadSprite("sprites/ui/coin"));
    menu.CointText = &Label(root, "CointText", "0", Anchored({1, 1}, {-220, -70}, {240, 60}));
    Label(root, "XPLabel", "XP", Anchored({1, 1}, {-380, -140}, {80, 56}), 36);
    menu.XPText = &Label(root, "XPText", "0", Anchored({1, 1}, {-220, -140}, {240, 60}));

    // The main buttons.
    MenuButton(root, "PlayButton", "PLAY", Placement::At({0, -160}, {480, 140}), [m] {
        if (MenuScript* s = m.get()) s->StartGame();
    });
    // Its place among the siblings is provisional: here it covers only what exists so far, and the
    // reordering at the end puts it above the buttons and below the panels.
    auto& overlay = engine::ui::CreateImage(root, "OverlayImageRef", Placement::Stretch(), kOverlayColour);
    menu.OverlayImageRef = &overlay.gameObject();

    // Settings: sound, music and vibration switches, the player's name and avatar, the build.
    auto& settings =
        Panel(root, "SettingsPanel", Placement::At({0, MenuScript::kSettingsHiddenY}, {1100, 860}));
    engine::Transform& st = settings.transform();
    Label(st, "SettingsTitle", "SETTINGS", Placement::At({0, 360}, {700, 90}), 72).color = kTitleColour;
    // Builds a label and two buttons on the same spot, one for each state of the setting. The
    // button showing the on state calls turnOff and the other calls turnOn: tapping
    // SoundOnButtonRef runs DisableSound. Both are left active here, so one must be hidden to
    // match the setting. The last two parameters are references to MenuScript's fields, filled
    // directly, while the handlers copy the method pointers because these parameters are gone
    // after the call.
    auto toggleRow = [&](const char* label, float y, const char* onSprite, const char* offSprite,
                         const char* onName, const char* offName, void (MenuScript::*turnOff)(),
                         void (MenuScript::*turnOn)(), Ref<GameObject>& onRef, Ref<GameObject>& offRef) {
        Label(st, std::string(label) + "Label", label, Placement::At({-230, y}, {420, 70})).alignment =
            engine::TextAnchor::MiddleLeft;
        onRef = &IconButton(st, onName, onSprite, Placement::At({260, y}, {110, 110}), [m, turnOff] {
                     if (MenuScript* s = m.get()) (s->*turnOff)();
                 }).gameObject();
        offRef = &IconButton(st, offName, offSprite, Placement::At({260, y}, {110, 110}), [m, turnOn] {
                      if (MenuScript* s = m.get()) (s->*turnOn)();
                  }).gameObject();
    };
    toggleRow("SOUND", 230, "sprites/ui/sound", "sprites/ui/sound_off", "SoundOnButtonRef",
              "SoundOffButtonRef", &MenuScript::DisableSound, &MenuScript::EnableSound, menu.SoundOnButtonRef,
              menu.SoundOffButtonRef);
    toggleRow("MUSIC", 100, "sprites/ui/music", "sprites/ui/music_off", "MusicOnButtonRef",
              "MusicOffButtonRef", &MenuScript::DisableBGMusic, &MenuScript::EnableBGMusic,
              menu.MusicOnButtonRef, menu.MusicOffButtonRef);
    Label(st, "VIBRATIONLabel", "VIBRATION", Placement::At({-230, -30}, {420, 70})).alignment =
        engine::TextAnchor::MiddleLeft;
    // Follows the same crossed pattern as the rows above, with ON calling DisableVibration, but
    // uses text buttons, which toggleRow cannot make.
    menu.VibrationOnButtonRef =
        &MenuButton(st, "VibrationOnButtonRef", "ON", Placement::At({260, -30}, {200, 100}), [m] {
             if (MenuScript* s = m.get()) s->DisableVibration();
         }).gameObject();
    menu.VibrationOffButtonRef =
        &MenuButton(st, "VibrationOffButtonRef", "OFF", Placement::At({260, -30}, {200, 100}), [m] {
             if (MenuScript* s = m.get()) s->EnableVibration();
         }).gameObject();
    Label(st, "NameLabel", "NAME", Placement::At({-230, -160}, {420, 70})).alignment =
        engine::TextAnchor::MiddleLeft;
    menu.m_PlayerNameField = &engine::ui::CreateInputField(
        st, "m_PlayerNameField", Placement::At({180, -160}, {460, 90}), "Your name");
    MenuButton(st, "AvatarButton", "AVATAR", Placement::At({-200, -290}, {300, 100}), [m] {
        if (MenuScript* s = m.get()) s->NextAvatar();
    });
    MenuButton(st, "RateButton", "RATE US", Placement::At({180, -290}, {300, 100}), [m] {
        if (MenuScript* s = m.get()) s->RateUs();
    });
    // Composed once while the scene is built and not stored in any script field.
    Label(st, "lbl_BuildInfo",
          std::string("V-") + GameConfig::BundleVersion + ":" + GameConfig::BundleVersionCode,
          Placement::At({0, -390}, {500, 50}), 30);
    const Ref<GameObject> settingsRef(&settings.gameObject());
    CloseButton(st, "SettingsCloseButton", [m, settingsRef] {
        // The tween takes the panel by reference, so both the script and the panel must still
        // exist before the call.
        if (MenuScript* s = m.get(); s && settingsRef) s->SettingsPanelClosingTween(*settingsRef);
    });
    settings.gameObject().SetActive(false);

    // The paged level grid.
    auto& levels = Panel(root, "LevelSelectionPanel",
                         Placement::At({MenuScript::kLevelSelectionHiddenX, 0}, {1700, 960}));
    engine::Transform& lt = levels.transform();
    Label(lt, "LevelSelectionTitle", "SELECT STAGE", Placement::At({0, 410}, {900, 90}), 72).color =
        kTitleColour;
    auto& grid = levels.gameObject().AddComponent<LevelSelectionMenuScript>();
    const Ref<LevelSelectionMenuScript> g(&grid);
    // The level buttons are children of this page object, while the title, dots and arrows belong
    // to the panel, so moving or hiding the page leaves them in place.
    grid.Page0 = &engine::ui::CreateObject(lt, "Page0", Placement::Stretch());
    grid.BadgeEnabledImage = engine::Resources::LoadSprite("sprites/ui/Icon_Star");
    grid.BadgeDisabledImage = engine::Resources::LoadSprite("sprites/ui/star_empty");
    grid.SelectedImage = engine::Resources::LoadSprite("sprites/ui/page_dot");
    grid.DeselectedImage = engine::Resources::LoadSprite("sprites/ui/page_dot_off");
    // Buttons are added in slot order, so an index in ButtonArray is also the slot that decided
    // the position, running left to right and top row first.
    for (int i = 0; i < LevelSelectionMenuScript::kButtonsPerPage; ++i)
        grid.ButtonArray.emplace_back(&LevelButton(grid.Page0->transform(), i));
    // Dots are centred at -120, -60, 0, 60 and 120, 20 units apart. At y -300 they fit between the
    // lower row, which ends at -185, and the PLAY button, which begins at -340.
    for (int i = 0; i < kPageDots; ++i)
        grid.PageIndicator.emplace_back(
            &engine::ui::CreateImage(lt, "PageIndicator_" + std::to_string(i),
                                     Placement::At({(static_cast<float>(i) - 2) * 60, -300}, {40, 40})));
    // The arrows' height of 40 is the midpoint between the row centres at 165 and -85.
    MenuButton(lt, "PreviousPageButton", "<", Placement::At({-kPageArrowX, 40}, kPageArrowSize), [g] {
        if (LevelSelectionMenuScript* s = g.get()) s->PreviousPage();
    });
    MenuButton(lt, "NextPageButton", ">", Placement::At({kPageArrowX, 40}, kPageArrowSize), [g] {
        if (LevelSelectionMenuScript* s = g.get()) s->NextPage();
    });
    MenuButton(lt, "ChapterPlayButton", "PLAY", Placement::At({0, -400}, {400, 120}), [g] {
        if (LevelSelectionMenuScript* s = g.get()) s->SetPageNumberAndUnlocklevel();
    });
    const Ref<GameObject> levelsRef(&levels.gameObject());
    // Closing pairs with the STAGES button: that one runs the left tween on this panel, this one
    // the right tween.
    CloseButton(lt, "LevelsCloseButton", [m, levelsRef] {
        if (MenuScript* s = m.get(); s && levelsRef) s->LevelSelectionRightTween(*levelsRef);
    });
    levels.gameObject().SetActive(false);

    // The map of the day's card.
    auto& daily = Panel(root, "DailyPanel", Placement::At({0, MenuScript::kSettingsHiddenY}, {1200, 900}));
    engine::Transform& dt = daily.transform();
    Label(dt, "DailyTitle", "MAP OF THE DAY", Placement::At({0, 380}, {900, 90}), 72).color = kTitleColour;
    menu.mission_visuals =
        &engine::ui::CreateImage(dt, "mission_visuals", Placement::At({-280, 20}, {480, 480})).gameObject();
    // Stored as game objects rather than texts, unlike the labels of the player card, so a user of
    // these fields has to fetch the Text component first.
    menu.daily_level_name =
        &Label(dt, "daily_level_name", "", Placement::At({270, 140}, {560, 140}), 40).gameObject();
    menu.objective = &Label(dt, "objective", "", Placement::At({270, 0}, {560, 140}), 40).gameObject();
    // The reward line is written out here, so a change to the amounts has to be made in this text
    // too.
    menu.reward =
        &Label(dt, "reward", "Reward : 100 coins, 100 XP", Placement::At({270, -140}, {560, 100}), 36)
             .gameObject();
    auto& dailyCard = daily.gameObject().AddComponent<DailyLevel>();
    // No handler is attached here; DailyLevel receives the button itself.
    dailyCard.m_BeginButton =
        &MenuButton(dt, "BeginButton", "BEGIN", Placement::At({0, -350}, {420, 120}), {});
    const Ref<GameObject> dailyRef(&daily.gameObject());
    CloseButton(dt, "DailyCloseButton", [m, dailyRef] {
        if (MenuScript* s = m.get(); s && dailyRef) s->SettingsPanelClosingTween(*dailyRef);
    });
    daily.gameObject().SetActive(false);

    // The row of panel openers, the countdown and the rest.
    MenuButton(root, "LevelsButton", "STAGES", Placement::At({-560, -340}, {420, 120}), [m, levelsRef] {
        if (MenuScript* s = m.get(); s && levelsRef) s->LevelSelectionLeftTween(*levelsRef);
    });
    MenuButton(root, "DailyButton", "MAP OF THE DAY", Placement::At({0, -340}, {520, 120}), [m, dailyRef] {
        if (MenuScript* s = m.get(); s && dailyRef) {
            // The details are requested before the panel starts to move, so the call to fill the
            // card comes ahead of its appearance.
            s->ShowMapofTheDayDetails();
            s->SettingsPanelOpeningTween(*dailyRef);
        }
    });
    MenuButton(root, "CoopButton", "CO-OP", Placement::At({560, -340}, {420, 120}), [m] {
        if (MenuScript* s = m.get()) s->CoOpButtonOnTap();
    });
    menu.Timer_text = &Label(root, "Timer_text", "", Placement::At({0, -440}, {700, 60}), 36).gameObject();
    MenuButton(root, "SettingsButton", "SETTINGS", Anchored({0, 0}, {200, 80}, {320, 100}), [m, settingsRef] {
        if (MenuScript* s = m.get(); s && settingsRef) s->SettingsPanelOpeningTween(*settingsRef);
    });
    MenuButton(root, "ShareButton", "SHARE", Anchored({1, 0}, {-560, 80}, {260, 100}), [m] {
        if (MenuScript* s = m.get()) s->ShareButtonTap();
    });
    // Registered first, so it is the bottom of the back-key stack: back with no panel open leaves the game.
    QuitButton(root, [m] {
        if (MenuScript* s = m.get()) s->Quit();
    });

    // The controls tutorial offered to a player who reset their progress.
    auto& tutorial = Panel(root, "ControllerTutorialPanel", Placement::At({0, 0}, {1100, 600}));
    Label(tutorial.transform(), "ControllerTutorialText", "Learn the controls before your first stage",
          Placement::At({0, 100}, {900, 200}), 48);
    MenuButton(tutorial.transform(), "TutorialStartButton", "START", Placement::At({0, -170}, {400, 120}),
               [m] {
                   if (MenuScript* s = m.get()) s->StartTutorialOrCampaign();
               });
    const Ref<GameObject> tutorialRef(&tutorial.gameObject());
    CloseButton(tutorial.transform(), "TutorialCloseButton", [tutorialRef] {
        if (GameObject* p = tutorialRef.get()) p->SetActive(false);
    });
    tutorial.gameObject().SetActive(false);
    menu.ControllerTutorialPanel = &tutorial.gameObject();
    // Despite the field's name this is just the player card with its avatar, name and level, not
    // the whole menu.
    menu.MenuPanel = &card;
    overlay.gameObject().SetActive(false);

    // Panels above the buttons they cover, the loading screen above all.
    for (GameObject* p : {&overlay.gameObject(), &settings.gameObject(), &levels.gameObject(),
                          &daily.gameObject(), &tutorial.gameObject()})
        p->transform().SetAsLastSibling();
    // Has to follow the loop above, which moves each panel to the end of the canvas in turn:
    // overlay lowest, then settings, levels, daily card and tutorial. Called any earlier, the
    // loading screen would end up beneath them.
    Loading(root);
}

}  // namespace vexmoor::menuscene
