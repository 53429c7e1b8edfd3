// The battle HUD on two phone screens: touch targets of at least 48 dp, nothing over the battlefield, all
// of it on screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Objects.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/battlefield/MapGenerator.h"
#include "game/match/GameManager.h"
#include "game/prefabs/TankPrefabs.h"
#include "game/progress/PlayerProfile.h"
#include "game/scenes/TankScene.h"
#include "game/screens/WindowSettings.h"
#include "support/DataFixture.h"

using namespace vexmoor;
using engine::Rect;
using engine::Vector2;

namespace {

// The limit is held against the smaller side of a target after dividing its pixels by the screen's
// density. It comes to 72 pixels at 1.5 pixels per dp and 126 pixels at 2.625.
constexpr float kMinTouchDp = 48;
// The shipped stages: the battle laid out is stage 1 as the game ships it.
constexpr const char* kResources = VEXMOOR_SOURCE_DIR "/resources";

struct Screen {
    const char* name;
    engine::Vector2Int pixels;
    float pixelsPerDp;  // the phone's density: dpi / 160
};

// Maps two opposite corners of the local rectangle to the screen, then rebuilds the box from the
// smaller coordinates and the absolute differences. Width and height therefore come out positive
// even when an axis flips between local and screen space. Two corners describe the box only while
// the object is not rotated. The object must carry a RectTransform, because the reference cast
// throws std::bad_cast for any other transform.
Rect ScreenRectOf(engine::GameObject& go) {
    auto& rt = dynamic_cast<engine::RectTransform&>(go.transform());
    const Rect r = rt.rect();
    const Vector2 a = rt.LocalToScreenPoint({r.x, r.y}),
                  b = rt.LocalToScreenPoint({r.x + r.width, r.y + r.height});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

// The comparisons are strict, so boxes that only share an edge do not overlap: with one spanning 0
// to 10 and the next 10 to 20, the test 10 < 10 fails and the result is false.
bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

class HudLayout : public ::testing::TestWithParam<Screen> {};

TEST_P(HudLayout, TouchTargetsAreLargeAndTheFieldStaysClear) {
    const Screen& s = GetParam();
    test::DataFixture data(kResources);
    // Each control scheme gets its own engine. The setting is stored before that engine is built,
    // because the scene decides from it which controls to create.
    for (bool stick : {true, false}) {
        SCOPED_TRACE(stick ? "joystick" : "d-pad");
        PlayerProfile::JoystickEnabled(stick);
        engine::EngineSettings settings;
        settings.paths = {kResources, data.dataDir().string()};
        settings.renderEveryFrame = false;
        engine::Engine engine(std::make_unique<engine::HeadlessPlatform>(s.pixels), settings);
        engine.scenes().Register(kTankSceneName, BuildTankScene);
        RegisterTankPrefabs(engine.prefabs());
        engine.Boot();
        engine.Step(engine::HeadlessPlatform::kFrameSeconds);
        // The assertion ends the test here when there is no stage, since the layout checks further
        // down mean nothing without a battle on screen.
        ASSERT_TRUE(MapGenerator::instance && MapGenerator::instance->tankLevel) << "the stage was not built";

        auto* camera = engine::FindObjectOfType<engine::Camera>();
        ASSERT_NE(camera, nullptr);
        // The bordered field, in screen pixels (y down).
        const engine::Vector3 low = camera->WorldToScreenPoint({-15, -15, 0}, s.pixels);
        const engine::Vector3 high = camera->WorldToScreenPoint({13, 13, 0}, s.pixels);
        // With y running down the screen, the upper world corner has the smaller y. The box
        // therefore starts at high.y, and low.y - high.y is its positive height.
        const Rect field{low.x, high.y, high.x - low.x, low.y - high.y};
        const Rect screen{0, 0, static_cast<float>(s.pixels.x), static_cast<float>(s.pixels.y)};

        // The names depend on the scheme, as a control of the scheme that is switched off need not
        // exist and the lookup below demands each name it is given.
        const std::vector<const char*> targets =
            stick ? std::vector<const char*>{"Fire", "Joystick"}
                  : std::vector<const char*>{"Fire", "MoveUpButton", "MoveDownButton", "MoveLeftButton",
                                             "MoveRightButton"};
        for (const char* name : targets) {
            engine::GameObject* go = engine::Find(name);
            ASSERT_NE(go, nullptr) << name;
            const Rect r = ScreenRectOf(*go);
            EXPECT_GE(std::min(r.width, r.height) / s.pixelsPerDp, kMinTouchDp) << name;
        }
        // Sweeps the graphics instead of a fixed list of names, so a widget added to the HUD later
        // is checked as well. The ping text is handled after the loop, once the test has switched
        // it on.
        for (engine::Graphic* g : engine::FindObjectsOfType<engine::Graphic>()) {
            const std::string& name = g->gameObject().name();
            // An invisible catch area, and the stage number that stands on the gate itself.
            if (name == "JoystickZone" || name == "GateNumberText") continue;
            const Rect r = ScreenRectOf(g->gameObject());
            EXPECT_FALSE(Overlap(r, field)) << name << " covers the battlefield";
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= screen.width &&
                        r.y + r.height <= screen.height)
                << name << " leaves the screen";
        }
        // The co-op ping line ("Region / Ping") shows beside the pause button, never on it.
        GameManager* match = GameManager::instance.get();
        ASSERT_TRUE(match && match->Text_Ping);
        match->Text_Ping->gameObject().SetActive(true);
        // No frame runs between switching the text on and measuring it, so the layout has to be
        // brought up to date by hand. Without this the rectangle could still be the one from
        // before.
        dynamic_cast<engine::RectTransform&>(match->Text_Ping->transform()).SyncLayout();
        engine::GameObject* pause = engine::Find("PauseButton");
        ASSERT_NE(pause, nullptr);
        const Rect ping = ScreenRectOf(match->Text_Ping->gameObject()), button = ScreenRectOf(*pause);
        EXPECT_FALSE(Overlap(ping, button))
            << ping.x << "," << ping.y << " " << ping.width << "x" << ping.height << " vs " << button.x << ","
            << button.y << " " << button.width << "x" << button.height;
    }
}

// In dp the two screens are about 853 x 480 and 914 x 411, so the second has more pixels but less
// height for the controls. The screen's name becomes the test's suffix, for which GoogleTest wants
// letters and digits only.
INSTANTIATE_TEST_SUITE_P(Phones, HudLayout,
                         ::testing::Values(Screen{"Hd720", {1280, 720}, 1.5f},  // a 6.1-inch phone, 240 dpi
                                           Screen{"Wide1080", {2400, 1080}, 2.625f}),
                         [](const auto& info) { return std::string(info.param.name); });

// Windows of any shape, portrait ones included: the field is drawn whole in its band, and nothing of the
// HUD or the controls lies on it or outside the band.
TEST(WindowLayout, AnyWindowShapeShowsTheWholeFieldWithTheHudBesideIt) {
    struct Shape {
        const char* name;
        engine::Vector2Int pixels;
    };
    for (const Shape& s :
         {Shape{"portrait 500x700", {500, 700}}, Shape{"4:3", {1024, 768}}, Shape{"16:10", {1280, 800}},
          Shape{"16:9", {1280, 720}}, Shape{"21:9", {2520, 1080}}}) {
        SCOPED_TRACE(s.name);
        test::DataFixture data(kResources);
        engine::EngineSettings settings;
        settings.paths = {kResources, data.dataDir().string()};
        settings.renderEveryFrame = false;
        engine::Engine engine(std::make_unique<engine::HeadlessPlatform>(s.pixels), settings);
        // Installed before Boot, so that the window rules already apply when the battle scene is
        // built and laid out.
        WindowSettings::Install(engine);
        engine.scenes().Register(kTankSceneName, BuildTankScene);
        RegisterTankPrefabs(engine.prefabs());
        engine.Boot();
        engine.Step(engine::HeadlessPlatform::kFrameSeconds);
        ASSERT_TRUE(MapGenerator::instance && MapGenerator::instance->tankLevel) << "the stage was not built";
        // Per-frame rendering is off in the settings, so one picture is drawn explicitly before
        // the output size and the layout are read.
        engine.Render();

        // From here on positions are measured in the renderer's output, which may be smaller than
        // the window but not larger. Camera points and HUD rectangles have to be compared in this
        // same space.
        const engine::Vector2Int view = engine.platform().renderer().outputSize();
        EXPECT_LE(view.x, s.pixels.x);
        EXPECT_LE(view.y, s.pixels.y);
        auto* camera = engine::FindObjectOfType<engine::Camera>();
        ASSERT_NE(camera, nullptr);
        const engine::Vector3 low = camera->WorldToScreenPoint({-15, -15, 0}, view);
        const engine::Vector3 high = camera->WorldToScreenPoint({13, 13, 0}, view);
        const Rect field{low.x, high.y, high.x - low.x, low.y - high.y};
        EXPECT_TRUE(field.x >= 0 && field.y >= 0 && field.x + field.width <= view.x &&
                    field.y + field.height <= view.y)
            << "the field is cut off";
        for (engine::Graphic* g : engine::FindObjectsOfType<engine::Graphic>()) {
            const std::string& name = g->gameObject().name();
            if (name == "JoystickZone" || name == "GateNumberText") continue;
            const Rect r = ScreenRectOf(g->gameObject());
            EXPECT_FALSE(Overlap(r, field)) << name << " covers the battlefield";
            // The right and bottom edges get half a pixel of slack for rounding when the layout is
            // scaled to the picture; the left and top edges get none.
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= view.x + 0.5f &&
                        r.y + r.height <= view.y + 0.5f)
                << name << " leaves the picture";
        }
    }
}

}  // namespace
