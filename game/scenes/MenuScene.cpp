#include "game/scenes/MenuScene.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuilder.h"

namespace vexmoor {
namespace {
constexpr engine::Color kBackground = engine::Color::FromRGBA(0x1b1f2aff);
constexpr engine::Color kTitleColour = engine::Color::FromRGBA(0xf2c14eff);
constexpr int kTitleSize = 160;
}  // namespace

void BuildMenuScene(engine::Scene& scene) {
    using engine::ui::Placement;
    auto& camera = scene.CreateGameObject("Main Camera");
    camera.SetTag("MainCamera");
    camera.AddComponent<engine::Camera>().backgroundColor = kBackground;

    auto& canvas = engine::ui::CreateCanvas(scene, "Canvas");
    auto& title = engine::ui::CreateText(canvas.transform(), "Title", "VEXMOOR",
                                         Placement::At({0, 220}, {1400, 240}), kTitleSize);
    title.color = kTitleColour;
    auto& play = engine::ui::CreateButton(canvas.transform(), "PlayButton", "PLAY",
                                          Placement::At({0, -160}, {480, 140}));
    play.onClick.AddListener([] { engine::Log::Info("[Menu] Play pressed"); });
}

}  // namespace vexmoor
