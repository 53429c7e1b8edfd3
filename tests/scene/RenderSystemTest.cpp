// The world pass through the headless engine: camera, sprites and tile maps drawn into the 960×540 frame.
#include <gtest/gtest.h>

#include <stdexcept>

#include "RenderTestKit.h"
#include "engine/core/Objects.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/SpriteSheet.h"
#include "engine/render/Tilemap.h"
#include "engine/render/TilemapRenderer.h"
#include "support/CaseName.h"
#include "support/TestEngine.h"

using namespace engine;
using namespace vexmoor::test;

namespace {

// A camera at the origin with 50 pixels per unit over navy: world (0, 0) is pixel (480, 270), and the
// unit square [0, 1] × [0, 1] covers pixels 480..529 across and 220..269 down.
class RenderWorld : public ::testing::Test {
protected:
    // The orthographic size is half the view height in world units, so 540 / (2 × 5.4) gives the
    // 50 pixels per unit that the pixel numbers in these tests rest on. Changing it shifts nearly
    // every expected coordinate.
    RenderWorld() {
        auto& go = t.scene().CreateGameObject("Main Camera");
        go.SetTag(Camera::kMainCameraTag);
        go.transform().SetPosition({0, 0, -10});
        camera = &go.AddComponent<Camera>();
        camera->orthographicSize = 5.4f;
        camera->backgroundColor = kNavy.color();
    }

    Renderer& renderer() { return t.engine().platform().renderer(); }
    RenderSystem& rendering() { return t.engine().rendering(); }

    // A one-unit square sprite of one colour (2 pixels at 2 pixels per unit).
    std::shared_ptr<const Sprite> Solid(Rgba c) {
        return SpriteFromTexture(SolidTexture(renderer(), 2, 2, c), 2);
    }

    // The default pivot is the middle, so `at` is the centre of the square: a sprite at (0.5, 0.5)
    // fills the same pixels as tile cell (0, 0). The returned reference lets a test adjust the
    // renderer before drawing.
    SpriteRenderer& AddSprite(std::shared_ptr<const Sprite> sprite, Vector3 at = {},
                              const char* name = "Sprite") {
        auto& go = t.scene().CreateGameObject(name);
        go.transform().SetPosition(at);
        auto& r = go.AddComponent<SpriteRenderer>();
        r.SetSprite(std::move(sprite));
        return r;
    }

    // Map and renderer sit on the same object, which is how tests reach the renderer from the
    // returned map with GetComponent.
    Tilemap& AddTilemap(const char* name = "Tiles") {
        auto& go = t.scene().CreateGameObject(name);
        auto& map = go.AddComponent<Tilemap>();
        go.AddComponent<TilemapRenderer>();
        return map;
    }

    // The sprite is white and the colour comes from the tile's tint, so a tile shows the expected
    // colour only if the tint is multiplied in.
    std::shared_ptr<const Tile> MakeTile(Rgba c) {
        return std::make_shared<const Tile>(Tile{"tile", Solid(kWhite), c.color()});
    }

    // Renders without advancing the engine. A test that needs a destroy or a scene load to be
    // finished calls t.Frame() first.
    Frame Draw() {
        t.engine().Render();
        return Frame::Of(renderer());
    }

    // The pixel under a world point.
    Rgba At(const Frame& f, Vector2 world) {
        // Uses the camera as it is now, not as it was when the frame was drawn, so sample before
        // moving it. Fractions are cut off: (3.45, 0.45) maps to (652.5, 247.5) and reads pixel
        // (652, 247).
        Vector3 p = camera->WorldToScreenPoint(world);
        return f.at(static_cast<int>(p.x), static_cast<int>(p.y));
    }

    TestEngine t;
    // Not owned: the object belongs to the scene. Once that object is destroyed or another scene
    // is loaded, neither this pointer nor At() may be used, and such tests read pixels with f.at()
    // instead.
    Camera* camera = nullptr;
};

TEST_F(RenderWorld, ACameraASpriteAndATileMapMakeAPicture) {
    AddSprite(Solid(kRed), {3, 0});
    Tilemap& map = AddTilemap();
    // Columns −5..−3 and rows 0..2 fill world [−5, −2] × [0, 3]: nine tiles, with x = −1.9 just
    // past the right edge.
    for (int x = -5; x < -2; ++x)
        for (int y = 0; y < 3; ++y)
            map.SetTile({x, y}, MakeTile(kGreen));  // tinted white tiles

    Frame f = Draw();
    EXPECT_EQ(At(f, {3, 0}), kRed);
    EXPECT_EQ(At(f, {3.45f, 0.45f}), kRed);
    EXPECT_EQ(At(f, {3.55f, 0}), kNavy);  // the sprite is one unit wide about its centre
    EXPECT_EQ(At(f, {-4.5f, 1.5f}), kGreen);
    EXPECT_EQ(At(f, {-1.9f, 1.5f}), kNavy);
    EXPECT_EQ(f.at(0, 0), kNavy);
    EXPECT_EQ(rendering().lastFrame().sprites, 1);
    EXPECT_EQ(rendering().lastFrame().tiles, 9);
}

TEST_F(RenderWorld, TileCellsMeetExactlyOnTheirGridLines) {
    Tilemap& map = AddTilemap();
    map.SetTile({0, 0}, MakeTile(kGreen));
    map.SetTile({1, 0}, MakeTile(kRed));
    Frame f = Draw();
    // Cell (0, 0) covers pixels 480..529 across and 220..269 down.
    EXPECT_EQ(f.at(480, 220), kGreen);
    // World x = 1 falls on pixel 530, so 529 is the last green column and 530 the first red one,
    // with neither gap nor overlap. The three navy checks below look one pixel outside to the
    // left, below and above.
    EXPECT_EQ(f.at(529, 269), kGreen);
    EXPECT_EQ(f.at(530, 269), kRed);
    EXPECT_EQ(f.at(479, 250), kNavy);
    EXPECT_EQ(f.at(500, 270), kNavy);
    EXPECT_EQ(f.at(500, 219), kNavy);
}

TEST_F(RenderWorld, AClearedTileDisappears) {
    Tilemap& map = AddTilemap();
    map.SetTile({1, 1}, MakeTile(kGreen));
    map.SetTile({2, 1}, MakeTile(kGreen));
    EXPECT_EQ(At(Draw(), {1.5f, 1.5f}), kGreen);
    map.ClearTile({1, 1});
    Frame f = Draw();
    EXPECT_EQ(At(f, {1.5f, 1.5f}), kNavy);
    EXPECT_EQ(At(f, {2.5f, 1.5f}), kGreen);
    map.ClearAllTiles();
    EXPECT_EQ(At(Draw(), {2.5f, 1.5f}), kNavy);
    // lastFrame() describes the latest Draw(), here the one made inside the check above.
    EXPECT_EQ(rendering().lastFrame().tiles, 0);
}

TEST_F(RenderWorld, AnAnimatedTileShowsItsFramesInTurnAllCellsInStep) {
    // The tile's own sprite is white, a colour no check expects, so showing it instead of the
    // animation frames would fail.
    auto tile = std::make_shared<Tile>(Tile{"pool", Solid(kWhite), Color::white()});
    tile->frames = {Solid(kRed), Solid(kGreen), Solid(kBlue)};
    tile->framesPerSecond = 2;
    Tilemap& map = AddTilemap();
    map.SetTile({0, 0}, tile);
    // The same tile object in a second cell: both cells have to show the same frame at the same
    // moment.
    map.SetTile({-3, 1}, tile);
    // Halfway through each frame's half second, so no frame edge is near; the fourth wraps to the first.
    t.Seconds(0.25);
    // At 2 frames a second each half-second step moves on by one frame: 0.25, 0.75, 1.25 and 1.75
    // seconds give frames 0, 1, 2 and 0 again.
    for (Rgba expected : {kRed, kGreen, kBlue, kRed}) {
        Frame f = Draw();
        EXPECT_EQ(At(f, {0.5f, 0.5f}), expected) << Time::time();
        EXPECT_EQ(At(f, {-2.5f, 1.5f}), expected) << Time::time();
        t.Seconds(0.5);
    }
}

// `shows` is 'A' or 'B', the object expected on top; A is drawn red and B green.
struct SortCase {
    const char* name;
    const char* layerA;
    int orderA;
    const char* layerB;  // B is created after A
    int orderB;
    char shows;
};

// RenderWorld already derives from ::testing::Test, so only the parameter interface is added here.
class RenderSorting : public RenderWorld, public ::testing::WithParamInterface<SortCase> {};

TEST_P(RenderSorting, LayerThenOrderThenCreationDecideWhatShows) {
    // Layers are listed from back to front. Default is deliberately in the middle, so cases can
    // place a sprite both under it and over it.
    rendering().SetSortingLayers({"Background", "Default", "Foreground"});
    const auto& c = GetParam();
    // Both sprites cover exactly the same square, so the colour seen there tells which was drawn
    // last.
    auto& a = AddSprite(Solid(kRed), {0.5f, 0.5f}, "A");
    auto& b = AddSprite(Solid(kGreen), {0.5f, 0.5f}, "B");
    a.sortingLayerName = c.layerA, a.sortingOrder = c.orderA;
    b.sortingLayerName = c.layerB, b.sortingOrder = c.orderB;
    EXPECT_EQ(At(Draw(), {0.5f, 0.5f}), c.shows == 'A' ? kRed : kGreen) << c.name;
}

// The layer is compared first, then the order, then creation. Foreground at −100 therefore still
// covers Default at 100. An unknown layer takes Default's place: "Nowhere" with order 1 beats
// Default with order 0, but with order 50 it still loses to Foreground.
INSTANTIATE_TEST_SUITE_P(
    Cases, RenderSorting,
    ::testing::Values(SortCase{"ties go to the later object", "Default", 0, "Default", 0, 'B'},
                      SortCase{"higher order wins", "Default", 1, "Default", 0, 'A'},
                      SortCase{"negative order goes under", "Default", 0, "Default", -1, 'A'},
                      SortCase{"later layer beats any order", "Foreground", -100, "Default", 100, 'A'},
                      SortCase{"earlier layer loses", "Default", 0, "Background", 100, 'A'},
                      SortCase{"unknown layer sorts as Default", "Nowhere", 1, "Default", 0, 'A'},
                      SortCase{"unknown layer is under later layers", "Nowhere", 50, "Foreground", 0, 'B'}),
    vexmoor::test::CaseName{});

TEST_F(RenderWorld, SortingLayersDefaultAndMissingDefault) {
    EXPECT_EQ(rendering().sortingLayers(), std::vector<std::string>{"Default"});
    // The list has no Default, so it is put in front and the given names move up by one: Ground
    // becomes 1 and Air 2.
    rendering().SetSortingLayers({"Ground", "Air"});
    EXPECT_EQ(rendering().sortingLayers(), (std::vector<std::string>{"Default", "Ground", "Air"}));
    EXPECT_EQ(rendering().SortingLayerIndex("Air"), 2);
    // An unknown name falls back to Default, which is at index 0 in this list.
    EXPECT_EQ(rendering().SortingLayerIndex("Elsewhere"), 0);
}

TEST_F(RenderWorld, TileMapsAndSpritesSortTogether) {
    auto& sprite = AddSprite(Solid(kRed), {0.5f, 0.5f});
    Tilemap& map = AddTilemap();
    map.SetTile({0, 0}, MakeTile(kGreen));
    EXPECT_EQ(At(Draw(), {0.5f, 0.5f}), kGreen);  // created later
    // Raising the order by turns moves each one over the other, which shows that sprites and maps
    // share one sort rather than being drawn in separate passes.
    sprite.sortingOrder = 1;
    EXPECT_EQ(At(Draw(), {0.5f, 0.5f}), kRed);
    map.GetComponent<TilemapRenderer>()->sortingOrder = 2;
    EXPECT_EQ(At(Draw(), {0.5f, 0.5f}), kGreen);
}

// The four colours are what must appear in each quarter on screen after the pose is applied, not
// where they lie in the texture.
struct PoseCase {
    const char* name;
    float rotation;
    Vector3 scale;
    bool flipX, flipY;
    float parentRotation;
    Rgba topLeft, topRight, bottomLeft, bottomRight;
};

class RenderPose : public RenderWorld, public ::testing::WithParamInterface<PoseCase> {};

TEST_P(RenderPose, RotationScaleAndFlipsTurnThePicture) {
    const auto& c = GetParam();
    auto& parent = t.scene().CreateGameObject("Parent");
    parent.transform().SetLocalEulerAngles({0, 0, c.parentRotation});
    auto& r = AddSprite(SpriteFromTexture(QuadrantTexture(renderer()), 1));  // two units wide
    // The parent is set before the local rotation and scale, so whatever reparenting does to the
    // local pose, the case's values are the ones in force when drawing.
    r.transform().SetParent(&parent.transform());
    r.transform().SetLocalEulerAngles({0, 0, c.rotation});
    r.transform().SetLocalScale(c.scale);
    r.flipX = c.flipX, r.flipY = c.flipY;
    Frame f = Draw();
    // The sprite spans −1..1 on both axes, so these points are the middles of its quarters, well
    // away from any edge.
    EXPECT_EQ(At(f, {-0.5f, 0.5f}), c.topLeft) << c.name;
    EXPECT_EQ(At(f, {0.5f, 0.5f}), c.topRight) << c.name;
    EXPECT_EQ(At(f, {-0.5f, -0.5f}), c.bottomLeft) << c.name;
    EXPECT_EQ(At(f, {0.5f, -0.5f}), c.bottomRight) << c.name;
}

// Positive angles turn anticlockwise: at 90 degrees the green top-right quarter moves to the top
// left and the red top-left one to the bottom left. A flip and a negative scale on the same axis
// cancel out, and a parent's 45 degrees plus the sprite's own 45 must look the same as a single
// 90.
INSTANTIATE_TEST_SUITE_P(
    Cases, RenderPose,
    ::testing::Values(
        PoseCase{"plain", 0, {1, 1, 1}, false, false, 0, kRed, kGreen, kBlue, kWhite},
        PoseCase{"flipX", 0, {1, 1, 1}, true, false, 0, kGreen, kRed, kWhite, kBlue},
        PoseCase{"flipY", 0, {1, 1, 1}, false, true, 0, kBlue, kWhite, kRed, kGreen},
        PoseCase{"mirrored scale", 0, {-1, 1, 1}, false, false, 0, kGreen, kRed, kWhite, kBlue},
        PoseCase{"flip undoes mirror", 0, {-1, 1, 1}, true, false, 0, kRed, kGreen, kBlue, kWhite},
        PoseCase{"quarter turn left", 90, {1, 1, 1}, false, false, 0, kGreen, kWhite, kRed, kBlue},
        PoseCase{"quarter turn right", -90, {1, 1, 1}, false, false, 0, kBlue, kRed, kWhite, kGreen},
        PoseCase{"half turn", 180, {1, 1, 1}, false, false, 0, kWhite, kBlue, kGreen, kRed},
        PoseCase{"whole turn", 360, {1, 1, 1}, false, false, 0, kRed, kGreen, kBlue, kWhite},
        PoseCase{"turned by its parent", 0, {1, 1, 1}, false, false, 90, kGreen, kWhite, kRed, kBlue},
        PoseCase{"turns add up", 45, {1, 1, 1}, false, false, 45, kGreen, kWhite, kRed, kBlue}),
    vexmoor::test::CaseName{});

struct PlacementCase {
    const char* name;
    float pixelsPerUnit;
    Vector2 pivot;
    Vector3 scale;
    Rect covers;  // world rectangle the 4×4-pixel sprite placed at (1, 1) must cover exactly
};

class RenderPlacement : public RenderWorld, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(RenderPlacement, PixelsPerUnitPivotAndScalePlaceTheSprite) {
    const auto& c = GetParam();
    // The sprite is copied into a non-const one so that its pivot can be changed before it is
    // handed to the renderer.
    auto sprite =
        std::make_shared<Sprite>(*SpriteFromTexture(SolidTexture(renderer(), 4, 4, kRed), c.pixelsPerUnit));
    sprite->pivot = c.pivot;
    AddSprite(sprite, {1, 1}).transform().SetLocalScale(c.scale);
    Frame f = Draw();
    // The margin is two and a half pixels, enough to keep rounding at the edge from deciding a
    // check.
    constexpr float kIn = 0.05f;  // a pixel is 0.02 units
    Rect r = c.covers;
    // Two opposite corners must be red inside, and one point beyond each of the four sides must be
    // navy, so a sprite that is too small, too large or shifted fails.
    for (Vector2 inside : {Vector2{r.x + kIn, r.y + kIn}, Vector2{r.xMax() - kIn, r.yMax() - kIn}})
        EXPECT_EQ(At(f, inside), kRed) << c.name << " at " << inside.x << "," << inside.y;
    for (Vector2 outside : {Vector2{r.x - kIn, r.y + kIn}, Vector2{r.xMax() + kIn, r.y + kIn},
                            Vector2{r.x + kIn, r.y - kIn}, Vector2{r.x + kIn, r.yMax() + kIn}})
        EXPECT_EQ(At(f, outside), kNavy) << c.name << " at " << outside.x << "," << outside.y;
}

// Each side is 4 / pixels per unit × scale, laid out so that the pivot lands on (1, 1). At 2
// pixels per unit the side is 2 and a centred pivot gives 0..2. With a bottom-left pivot and scale
// (2, 3) the sprite grows only right and up, to x 1..3 and y 1..4.
INSTANTIATE_TEST_SUITE_P(
    Cases, RenderPlacement,
    ::testing::Values(PlacementCase{"centred", 4, {0.5f, 0.5f}, {1, 1, 1}, {0.5f, 0.5f, 1, 1}},
                      PlacementCase{
                          "fewer pixels per unit is bigger", 2, {0.5f, 0.5f}, {1, 1, 1}, {0, 0, 2, 2}},
                      PlacementCase{"pivot at the bottom-left", 4, {0, 0}, {1, 1, 1}, {1, 1, 1, 1}},
                      PlacementCase{"pivot at the top-right", 4, {1, 1}, {1, 1, 1}, {0, 0, 1, 1}},
                      PlacementCase{"scaled about the pivot", 4, {0, 0}, {2, 3, 1}, {1, 1, 2, 3}}),
    vexmoor::test::CaseName{});

TEST_F(RenderWorld, HiddenRenderersAreNotDrawn) {
    struct Case {
        const char* name;
        std::function<void(SpriteRenderer&)> hide;
    };
    const Case cases[] = {
        {"inactive object", [](SpriteRenderer& r) { r.gameObject().SetActive(false); }},
        {"disabled renderer", [](SpriteRenderer& r) { r.SetEnabled(false); }},
        {"inactive parent",
         [this](SpriteRenderer& r) {
             auto& parent = t.scene().CreateGameObject("Parent");
             r.transform().SetParent(&parent.transform());
             parent.SetActive(false);
         }},
        {"destroyed this frame", [](SpriteRenderer& r) { Destroy(r.gameObject()); }},
        {"invisible colour", [](SpriteRenderer& r) { r.color = Color::clear(); }},
        {"no sprite", [](SpriteRenderer& r) { r.SetSprite(nullptr); }},
    };
    for (const auto& c : cases) {
        auto& r = AddSprite(Solid(kRed), {0.5f, 0.5f});
        c.hide(r);
        // Drawn straight after hiding, with no engine frame between, so even the object destroyed
        // in this frame must already be gone from the picture.
        EXPECT_EQ(At(Draw(), {0.5f, 0.5f}), kNavy) << c.name;
        EXPECT_EQ(rendering().lastFrame().sprites, 0) << c.name;
        // Clears the square for the next case, since a leftover sprite would spoil its colour and
        // count; t.Frame() lets the destroy take effect. The "destroyed this frame" case destroys
        // its object a second time here, so the object has to stay reachable until that frame
        // runs.
        Destroy(r.gameObject());
        t.Frame();
    }
}

TEST_F(RenderWorld, OnlyTheCellsOnScreenAreDrawn) {
    Tilemap& map = AddTilemap();
    auto tile = MakeTile(kGreen);
    // 40,000 cells, far more than fit on screen, so the count below shows that the rest were
    // skipped. The map is also big enough to fill the view after the move and turn: the screen
    // corners lie about 11 units from the centre.
    for (int x = -100; x < 100; ++x)
        for (int y = -100; y < 100; ++y)
            map.SetTile({x, y}, tile);
    Draw();
    // 19.2 × 10.8 units on screen: columns −10..9 and rows −6..5, edge cells partly.
    EXPECT_EQ(rendering().lastFrame().tiles, 20 * 12);

    // Turned and moved, the map must still cover the whole screen: culling may not drop a visible cell.
    map.transform().SetPosition({3.3f, -2.7f});
    map.transform().SetLocalEulerAngles({0, 0, 30});
    Frame f = Draw();
    // The four corners and the centre: a visible range worked out too tightly for a turned map
    // would leave background at the corners first.
    for (auto [x, y] : {std::pair{0, 0}, {959, 0}, {0, 539}, {959, 539}, {480, 270}})
        EXPECT_EQ(f.at(x, y), kGreen) << x << "," << y;
}

TEST_F(RenderWorld, TileMapsFollowTheirTransformAndCellSize) {
    Tilemap& map = AddTilemap();
    map.cellSize = {0.5f, 0.5f};
    map.transform().SetPosition({-2, -2});
    map.SetTile({1, 1}, MakeTile(kGreen));                           // world [-1.5, -1] on both axes
    map.GetComponent<TilemapRenderer>()->color = Color{1, 0, 0, 1};  // multiplies the tile's own colour
    // Cell (2, 2) starts at −2 + 2 × 0.5 = −1 and ends at −0.5 on both axes. White times the
    // renderer's red leaves red.
    map.SetTile({2, 2}, MakeTile(kWhite));
    Frame f = Draw();
    EXPECT_EQ(At(f, {-1.25f, -1.25f}), kBlack);  // green × red
    EXPECT_EQ(At(f, {-0.75f, -0.75f}), kRed);
    EXPECT_EQ(At(f, {-1.55f, -1.25f}), kNavy);
}

TEST_F(RenderWorld, TheCameraDecidesTheViewAndBackground) {
    // The view reaches 9.6 units to each side, while this sprite begins at x = 11.5.
    AddSprite(Solid(kRed), {12, 0});
    Draw();
    EXPECT_EQ(rendering().lastFrame().sprites, 0);  // off screen
    camera->transform().SetPosition({12, 0, -10});
    camera->backgroundColor = kBlue.color();
    Frame f = Draw();
    EXPECT_EQ(f.at(480, 270), kRed);
    EXPECT_EQ(f.at(10, 10), kBlue);

    // 540 / (2 × 2.7) is 100 pixels per unit, so the sprite begins 50 pixels left of the centre,
    // at pixel 430. The checks read 431, just inside, and 429, just outside.
    camera->orthographicSize = 2.7f;  // zoomed in twice: the one-unit sprite spans 100 pixels
    f = Draw();
    EXPECT_EQ(f.at(480 - 49, 270), kRed);
    EXPECT_EQ(f.at(480 - 51, 270), kBlue);
}

TEST_F(RenderWorld, WithoutACameraTheFrameIsBlackButTheOverlayStillDraws) {
    AddSprite(Solid(kRed));
    rendering().SetOverlayPass([](Renderer& r) { r.FillRect({0, 0, 10, 10}, Color::green()); });
    Destroy(camera->gameObject());
    // Runs a frame so that the camera is really gone before drawing.
    t.Frame();
    Frame f = Draw();
    // The sprite at the origin would cover this pixel if the world were drawn, so black shows both
    // that the world pass was skipped and that the frame was cleared.
    EXPECT_EQ(f.at(480, 270), kBlack);
    EXPECT_EQ(f.at(5, 5), kGreen);
}

TEST_F(RenderWorld, TheOverlayDrawsOverTheWorldWithNoClip) {
    AddSprite(Solid(kRed), {0.5f, 0.5f});
    int runs = 0;
    rendering().SetOverlayPass([&](Renderer& r) {
        ++runs;
        // The overlay works in frame pixels. This rectangle lies inside the sprite's square,
        // pixels 480..529 by 220..269, so (505, 245) tests the overlay and (520, 260) the sprite
        // around it.
        r.FillRect({500, 240, 10, 10}, Color::green());
        r.SetClip(RectInt{0, 0, 1, 1});  // left set on purpose: the next frame must not inherit it
    });
    Frame f = Draw();
    EXPECT_EQ(f.at(505, 245), kGreen);
    EXPECT_EQ(f.at(520, 260), kRed);
    f = Draw();
    // Both this pixel and the background one below lie outside the one-pixel clip left by the
    // previous overlay, so they are right only if the clip is reset before the world is drawn.
    EXPECT_EQ(f.at(520, 260), kRed);
    EXPECT_EQ(f.at(300, 100), kNavy);
    EXPECT_EQ(runs, 2);
}

TEST_F(RenderWorld, AThrowingOverlayIsLoggedAndTheWorldStays) {
    AddSprite(Solid(kRed), {0.5f, 0.5f});
    rendering().SetOverlayPass([](Renderer&) { throw std::runtime_error("canvas broke"); });
    // Capturing starts before Draw(), which must return normally: the exception has to be caught
    // and logged inside Render(), leaving the world that was drawn before the overlay.
    LineCapture log;
    EXPECT_EQ(At(Draw(), {0.5f, 0.5f}), kRed);
    EXPECT_TRUE(log.Mentions("canvas broke"));
}

TEST_F(RenderWorld, ObjectsKeptAcrossLoadsAreDrawnToo) {
    auto& kept = AddSprite(Solid(kRed), {0.5f, 0.5f}, "Kept");
    DontDestroyOnLoad(kept.gameObject());
    t.engine().scenes().Register("Next", [](Scene& s) {
        // The new camera gets no main-camera tag, yet the world has to be drawn through it. Its
        // background is left at the default, so black instead of the fixture's navy shows that
        // this camera is in use.
        auto& go = s.CreateGameObject("Camera");
        go.AddComponent<Camera>().orthographicSize = 5.4f;
    });
    SceneManager::LoadScene("Next");
    // The load takes effect during this frame. The fixture's camera goes with the old scene, so
    // the checks below use fixed pixels.
    t.Frame();
    Frame f = Draw();
    EXPECT_EQ(f.at(500, 250), kRed);
    EXPECT_EQ(f.at(10, 10), kBlack);  // the new scene's camera
}

TEST_F(RenderWorld, ASlicedSpriteShowsOnlyItsCell) {
    // The left cell is red and the right one green, so red inside the drawn sprite would mean
    // pixels read from its neighbour.
    auto atlas = PaintTexture(renderer(), 4, 2, [](int x, int) { return x < 2 ? kRed : kGreen; });
    auto sprites = SliceGrid(atlas, 2, 2, 2, "atlas");
    ASSERT_EQ(sprites.size(), 2u);
    AddSprite(sprites[1], {0.5f, 0.5f});
    Frame f = Draw();
    // The sprite covers [0, 1] on both axes. This point is close to its left edge, the side that
    // borders the red cell in the atlas, where reading past the cell would show first.
    EXPECT_EQ(At(f, {0.05f, 0.05f}), kGreen);
    EXPECT_EQ(At(f, {0.95f, 0.95f}), kGreen);
}

}  // namespace
