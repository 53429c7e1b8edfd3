#include "game/scenes/MenuScene.h"

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuilder.h"
#include "game/match/GameInitializer.h"
#include "game/match/MasterTracker.h"
#include "game/prefabs/ServicePrefabs.h"
#include "game/tutorial/FirstTimeRoute.h"

namespace vexmoor {
namespace {
constexpr engine::Color kBackground = engine::Color::FromRGBA(0x1b1f2aff);
constexpr engine::Color kTitleColour = engine::Color::FromRGBA(0xf2c14eff);
constexpr int kTitleSize = 160;
constexpr const char* kButtonSprite = "sprites/ui/button";
}  // namespace

void BuildMenuScene(engine::Scene& scene) {
    using engine::ui::Placement;
    // Start-up objects: the game-wide tracker (kept across loads, one per process) and the maker of the
    // long-lived service object.
    scene.CreateGameObject("MasterTracker").AddComponent<MasterTracker>();
    scene.CreateGameObject("GameInitializer").AddComponent<GameInitializer>().m_GameManager =
        kGameManagerPrefab;
    scene.CreateGameObject("FirstTimeRoute").AddComponent<FirstTimeRouter>();

    auto& camera = scene.CreateGameObject("Main Camera");
    camera.SetTag("MainCamera");
    camera.AddComponent<engine::Camera>().backgroundColor = kBackground;

    auto& canvas = engine::ui::CreateCanvas(scene, "Canvas");
    auto& title = engine::ui::CreateText(canvas.transform(), "Title", "VEXMOOR",
                                         Placement::At({0, 220}, {1400, 240}), kTitleSize);
    title.color = kTitleColour;
    title.font = "fonts/DotGothic16-Regular.ttf";
    auto& play = engine::ui::CreateButton(canvas.transform(), "PlayButton", "PLAY",
                                          Placement::At({0, -160}, {480, 140}));
    if (auto* face = play.GetComponent<engine::Image>())
        face->SetSprite(engine::Resources::LoadSprite(kButtonSprite));
    play.onClick.AddListener([] { engine::Log::Info("[Menu] Play pressed"); });
}

}  // namespace vexmoor
