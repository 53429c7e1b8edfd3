/*
 * Picks the menu to build and supplies the pieces both menus are made of. BuildMenuScene reads the
 * configured variant and hands the scene to one of two builders; these start with CommonObjects,
 * which makes the start-up objects, camera, music source and canvas, then add widgets with the
 * button, label and panel helpers. Drawing order follows creation order, so a builder calls
 * Loading last to put the loading screen on top.
 */
#include "game/scenes/MenuScene.h"

#include "engine/assets/Resources.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/match/GameConfig.h"
#include "game/match/GameInitializer.h"
#include "game/match/MasterTracker.h"
#include "game/prefabs/ServicePrefabs.h"
#include "game/scenes/MenuSceneParts.h"
#include "game/screens/BackKey.h"
#include "game/screens/ClickSound.h"
#include "game/screens/LoadingScreen.h"

namespace vexmoor {

namespace menuscene {

using engine::ui::Placement;

// Both anchors are set to one point of the parent, so the size stays fixed and the position is an
// offset from that point. With anchor (1, 1) and position (-220, -70), the element stays 220 units
// left of and 70 below the top right corner at any screen shape.
Placement Anchored(engine::Vector2 anchor, engine::Vector2 position, engine::Vector2 size) {
    Placement p = Placement::At(position, size);
    p.anchorMin = p.anchorMax = anchor;
    return p;
}

// Returns the canvas to build on and passes the music object back through the second argument,
// which is overwritten whatever it held.
engine::GameObject& CommonObjects(engine::Scene& scene, engine::GameObject*& music) {
    // Start-up objects: the game-wide tracker (kept across loads, one per process) and the maker of the
    // long-lived service object.
    ClickSound::Install(scene);
    scene.CreateGameObject("MasterTracker").AddComponent<MasterTracker>();
    scene.CreateGameObject("GameInitializer").AddComponent<GameInitializer>().m_GameManager =
        kGameManagerPrefab;
    scene.CreateGameObject("AndroidBackKeyManager").AddComponent<AndroidBackKeyManager>();

    auto& camera = scene.CreateGameObject("Main Camera");
    camera.SetTag("MainCamera");
    camera.AddComponent<engine::Camera>().backgroundColor = kBackground;

    auto& bgm = scene.CreateGameObject("BackgroundMusic");
    auto& source = bgm.AddComponent<engine::AudioSource>();
    source.clip = engine::Resources::LoadAudioClip(kMenuMusic);
    source.loop = true;
    // The music is loaded and set to loop but does not start by itself; whoever receives the
    // object has to play it.
    source.playOnAwake = false;
    music = &bgm;

    auto& canvas = engine::ui::CreateCanvas(scene, "Canvas");
    auto& title = engine::ui::CreateText(canvas.transform(), "Title", "VEXMOOR",
                                         Placement::At({0, 220}, {1400, 240}), kTitleSize);
    title.color = kTitleColour;
    title.font = kTitleFont;
    return canvas;
}

engine::Button& MenuButton(engine::Transform& parent, const std::string& name, const std::string& label,
                           const Placement& placement, std::function<void()> onClick) {
    auto& button = engine::ui::CreateButton(parent, name, label, placement);
    if (auto* face = button.GetComponent<engine::Image>())
        face->SetSprite(engine::Resources::LoadSprite(kButtonSprite));
    // An empty handler is skipped because calling an empty std::function throws. Callers may
    // therefore pass {} and attach a listener later through the returned button.
    if (onClick) button.onClick.AddListener(std::move(onClick));
    return button;
}

engine::Button& IconButton(engine::Transform& parent, const std::string& name, const std::string& sprite,
                           const Placement& placement, std::function<void()> onClick) {
    auto& button = engine::ui::CreateButton(parent, name, "", placement);
    if (auto* face = button.GetComponent<engine::Image>())
        face->SetSprite(engine::Resources::LoadSprite(sprite));
    if (onClick) button.onClick.AddListener(std::move(onClick));
    return button;
}

engine::Button& CloseButton(engine::Transform& parent, const std::string& name,
                            std::function<void()> onClick) {
    // The centre is 80 units in from the top left corner and the button is 100 wide, which leaves
    // a 30-unit margin on both sides. Give it a panel as parent to get that panel's corner.
    auto& button = IconButton(parent, name, "sprites/ui/back", Anchored({0, 1}, {80, -80}, {100, 100}),
                              std::move(onClick));
    button.gameObject().AddComponent<BackKeyButtonHandler>();
    return button;
}

engine::Text& Label(engine::Transform& parent, const std::string& name, const std::string& text,
                    const Placement& placement, int size) {
    auto& label = engine::ui::CreateText(parent, name, text, placement, size);
    label.font = kTitleFont;
    label.color = engine::Color::white();
    return label;
}

engine::Image& Panel(engine::Transform& parent, const std::string& name, const Placement& placement) {
    auto& panel = engine::ui::CreateImage(parent, name, placement, kPanelColour);
    return panel;
}

// Builds a hidden confirmation prompt and the button that opens it. The same action sits behind
// YES and behind the direct exit, so it must be callable: it is invoked without a check.
engine::Button& QuitButton(engine::Transform& root, std::function<void()> quit) {
    auto& prompt = engine::ui::CreateImage(root, "QuitPrompt", Placement::Stretch(), kPromptShade);
    auto& box = Panel(prompt.transform(), "QuitPromptPanel", Placement::At({0, 0}, {760, 420}));
    Label(box.transform(), "QuitPromptText", "QUIT?", Placement::At({0, 90}, {700, 120}), 80);
    const engine::Ref<engine::GameObject> promptRef(&prompt.gameObject());
    MenuButton(box.transform(), "QuitNoButton", "NO", Placement::At({-180, -100}, {280, 110}), [promptRef] {
        if (engine::GameObject* p = promptRef.get()) p->SetActive(false);
    });
    // This takes a copy of the action and has to come before the lambda below, which moves the
    // original away. YES rather than NO has the back-key handler, so back pressed while the prompt
    // is up confirms quitting.
    MenuButton(box.transform(), "QuitYesButton", "YES", Placement::At({180, -100}, {280, 110}), quit)
        .gameObject()
        .AddComponent<BackKeyButtonHandler>();
    prompt.gameObject().SetActive(false);

    auto& button = MenuButton(root, "QuitButton", "QUIT", Anchored({1, 0}, {-200, 80}, {260, 100}),
                              [promptRef, quit = std::move(quit)] {
                                  engine::GameObject* p = promptRef.get();
                                  // Mobile platforms quit without asking, and so does any platform
                                  // if the prompt object no longer exists.
                                  if (engine::Application::isMobilePlatform() || !p) return quit();
                                  p->transform().SetAsLastSibling();  // over whatever the menu shows
                                  p->SetActive(true);
                              });
    button.gameObject().AddComponent<BackKeyButtonHandler>();
    return button;
}

// The screen covers only siblings created before it, so call this after everything else is on the
// canvas.
void Loading(engine::Transform& canvas) {
    auto& screen = engine::ui::CreateImage(canvas, "LoadingScreen", Placement::Stretch(), kBackground);
    Label(screen.transform(), "LoadingText", LoadingScreen::kText, Placement::At({0, 0}, {900, 160}), 90)
        .color = kTitleColour;
    screen.gameObject().AddComponent<LoadingScreen>();
}

}  // namespace menuscene

void BuildMenuScene(engine::Scene& scene) {
    // Any variant other than the classic one, an unknown value included, gets the sliding-panel
    // menu.
    if (GameConfig::MenuVariant() == GameConfig::kClassicMenu)
        menuscene::BuildClassicMenu(scene);
    else
        menuscene::BuildPanelsMenu(scene);
}

}  // namespace vexmoor
