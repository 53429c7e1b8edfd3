/*
 * Builds the classic menu: a main screen plus a level list, a settings screen and a daily map
 * card, which are created hidden over it. Most buttons get no click handler here; the builder
 * stores them in the fields of MainMenuScript, LevelSelectionScript, SettingsScript or DailyLevel,
 * and a click has no effect until a listener is added there. One music object is shared by the
 * main menu and the settings. Each screen is fully wired before it is switched off, and the
 * loading screen goes on top at the end.
 */
#include "engine/assets/Resources.h"
#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/scenes/MenuSceneParts.h"
#include "game/screens/BackKey.h"
#include "game/screens/DailyLevel.h"
#include "game/screens/HowToPlay.h"
#include "game/screens/LevelSelectionScript.h"
#include "game/screens/MainMenuScript.h"
#include "game/screens/MenuScript.h"

namespace vexmoor::menuscene {

namespace {

using engine::GameObject;
using engine::Ref;
using engine::ui::Placement;

constexpr engine::Vector2 kEntrySize{1300, 150};
constexpr int kStarSlots = 3;

// One entry of the level list: picture, number, name, three stars, the lock state.
GameObject& LevelEntry(engine::Transform& parent) {
    // The entry's position is only a placeholder, since the list's grid layout arranges its
    // children. In the 1300-unit width the picture spans 25 to 155, the number 175 to 285 and the
    // name 300 to 940, all measured from the left edge.
    auto& face =
        engine::ui::CreateImage(parent, "LevelEntry", Placement::At({0, 0}, kEntrySize), kPanelColour);
    GameObject& go = face.gameObject();
    // The button shares the object with the face image, so the whole row can be pressed. No
    // listener is added here.
    go.AddComponent<engine::Button>();
    auto& script = go.AddComponent<LevelScript>();
    script.m_LevelBg =
        &engine::ui::CreateImage(go.transform(), "m_LevelBg", Anchored({0, 0.5f}, {90, 0}, {130, 130}))
             .gameObject();
    script.lbl_LevelNumber =
        &Label(go.transform(), "lbl_LevelNumber", "", Anchored({0, 0.5f}, {230, 0}, {110, 90}), 56);
    auto& name = Label(go.transform(), "lbl_LevelName", "", Anchored({0, 0.5f}, {620, 0}, {640, 90}), 48);
    // Left alignment keeps the names in a column, and without wrapping a long name stays on one
    // line instead of growing into the rows around it.
    name.alignment = engine::TextAnchor::MiddleLeft;
    name.wrap = false;
    script.lbl_LevelName = &name;
    for (int s = 0; s < kStarSlots; ++s) {
        // Stars are placed from the right edge at -330, -260 and -190. Each is 60 wide, so there
        // are 10 units between them, and the first begins at 940, exactly where the name's box
        // ends. A wider name box would run under the stars.
        auto& star =
            engine::ui::CreateImage(go.transform(), "Star_" + std::to_string(s),
                                    Anchored({1, 0.5f}, {-330 + 70.0f * static_cast<float>(s), 0}, {60, 60}));
        star.SetSprite(engine::Resources::LoadSprite("sprites/ui/star_empty"));
        // Stars start hidden and empty; listStarts holds them from left to right, so index 0 is
        // the leftmost.
        star.gameObject().SetActive(false);
        script.listStarts.emplace_back(&star.gameObject());
    }
    script.m_BgOverLay =
        &engine::ui::CreateImage(go.transform(), "m_BgOverLay", Anchored({1, 0.5f}, {-80, 0}, {110, 110}))
             .gameObject();
    // Created last so that it shades everything else in the entry. The lock mark is its child, so
    // switching m_LockBg shows or hides both.
    auto& lock =
        engine::ui::CreateImage(go.transform(), "m_LockBg", Placement::Stretch(), kLockedOverlayColour);
    auto& mark = engine::ui::CreateImage(lock.transform(), "LockMark", Placement::At({0, 0}, {90, 90}));
    mark.SetSprite(engine::Resources::LoadSprite("sprites/ui/lock"));
    script.m_LockBg = &lock.gameObject();
    return go;
}

}  // namespace

void BuildClassicMenu(engine::Scene& scene) {
    GameObject* music = nullptr;
    // Has to run before music is used: the pointer is null until this call fills it, and both the
    // menu and the settings copy it below.
    GameObject& canvas = CommonObjects(scene, music);
    engine::Transform& root = canvas.transform();
    auto& menu = scene.CreateGameObject("MainMenuScript").AddComponent<MainMenuScript>();
    menu.BackgroundMusic = music;

    Label(root, "XPLabel", "XP", Anchored({1, 1}, {-380, -70}, {80, 56}), 36);
    menu.lbl_XPValue = &Label(root, "lbl_XPValue", "0", Anchored({1, 1}, {-220, -70}, {240, 60}));
    auto& coin = engine::ui::CreateImage(root, "CoinIcon", Anchored({1, 1}, {-380, -140}, {56, 56}));
    coin.SetSprite(engine::Resources::LoadSprite("sprites/ui/coin"));
    menu.lbl_CoinValue = &Label(root, "lbl_CoinValue", "0", Anchored({1, 1}, {-220, -140}, {240, 60}));

    // The empty handlers here and below leave the click listeners out; the stored pointers are
    // what gives the script access to the buttons.
    menu.m_PlayButton = &MenuButton(root, "m_PlayButton", "PLAY", Placement::At({0, -160}, {480, 140}), {});
    menu.m_DailyLevelButton = &MenuButton(root, "m_DailyLevelButton", "MAP OF THE DAY",
                                          Placement::At({-330, -340}, {560, 120}), {});
    menu.m_SettingsButton =
        &MenuButton(root, "m_SettingsButton", "SETTINGS", Placement::At({330, -340}, {560, 120}), {});
    menu.lbl_timer = &Label(root, "lbl_timer", "", Placement::At({-330, -440}, {600, 60}), 36);
    menu.m_ShareButton =
        &MenuButton(root, "m_ShareButton", "SHARE", Anchored({1, 0}, {-560, 80}, {260, 100}), {});
    // Created before the three screens, so a full-size screen such as the level list covers it
    // when open.
    QuitButton(root, [] { engine::Application::Quit(); });

    // The level list.
    auto& list = Panel(root, "m_LevelSelectingScreen", Placement::Stretch());
    Label(list.transform(), "LevelListTitle", "SELECT STAGE", Anchored({0.5f, 1}, {0, -80}, {900, 90}), 72)
        .color = kTitleColour;
    // The content starts at the same 1400 by 840 as the window and holds the 1300-wide entries
    // with 50 units to spare on each side.
    auto& scroll = engine::ui::CreateScrollView(list.transform(), "ScrollView",
                                                Placement::At({0, -60}, {1400, 840}), {1400, 840});
    scroll.horizontal = false;
    engine::Transform& content = *scroll.content;
    auto& layout = content.gameObject().AddComponent<engine::GridLayoutGroup>();
    // One column of 150-high entries with 16 between them repeats every 166 units, so five entries
    // take 814 units and fit whole in the 840-high window.
    layout.cellSize = kEntrySize;
    layout.spacing = {0, 16};
    layout.constraintCount = 1;
    layout.fitHeight = true;
    auto& levels = list.gameObject().AddComponent<LevelSelectionScript>();
    // Grid is the scrolled content, not the scroll view: entries have to be put under it for the
    // layout to arrange them.
    levels.Grid = &content.gameObject();
    levels.ScrollView = &scroll.gameObject();
    // Instead of a ready-made object the script gets a factory. Each call builds a fresh entry
    // under the parent it is given, with the number and name still blank for the caller to fill
    // in.
    levels.pfb_LevelButtons = [](engine::Transform& parent) -> GameObject& { return LevelEntry(parent); };
    levels.m_BackButton = &CloseButton(list.transform(), "m_BackButton", {});
    list.gameObject().SetActive(false);
    menu.m_LevelSelectingScreen = &list.gameObject();

    // The settings screen.
    auto& settingsPanel = Panel(root, "m_SettingScreen", Placement::At({0, 0}, {1200, 900}));
    // The settings widgets are children of the panel, so their positions count from its centre and
    // they appear and vanish with it.
    engine::Transform& st = settingsPanel.transform();
    auto& settings = settingsPanel.gameObject().AddComponent<SettingsScript>();
    // The same object the main menu holds, so both scripts act on one music source.
    settings.BackgroundMusic = music;
    Label(st, "SettingsTitle", "SETTINGS", Placement::At({0, 370}, {700, 90}), 72).color = kTitleColour;
    settings.m_SoundFxButton =
        &MenuButton(st, "m_SoundFxButton", "SOUND", Placement::At({-200, 220}, {360, 110}), {});
    settings.lbl_SoundFx = &Label(st, "lbl_SoundFx", "ON", Placement::At({150, 220}, {200, 80}));
    settings.m_MusicButton =
        &MenuButton(st, "m_MusicButton", "MUSIC", Placement::At({-200, 80}, {360, 110}), {});
    settings.lbl_Music = &Label(st, "lbl_Music", "ON", Placement::At({150, 80}, {200, 80}));
    // The two control choices: the one not chosen is greyed and faded, so their faces are dark with light
    // text, which stays readable in both states (yellow faces with dark text would not).
    auto option = [&st](const char* name, const char* label, engine::Vector2 at) {
        // MenuButton first applies the common button face, which the panel sprite then replaces.
        // The returned pointer stays valid after this lambda ends because the button belongs to
        // the scene.
        engine::Button& button = MenuButton(st, name, label, Placement::At(at, {360, 110}), {});
        if (auto* face = button.GetComponent<engine::Image>())
            face->SetSprite(engine::Resources::LoadSprite(kPanelSprite));
        if (auto* text = button.gameObject().GetComponentInChildren<engine::Text>(true))
            text->color = engine::Color::white();
        return &button;
    };
    settings.m_JoystickButton = option("m_JoystickButton", "JOYSTICK", {-200, -60});
    settings.m_DPadButton = option("m_DPadButton", "D-PAD", {200, -60});
    // The icons stand outside their buttons: the joystick button's left edge is at -380 and the
    // icon ends at -415, with the D-pad icon mirrored on the right.
    auto& joystickIcon = engine::ui::CreateImage(st, "m_Joystick_iCon", Placement::At({-460, -60}, {90, 90}));
    joystickIcon.SetSprite(engine::Resources::LoadSprite("sprites/ui/joystick_knob"));
    settings.m_Joystick_iCon = &joystickIcon.gameObject();
    auto& dpadIcon = engine::ui::CreateImage(st, "m_dPad_iCon", Placement::At({460, -60}, {90, 90}));
    dpadIcon.SetSprite(engine::Resources::LoadSprite("sprites/ui/pointer"));
    settings.m_dPad_iCon = &dpadIcon.gameObject();
    settings.m_RateUsButton =
        &MenuButton(st, "m_RateUsButton", "RATE US", Placement::At({-200, -200}, {360, 110}), {});
    settings.m_HelpButton =
        &MenuButton(st, "m_HelpButton", "HELP", Placement::At({200, -200}, {360, 110}), {});
    settings.lbl_BuildInfo = &Label(st, "lbl_BuildInfo", "", Placement::At({0, -380}, {500, 50}), 30);
    settings.m_ClosedButton = &CloseButton(st, "m_ClosedButton", {});
    // A child of the settings panel created after its controls, so when shown it covers all of
    // them, the close button included.
    auto& help = Panel(st, "m_HelpScreen", Placement::Stretch());
    // Makes the whole help panel pressable. It gets no listener here, and the settings script
    // reaches it through m_HelpScreen.
    help.gameObject().AddComponent<engine::Button>();
    Label(help.transform(), "HelpText", kHowToPlay, Placement::At({0, 0}, {1000, 500}), 44);
    // Help has its own switch: it stays hidden when the settings panel is activated, until
    // m_HelpScreen itself is.
    help.gameObject().SetActive(false);
    settings.m_HelpScreen = &help.gameObject();
    settingsPanel.gameObject().SetActive(false);
    menu.m_SettingScreen = &settingsPanel.gameObject();

    // The map of the day's card.
    auto& daily = Panel(root, "DailyLevelScreen", Placement::At({0, 0}, {1200, 900}));
    engine::Transform& dt = daily.transform();
    Label(dt, "DailyTitle", "MAP OF THE DAY", Placement::At({0, 380}, {900, 90}), 72).color = kTitleColour;
    // The card is split between two scripts: the main menu holds its picture, name and objective,
    // while DailyLevel holds only the BEGIN button. Replacing one of these widgets means updating
    // the script that points to it.
    menu.mission_visuals =
        &engine::ui::CreateImage(dt, "mission_visuals", Placement::At({-280, 20}, {480, 480})).gameObject();
    menu.lbl_mission_name = &Label(dt, "lbl_mission_name", "", Placement::At({270, 140}, {560, 140}), 40);
    menu.lbl_objective = &Label(dt, "lbl_objective", "", Placement::At({270, 0}, {560, 140}), 40);
    auto& card = daily.gameObject().AddComponent<DailyLevel>();
    card.m_BeginButton = &MenuButton(dt, "BeginButton", "BEGIN", Placement::At({0, -350}, {420, 120}), {});
    const Ref<DailyLevel> cardRef(&card);
    // Unlike the other close buttons in this menu, this one is wired here, to the card's own
    // closePanel. The reference is checked at the click because the handler may outlive the card.
    CloseButton(dt, "DailyCloseButton", [cardRef] {
        if (DailyLevel* c = cardRef.get()) c->closePanel();
    });
    daily.gameObject().SetActive(false);
    menu.DailyLevelScreen = &daily.gameObject();

    // Last on the canvas, and therefore above the main screen and the three screens built over it.
    Loading(root);
}

}  // namespace vexmoor::menuscene
