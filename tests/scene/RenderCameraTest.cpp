/*
 * Checks how a camera converts between world points and screen pixels, and which camera counts as
 * the main one. The conversion tests share one camera set-up and compare results worked out by
 * hand, then send points there and back. The selection test builds a row of cameras for each case
 * and compares Camera::main() with the one expected. Cameras are made inside the scene lambda and
 * kept by pointer for use once the engine is running.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "support/CaseName.h"
#include "support/TestEngine.h"

using namespace engine;
using vexmoor::test::TestEngine;

namespace {

constexpr Vector2Int kScreen{960, 540};

// Camera at (2, 1) showing 5.4 units above and below: 50 pixels per unit on a 540-pixel-high screen.
Camera& PlaceCamera(Scene& s) {
    auto& go = s.CreateGameObject("Camera");
    go.transform().SetPosition({2, 1, -10});
    auto& camera = go.AddComponent<Camera>();
    camera.orthographicSize = 5.4f;
    return camera;
}

TEST(RenderCamera, MapsWorldToScreenPixelsFromTheTopLeft) {
    Camera* camera = nullptr;
    TestEngine t([&](Scene& s) { camera = &PlaceCamera(s); });
    struct Case {
        Vector3 world;
        Vector2 pixel;
    };
    // At 50 pixels per unit, (3, 2) is one unit right of and above the camera: 480 + 50 = 530 and
    // 270 - 50 = 220, since pixels count downwards. Points off the screen are not clamped: (-100,
    // 50) gives 480 - 5100 = -4620 and 270 - 2450 = -2180.
    for (Case c : {Case{{2, 1}, {480, 270}}, Case{{3, 2}, {530, 220}}, Case{{2 - 9.6f, 1 + 5.4f}, {0, 0}},
                   Case{{2 + 9.6f, 1 - 5.4f}, {960, 540}}, Case{{-100, 50}, {-4620, -2180}}}) {
        Vector3 p = camera->WorldToScreenPoint(c.world, kScreen);
        EXPECT_NEAR(p.x, c.pixel.x, 1e-3) << c.world.x << "," << c.world.y;
        EXPECT_NEAR(p.y, c.pixel.y, 1e-3) << c.world.x << "," << c.world.y;
    }
    // The running engine's output is the default screen.
    Vector3 viaEngine = camera->WorldToScreenPoint({3, 2, 0});
    EXPECT_NEAR(viaEngine.x, 530, 1e-3);
    EXPECT_NEAR(viaEngine.y, 220, 1e-3);
}

TEST(RenderCamera, ScreenAndWorldPointsRoundTrip) {
    Camera* camera = nullptr;
    TestEngine t([&](Scene& s) { camera = &PlaceCamera(s); });
    // The last point lies off the z = 0 plane, so the depth has to survive the round trip too.
    for (Vector3 world :
         {Vector3{0, 0, 0}, Vector3{-14, 11, 0}, Vector3{7.25f, -3.5f, 0}, Vector3{2, 1, 5}}) {
        Vector3 back = camera->ScreenToWorldPoint(camera->WorldToScreenPoint(world));
        EXPECT_NEAR(back.x, world.x, 1e-4);
        EXPECT_NEAR(back.y, world.y, 1e-4);
        EXPECT_NEAR(back.z, world.z, 1e-4);
    }
    Vector3 pixel{123.5f, 456.25f, 10};  // z: ten units in front of the camera
    Vector3 round = camera->WorldToScreenPoint(camera->ScreenToWorldPoint(pixel));
    EXPECT_NEAR(round.x, pixel.x, 1e-3);
    EXPECT_NEAR(round.y, pixel.y, 1e-3);
    // The camera stands at z = -10, so ten units in front of it is z = 0.
    EXPECT_NEAR(camera->ScreenToWorldPoint(pixel).z, 0, 1e-4);
}

TEST(RenderCamera, ADegenerateSizeStaysFinite) {
    Camera* camera = nullptr;
    TestEngine t([&](Scene& s) { camera = &PlaceCamera(s); });
    // Half the view height is what the scale is divided by, so zero is the case that could give
    // infinity. Just finiteness is required; the resulting position is left open.
    for (float size : {0.0f, -3.0f}) {
        camera->orthographicSize = size;
        Vector3 p = camera->WorldToScreenPoint({3, 2, 0}, kScreen);
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << size;
    }
}

struct MainCase {
    const char* name;
    struct Cam {
        bool tagged, enabled, active;
    };
    std::vector<Cam> cameras;  // in creation order
    int expected;              // index of the main camera, -1 for none
};

class RenderCameraMain : public ::testing::TestWithParam<MainCase> {};

// A tagged camera wins over an untagged one made earlier, but just while it is enabled and its
// object active. Otherwise the first usable untagged camera is taken, and with none usable the
// answer is null.
TEST_P(RenderCameraMain, PrefersTheFirstEnabledTaggedCamera) {
    std::vector<Camera*> made;
    TestEngine t([&](Scene& s) {
        // An object without a camera, which the search must pass over. It is not added to made, so
        // the indices in the cases count cameras alone.
        s.CreateGameObject("Plain");
        for (const auto& c : GetParam().cameras) {
            auto& go = s.CreateGameObject("Camera");
            if (c.tagged) go.SetTag(Camera::kMainCameraTag);
            auto& camera = go.AddComponent<Camera>();
            camera.SetEnabled(c.enabled);
            go.SetActive(c.active);
            made.push_back(&camera);
        }
    });
    Camera* expected = GetParam().expected < 0 ? nullptr : made[GetParam().expected];
    EXPECT_EQ(Camera::main(), expected) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RenderCameraMain,
    ::testing::Values(MainCase{"none", {}, -1},
                      MainCase{"untagged only", {{false, true, true}, {false, true, true}}, 0},
                      MainCase{
                          "tagged beats an earlier untagged", {{false, true, true}, {true, true, true}}, 1},
                      MainCase{"disabled tagged falls back", {{true, false, true}, {false, true, true}}, 1},
                      MainCase{"inactive tagged falls back", {{false, true, true}, {true, true, false}}, 0},
                      MainCase{"all disabled", {{true, false, true}, {false, true, false}}, -1}),
    vexmoor::test::CaseName{});

}  // namespace
