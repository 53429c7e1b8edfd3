/*
 * Builds the screens that sit over a battle: the pause button and menu, the level end screen, the
 * revive offer, the checkpoint shop and the stage-clear banner. Each builder makes its objects
 * under the HUD, then stores references to them in the match, in LevelEnd or in the popup's own
 * script, which fill and show them later. The popups and the banner are built complete and then
 * switched off, so nothing but the pause button shows at first. Button callbacks look their target
 * up when tapped and do nothing if it is gone. The end screen has to be built before the pause
 * menu, because their child order under the shared overlay matters.
 */
#include "game/scenes/StageEndScreens.h"

#include <array>
#include <string>

#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuilder.h"
#include "game/combat/Eagle.h"
#include "game/match/GameManager.h"
#include "game/match/StateManager.h"
#include "game/powerups/PowerupButton.h"
#include "game/powerups/PowerupSelection.h"
#include "game/progress/PlayerProfile.h"
#include "game/scenes/BattleSprites.h"
#include "game/scenes/UiPalette.h"
#include "game/screens/BackKey.h"
#include "game/screens/HowToPlay.h"
#include "game/screens/LevelEnd.h"
#include "game/screens/PauseKey.h"
#include "game/screens/ReviewedPopupScript.h"
#include "game/screens/ScoreCalculation.h"
#include "game/screens/StageCelebration.h"

namespace vexmoor {

using engine::GameObject;
using engine::Vector2;
using engine::ui::Placement;

namespace {

constexpr engine::Color kDim = palette::kShade;
constexpr engine::Color kPanel = palette::kDeepSlate;
constexpr engine::Color kLabel = palette::kWhite;
constexpr engine::Color kOnButton = palette::kNight;  // text on the yellow button face (LevelEnd too)
constexpr Vector2 kButton{360, 110};
constexpr Vector2 kSmallButton{240, 110};
constexpr int kTitleFont = 72, kFont = 44, kSmallFont = 34;
constexpr Vector2 kSwitch{110, 110};
// 1024 by 256 canvas units at 8 units a pixel means a picture of 128 by 32 pixels; keep that ratio
// when resizing, or the pixels stretch.
constexpr Vector2 kBanner{1024, 256};             // the banner picture at 8 canvas units a pixel
// The pause panel is 900 wide, so it ends at 450 from its middle. A 110-wide switch centred at 340
// spans 285 to 395, which clears both that edge and the 360-wide RESTART button, whose side is at
// 180.
constexpr float kSwitchX = 340, kSwitchY = -150;  // either side of the pause menu's middle button

Placement At(Vector2 position, Vector2 size) { return Placement::At(position, size); }

// Sets the shared label colour after creation and returns the text, so that a caller can keep a
// pointer to it or override the colour, as the shop does for text lying on a button face.
engine::Text& Label(engine::Transform& parent, const char* name, const std::string& text, Vector2 at,
                    Vector2 size, int font = kFont) {
    auto& t = engine::ui::CreateText(parent, name, text, At(at, size), font);
    t.color = kLabel;
    return t;
}

// Gives a stock button this scene's look before attaching the callback. The picture and the
// caption are looked up and changed only if found. The callback is a template parameter, so
// lambdas with or without captures are passed straight through.
template <typename F>
engine::Button& Button(engine::Transform& parent, const char* name, const char* label, Vector2 at,
                       F&& onClick, Vector2 size = kButton) {
    auto& b = engine::ui::CreateButton(parent, name, label, At(at, size));
    if (auto* image = b.GetComponent<engine::Image>()) image->SetSprite(BattleSprite("ui/button"));
    if (auto* text = b.gameObject().GetComponentInChildren<engine::Text>(true)) text->color = kOnButton;
    b.onClick.AddListener(std::forward<F>(onClick));
    return b;
}

// Runs f on the current match, or does nothing when there is none. Callbacks use this in place of
// capturing the GameManager, so a tap that arrives after the match is destroyed never follows a
// dangling reference.
template <typename F>
void WithMatch(F&& f) {
    if (GameManager* m = GameManager::instance.get()) f(*m);
}

// The pause menu has two holders: the match gets the texts, the restart button and the switches it
// must update, while LevelEnd gets the panel itself as PauseMenuRef. Both must be set here, as no
// other builder fills them.
void BuildPauseMenu(engine::Transform& overlay, GameManager& match, LevelEnd& end) {
    auto& menu = engine::ui::CreateImage(overlay, "PauseMenuRef", At({0, 0}, {900, 760}), kPanel);
    Label(menu.transform(), "PauseTitle", "PAUSED", {0, 300}, {800, 100}, kTitleFont);
    match.PauseMenuLevelNumber = &Label(menu.transform(), "PauseMenuLevelNumber", "", {0, 190}, {800, 80});
    match.PauseMenuScore = &Label(menu.transform(), "PauseMenuScore", "0", {0, 100}, {800, 80});
    // Registered with the back key each time the menu shows, so back resumes.
    Button(menu.transform(), "ResumeButton", "RESUME", {0, -20},
           [] { WithMatch([](GameManager& m) { m.ResumeButton(); }); })
        .gameObject()
        .AddComponent<BackKeyButtonHandler>();
    auto& restart = Button(menu.transform(), "m_PauseRestartButton", "RESTART", {0, -150},
                           [] { WithMatch([](GameManager& m) { m.RestartButton(); }); });
    match.m_PauseRestartButton = restart.gameObject();
    Button(menu.transform(), "PauseHomeButton", "HOME", {0, -280},
           [] { WithMatch([](GameManager& m) { m.ReturnToMenu(); }); });
    // The sound and music switches beside the buttons: the shown one of each pair tells the setting,
    // and tapping it turns the setting over (the same profile settings as the main menu's).
    auto toggle = [&](const char* name, const char* sprite, float x, void (GameManager::*turn)()) {
        auto& b = engine::ui::CreateButton(menu.transform(), name, "", At({x, kSwitchY}, kSwitch));
        if (auto* image = b.GetComponent<engine::Image>())
            image->SetSprite(engine::Resources::LoadSprite(sprite));
        // The member function pointer is captured by value because the parameter is gone once
        // toggle returns. At tap time it is called on whichever match is current, so one lambda
        // serves all four switches.
        b.onClick.AddListener([turn] { WithMatch([turn](GameManager& m) { (m.*turn)(); }); });
        return engine::Ref<GameObject>(&b.gameObject());
    };
    // The two switches of a pair share one position, so swapping which is active looks like a
    // single button changing its picture. The one showing "on" is wired to the Disable call, and
    // the "off" one to Enable.
    match.SoundOnButtonRef =
        toggle("SoundOnButtonRef", "sprites/ui/sound", -kSwitchX, &GameManager::DisableSound);
    match.SoundOffButtonRef =
        toggle("SoundOffButtonRef", "sprites/ui/sound_off", -kSwitchX, &GameManager::EnableSound);
    match.MusicOnButtonRef =
        toggle("MusicOnButtonRef", "sprites/ui/music", kSwitchX, &GameManager::DisableBGMusic);
    match.MusicOffButtonRef =
        toggle("MusicOffButtonRef", "sprites/ui/music_off", kSwitchX, &GameManager::EnableBGMusic);
    // Exactly one switch of each pair starts active, taken from the saved profile. With sound on
    // and music off, for example, SoundOnButtonRef and MusicOffButtonRef are the two shown.
    const bool sound = PlayerProfile::SoundFX(), music = PlayerProfile::Music();
    match.SoundOnButtonRef->SetActive(sound);
    match.SoundOffButtonRef->SetActive(!sound);
    match.MusicOnButtonRef->SetActive(music);
    match.MusicOffButtonRef->SetActive(!music);
    menu.gameObject().SetActive(false);
    end.PauseMenuRef = menu.gameObject();
}

// Adds one row per enemy kind, each with its own ScoreCalculation holding the row's picture,
// count, arrow and score. The order of the table is significant, since the named fields at the end
// are picked by index.
void BuildScoreRows(engine::Transform& card, LevelEnd& end) {
    const std::array<std::pair<const char*, const char*>, 4> rows{{{"Grunt", "ui/counter_grunt"},
                                                                   {"Runner", "ui/counter_runner"},
                                                                   {"Sly", "ui/counter_sly"},
                                                                   {"Brawler", "ui/counter_brawler"}}};
    // The rows are 70 tall and 80 apart, leaving a gap of 10: their centres fall at 150, 70, -10
    // and -90.
    float y = 150;
    for (const auto& [name, sprite] : rows) {
        GameObject& row = engine::ui::CreateObject(card, name, At({0, y}, {800, 70}));
        auto& score = row.AddComponent<ScoreCalculation>();
        score.TankImage = &engine::ui::CreateImage(row.transform(), "TankImage", At({-330, 0}, {60, 60}));
        score.TankImage->SetSprite(BattleSprite(sprite));
        score.DestroyedText =
            &Label(row.transform(), "DestroyedText", "x 0", {-170, 0}, {200, 60}, kSmallFont);
        score.ArrowImage = &engine::ui::CreateImage(row.transform(), "ArrowImage", At({0, 0}, {72, 36}));
        score.ArrowImage->SetSprite(BattleSprite("ui/score_arrow"));
        score.ScoreText =
            &Label(row.transform(), "ScoreText", ScoreCalculation::kZero, {220, 0}, {260, 60}, kSmallFont);
        end.EnemyTankScore.emplace_back(&score);
        y -= 80;
    }
    // These aliases point at the same components as the list. Index 0 is the Grunt row only
    // because the list starts empty and the loop appends in table order, so a reordered table
    // needs these four lines changed with it.
    end.GruntScore = end.EnemyTankScore[0];
    end.RunnerScore = end.EnemyTankScore[1];
    end.SlyScore = end.EnemyTankScore[2];
    end.BrawlerScore = end.EnemyTankScore[3];
}

// The message, the level number and the buttons hang directly on the menu, while the solo figures
// and the two co-op halves sit in containers of their own. Either container can then be switched
// as a whole without touching the shared parts.
void BuildEndScreen(engine::Transform& overlay, LevelEnd& end) {
    auto& menu = engine::ui::CreateImage(overlay, "LevelCompletedMenu", Placement::Stretch(), kPanel);
    engine::Transform& m = menu.transform();
    end.LevelCompletedMenu = menu.gameObject();
    end.LevelCompletedMessageText =
        &Label(m, "LevelCompletedMessageText", "", {0, 440}, {900, 110}, kTitleFont);
    end.LevelClearedLevelNumber = &Label(m, "LevelClearedLevelNumber", "", {0, 360}, {900, 70});
    end.SoloEndScrren = engine::ui::CreateObject(m, "SoloEndScrren", Placement::Stretch());
    engine::Transform& solo = end.SoloEndScrren->transform();
    end.CoopEndScreen = engine::ui::CreateObject(m, "CoopEndScreen", Placement::Stretch());
    // Each co-op half is 800 wide and centred 450 from the middle, so they span -850 to -50 and 50
    // to 850, with 100 clear between them.
    end.EndScreenPlayer1 = engine::ui::CreateObject(end.CoopEndScreen->transform(), "EndScreenPlayer1",
                                                    At({-450, 0}, {800, 600}));
    end.EndScreenPlayer2 = engine::ui::CreateObject(end.CoopEndScreen->transform(), "EndScreenPlayer2",
                                                    At({450, 0}, {800, 600}));
    end.EnemyScoreCardRef = engine::ui::CreateObject(m, "EnemyScoreCardRef", At({0, 0}, {10, 10}));

    // Medals: left, right, centre.
    const std::array<const char*, 3> medalNames{"LevelMedal_0", "LevelMedal_1", "LevelMedal_2"};
    // The index in medalNames is also the index in LevelMedal. All three are created at the same
    // point, (0, 270), and without a sprite; the coloured and the plain picture are handed to
    // LevelEnd just below.
    for (std::size_t i = 0; i < medalNames.size(); ++i) {
        auto& medal = engine::ui::CreateImage(solo, medalNames[i], At({0, 270}, {110, 110}));
        end.LevelMedal[i] = medal.gameObject();
    }
    end.MedalColoredImage = BattleSprite("ui/Icon_Star");
    end.MedalBlackWhiteImage = BattleSprite("ui/star_empty");

    BuildScoreRows(solo, end);
    end.ScoreGameCompleted = &Label(solo, "ScoreGameCompleted", "0", {0, -180}, {600, 80}, kTitleFont);
    end.KillStreakText = &Label(solo, "KillStreakText", "", {-420, -260}, {600, 60}, kSmallFont);
    end.PercentageText = &Label(solo, "PercentageText", "", {420, -260}, {600, 60}, kSmallFont);
    // Captions never change, so no pointer to them is kept; only the value beside each one is
    // stored in LevelEnd.
    Label(solo, "CoinsCaption", "COINS", {-500, -320}, {200, 60}, kSmallFont);
    end.CoinsText = &Label(solo, "CoinsText", "0", {-330, -320}, {200, 60}, kSmallFont);
    Label(solo, "XPCaption", "XP", {340, -320}, {200, 60}, kSmallFont);
    end.XPText = &Label(solo, "XPText", "0", {500, -320}, {200, 60}, kSmallFont);

    // The strip is 1000 wide. The bar takes -280 to 280 and the 160-wide world labels start 60
    // beyond each end, reaching exactly to the strip's edges at -500 and 500.
    GameObject& progress = engine::ui::CreateObject(solo, "CheckpointProgress", At({0, -390}, {1000, 60}));
    end.WorldNumberHeader =
        &Label(progress.transform(), "WorldNumberHeader", "", {-420, 0}, {160, 60}, kSmallFont);
    end.CheckpointProgressBar =
        &engine::ui::CreateSlider(progress.transform(), "CheckpointProgressBar", At({0, 0}, {560, 30}));
    // The slider only displays progress; left interactable, it could be dragged by the player.
    end.CheckpointProgressBar->interactable = false;
    end.LastWorld = &Label(progress.transform(), "LastWorld", "", {420, 0}, {160, 60}, kSmallFont);
    end.WorldBanner = &Label(progress.transform(), "WorldBanner", "", {0, 50}, {400, 50}, kSmallFont);

    // All the end screen's buttons share this height. The two RESTART buttons also share one spot,
    // and HELP lies on top of NEXT, so only one of each pair should be active at a time.
    const float row = -470;
    end.RestartGreenButton =
        Button(m, "RestartGreenButton", "RESTART", {-390, row}, [] {
            WithMatch([](GameManager& g) {
                // A won map of the day replays through the stage end.
                const LevelEnd* screen = LevelEnd::instance.get();
                // The choice is made when tapped, from what the screen last showed. A cleared
                // Daily map takes the completion route; a lost Daily map, any other level type or
                // a missing LevelEnd falls through to the plain restart. The blue button has no
                // such test and always restarts plainly.
                if (screen && screen->shownCleared && StateManager::level_type == LevelTypes::Daily)
                    g.RestartButtonOnDailycompletion();
                else
                    g.RestartButton();
            });
        }).gameObject();
    end.RestartBlueButton = Button(m, "RestartBlueButton", "RESTART", {-390, row}, [] {
                                WithMatch([](GameManager& g) { g.RestartButton(); });
                            }).gameObject();
    end.NextButton = Button(m, "NextButton", "NEXT", {0, row}, [] {
                         WithMatch([](GameManager& g) { g.NextButton(); });
                     }).gameObject();
    end.HomeButton = Button(m, "HomeButton", "HOME", {390, row}, [] {
                         WithMatch([](GameManager& g) { g.ReturnToMenu(); });
                     }).gameObject();
    // How to play, over the whole end screen until it is tapped (or the back key closes it).
    auto& help = engine::ui::CreateImage(m, "HelpScreen", Placement::Stretch(), kPanel);
    Label(help.transform(), "HelpText", kHowToPlay, {0, 0}, {1000, 500});
    // Making the full-screen picture itself the button lets a tap anywhere close the help, with no
    // separate close button to aim for.
    auto& closeHelp = help.gameObject().AddComponent<engine::Button>();
    // One weak reference serves both the closing tap and the HELP button. It yields null once the
    // object is destroyed, which is why each callback tests it before use.
    engine::Ref<GameObject> helpRef(&help.gameObject());
    closeHelp.onClick.AddListener([helpRef] {
        if (GameObject* h = helpRef.get()) h->SetActive(false);
    });
    help.gameObject().AddComponent<BackKeyButtonHandler>();
    help.gameObject().SetActive(false);
    end.HelpButton = Button(
                         m, "HelpButton", "HELP", {0, row},
                         [helpRef] {
                             if (GameObject* h = helpRef.get()) h->SetActive(true);
                         },
                         kSmallButton)
                         .gameObject();
    // The help screen had to exist before the HELP button, whose callback captures it, and so it
    // was created beneath the buttons. Moving it to the end of the sibling list puts it in front
    // of them.
    help.transform().SetAsLastSibling();  // over the buttons too
    menu.gameObject().SetActive(false);
}

// The script sits on the root, and only the ReviveBG child is switched off at the end. The root
// therefore stays active while the offer is hidden, and the script with it.
void BuildRevivePopup(engine::Transform& hud, GameManager& match) {
    GameObject& root = engine::ui::CreateObject(hud, "ReviewedPopup", Placement::Stretch());
    auto& popup = root.AddComponent<ReviewedPopupScript>();
    auto& bg = engine::ui::CreateImage(root.transform(), "ReviveBG", At({0, 0}, {900, 700}), kPanel);
    engine::Transform& b = bg.transform();
    popup.ReviveBG = bg.gameObject();
    popup.HeaderText = &Label(b, "HeaderText", "Tank Destroyed", {0, 260}, {800, 90}, kTitleFont);
    popup.Timer = &Label(b, "Timer", "10", {0, 140}, {300, 110}, kTitleFont);
    // The track and the fill share one rectangle. The track is created first so that the fill is
    // drawn over it.
    engine::ui::CreateImage(b, "sliderTrack", At({0, 60}, {700, 32})).SetSprite(BattleSprite("ui/bar_track"));
    auto& bar = engine::ui::CreateImage(b, "sliderBar", At({0, 60}, {700, 32}));
    bar.SetSprite(BattleSprite("ui/bar_fill"));
    // In filled mode only the fillAmount share of the picture is drawn, from 0 for none to 1 for
    // all of it. The bar starts empty.
    bar.filled = true;
    bar.fillAmount = 0;
    popup.sliderBar = &bar;
    popup.CurrentCoins = &Label(b, "CurrentCoins", "0", {0, -20}, {500, 70});
    auto& revive = Button(
        b, "m_ReviveButton", "", {-200, -180},
        [] {
            // The popup is reached through the match, so both links are checked: the manager may
            // be gone, and its reviewedPopupScript may be unset or already destroyed. CancelButton
            // follows the same path.
            if (auto* p = GameManager::instance ? GameManager::instance->reviewedPopupScript.get() : nullptr)
                p->RevieButtonTap();
        },
        {380, 140});
    popup.m_ReviveButton = revive.gameObject();
    // The button was made with an empty caption so that this text could be styled separately. Its
    // object is also handed to the popup, which can then switch the wording apart from the coin
    // and the price.
    if (auto* label = revive.gameObject().GetComponentInChildren<engine::Text>(true)) {
        label->text = ReviewedPopupScript::kReviveLabel;
        label->fontSize = kSmallFont;
        label->alignment = engine::TextAnchor::UpperCenter;  // the price sits under it
        popup.text_Revive = label->gameObject();
    }
    // The coin and the price are children of the button, so they hide and move with it. The coin
    // spans -82 to -38 and the price box starts at -30, leaving 8 units between them.
    auto& coin = engine::ui::CreateImage(revive.transform(), "m_Coin", At({-60, -40}, {44, 44}));
    coin.SetSprite(BattleSprite("ui/coin"));
    popup.m_Coin = coin.gameObject();
    popup.ReviveCost = &Label(revive.transform(), "ReviveCost", "500", {50, -40}, {160, 50}, kSmallFont);
    auto& cancel = Button(
        b, "CancelButton", "NO THANKS", {220, -180},
        [] {
            if (auto* p = GameManager::instance ? GameManager::instance->reviewedPopupScript.get() : nullptr)
                p->CancelButtonTap();
        },
        {380, 140});
    popup.m_CancelButton = &cancel;
    bg.gameObject().SetActive(false);
    match.reviewedPopupScript = &popup;
    // SetReviewHeader() gives access to a shared callback, and the assignment replaces whatever
    // was there. The lambda captures nothing and checks each link when called, so it stays
    // harmless after this scene is gone. Through it the Eagle can change the header without
    // holding the popup.
    Eagle::SetReviewHeader() = [](const std::string& header) {
        if (GameManager* m = GameManager::instance.get())
            if (m->reviewedPopupScript && m->reviewedPopupScript->HeaderText)
                m->reviewedPopupScript->HeaderText->text = header;
    };
}

// PowerupSelection sits on the popup object itself, so unlike the revive script it goes inactive
// together with its screen. The power-up pictures are stored on the shop, while the offer buttons
// begin with blank images and placeholder prices.
void BuildCheckpointShop(engine::Transform& hud, GameManager& match) {
    auto& popup = engine::ui::CreateImage(hud, "CheckpointPowerupPopup", Placement::Stretch(), kDim);
    engine::Transform& p = popup.transform();
    auto& shop = popup.gameObject().AddComponent<PowerupSelection>();
    shop.Shovel = BattleSprite("powerups/shovel");
    shop.Shield = BattleSprite("powerups/shield");
    shop.Timer = BattleSprite("powerups/timer");
    shop.Grenade = BattleSprite("powerups/grenade");
    shop.Life = BattleSprite("powerups/life");
    shop.UpgradeStar = BattleSprite("powerups/star");
    shop.Coin = BattleSprite("ui/coin");
    Label(p, "ShopTitle", "CHECKPOINT SHOP", {0, 380}, {1000, 100}, kTitleFont);
    shop.CurrentCoins = &Label(p, "CurrentCoins", "0", {0, 280}, {600, 70});
    shop.NoCoinsText = Label(p, "NoCoinsText", "Not enough coins", {0, -260}, {800, 70}).gameObject();
    const std::array<const char*, 3> names{"PowerupButton_0", "PowerupButton_1", "PowerupButton_2"};
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Gives -420, 0 and 420 for the three offers, which at 380 wide leaves 40 between them.
        // The cast has to come before the subtraction: i is unsigned, and 0 - 1 would wrap round
        // to a huge number.
        const float x = (static_cast<float>(i) - 1) * 420;
        auto& b = engine::ui::CreateButton(p, names[i], "", At({x, 20}, {380, 420}));
        auto& offer = b.gameObject().AddComponent<PowerupButton>();
        offer.ButtonBG = BattleSprite("ui/button");
        offer.ButtonBGPurchased = BattleSprite("ui/button_pressed");
        offer.PowerupImage = &engine::ui::CreateImage(b.transform(), "PowerupImage", At({0, 80}, {140, 140}));
        offer.Description = &Label(b.transform(), "Description", "", {0, -40}, {360, 70}, kSmallFont);
        offer.CostText = &Label(b.transform(), "CostText", "0", {0, -130}, {360, 60}, kSmallFont);
        // Label made these texts white for dark panels; here they lie on the yellow button face
        // and need the dark colour.
        offer.Description->color = offer.CostText->color = kOnButton;
        engine::Ref<PowerupButton> ref(&offer);
        b.onClick.AddListener([ref] {
            if (PowerupButton* o = ref.get()) o->Purchase();
        });
        // Slot i is the offer at position i from the left, so PowerupShown must have at least as
        // many slots as there are names.
        shop.PowerupShown[i] = &offer;
    }
    Button(p, "ResumeShopButton", "RESUME", {0, -380}, [] {
        if (PowerupSelection* s = PowerupSelection::instance.get()) s->OnResumeClicked();
    });
    popup.gameObject().SetActive(false);
    match.CheckpointPowerupPopup = popup.gameObject();
}

// The cleared stage's banner over the upper field, under the stage-end screens.
void BuildCelebration(engine::Scene& scene, engine::Transform& hud) {
    auto& banner = engine::ui::CreateImage(hud, "StageClearBanner", At({0, 180}, kBanner));
    banner.SetSprite(BattleSprite("ui/banner"));
    // Neither the banner nor its text takes part in hit tests, so taps on that area reach whatever
    // lies behind.
    banner.raycastTarget = false;
    auto& line = Label(banner.transform(), "StageClearText", StageCelebration::kStageClear, {0, 12},
                       {kBanner.x - 200, 110}, kTitleFont);
    line.raycastTarget = false;
    // The script gets an object of its own, because on the banner it would be switched off along
    // with it.
    auto& celebration = scene.CreateGameObject("StageCelebration").AddComponent<StageCelebration>();
    celebration.Banner = banner.gameObject();
    celebration.BannerText = &line;
    banner.gameObject().SetActive(false);
}

}  // namespace

// Needs a match that already exists, since the builders write straight into its fields. The pause
// button is centred 420 below the top of the screen, so it covers 365 to 475 down, below the last
// reserve counter, which ends at 345.
void BuildStageEndScreens(engine::Scene& scene, engine::Transform& hud, GameManager& match) {
    // The pause button sits under the enemy reserve, clear of the field.
    auto& pauseButton = engine::ui::CreateButton(
        hud, "PauseButton", "", Placement{{-120, -420}, {110, 110}, {1, 1}, {1, 1}, {0.5f, 0.5f}});
    if (auto* image = pauseButton.GetComponent<engine::Image>()) image->SetSprite(BattleSprite("ui/pause"));
    pauseButton.onClick.AddListener([] { WithMatch([](GameManager& m) { m.PauseButton(); }); });
    // The bottom of the back-key stack: back in battle pauses. P does the same.
    scene.CreateGameObject("AndroidBackKeyManager").AddComponent<AndroidBackKeyManager>();
    // Added after the manager and before the other back-key handlers in these screens, which keeps
    // pausing at the bottom of the stack: a handler added on top of it gets the key first.
    pauseButton.gameObject().AddComponent<BackKeyButtonHandler>();
    scene.CreateGameObject("PauseKey").AddComponent<PauseKey>();

    auto& overlay = engine::ui::CreateImage(hud, "PauseOverlayCanvas", Placement::Stretch(), kDim);
    // LevelEnd has its own object outside the overlay, so hiding the overlay does not deactivate
    // the script that has to show it again.
    auto& end = scene.CreateGameObject("LevelEnd").AddComponent<LevelEnd>();
    end.PauseOverlayCanvas = overlay.gameObject();
    // The order of these two calls sets the child indices noted beside them. Anything new put
    // under the overlay belongs after both.
    BuildEndScreen(overlay.transform(), end);         // child 0
    BuildPauseMenu(overlay.transform(), match, end);  // child 1: what an app pause shows
    overlay.gameObject().SetActive(false);
    match.PauseOverlayCanvas = overlay.gameObject();

    BuildRevivePopup(hud, match);
    BuildCheckpointShop(hud, match);
    BuildCelebration(scene, hud);
}

}  // namespace vexmoor
