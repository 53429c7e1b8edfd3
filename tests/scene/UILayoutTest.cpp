/*
 * Checks where UI rectangles land and what gets drawn, without real pixels. The first tests build
 * a small UI in a UIFixture and compare rectangles in screen pixels, which run down from the top,
 * with canvas coordinates, which run up from the bottom. The Drawing tests pass the loaded scenes
 * through DrawCanvases into a recording renderer and compare the order, place, colour and clipping
 * of the calls it got. The grid test runs a frame and then reads back the positions the layout
 * wrote. Except where a test changes the screen, one canvas unit is half a pixel.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UITestKit.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

using namespace engine;
using vexmoor::test::RecordingRenderer;
using vexmoor::test::UIFixture;
using Kind = RecordingRenderer::Call::Kind;

namespace {

// The tolerance absorbs expected values rounded to three decimals, such as 906.667. All four
// checks are non-fatal, so one failure still reports the other sides, each labelled with `what`.
void ExpectRect(Rect actual, Rect expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 0.01) << what;
    EXPECT_NEAR(actual.y, expected.y, 0.01) << what;
    EXPECT_NEAR(actual.width, expected.width, 0.01) << what;
    EXPECT_NEAR(actual.height, expected.height, 0.01) << what;
}

struct ScreenCase {
    // Also becomes the suffix of the generated test name, so it has to be unique and made of
    // letters, digits and underscores only.
    const char* name;
    Vector2Int screen;
    Vector2 canvasSize;  // the whole 1920 × 1080 reference always fits
    Rect corner;         // a 200 × 100 button pinned 20 units from the top-right corner
    Rect panel;          // a panel stretched with 40-unit margins
};

class CanvasLayout : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(CanvasLayout, AnchorsHoldOnEveryScreenShape) {
    const ScreenCase& c = GetParam();
    UIFixture ui;
    GameObject& corner =
        ui::CreateObject(ui.root(), "Corner", {{-20, -20}, {200, 100}, {1, 1}, {1, 1}, {1, 1}});
    // With anchors on opposite corners the size is relative to the parent: -80 makes the panel 80
    // units smaller than the canvas each way, and centred that leaves 40 on every side.
    GameObject& panel = ui::CreateObject(ui.root(), "Panel", {{}, {-80, -80}, {0, 0}, {1, 1}});
    // The screen changes after both objects exist and no frame runs before the checks, so canvas
    // size and rectangles have to follow the new screen when they are read.
    Canvas::SetScreenSize(c.screen);
    Vector2 size = ui.root().gameObject().GetComponent<Canvas>()->size();
    EXPECT_NEAR(size.x, c.canvasSize.x, 0.01) << c.name;
    EXPECT_NEAR(size.y, c.canvasSize.y, 0.01) << c.name;
    ExpectRect(ui::RectOf(corner).screenRect(), c.corner, std::string(c.name) + " corner");
    ExpectRect(ui::RectOf(panel).screenRect(), c.panel, std::string(c.name) + " panel");
}

// The scale is the smaller of width / 1920 and height / 1080. For the tablet that is 1024 / 1920 =
// 0.5333 rather than 768 / 1080 = 0.711, so the canvas is 1920 wide and 768 / 0.5333 = 1440 high.
// The corner button's left edge is at 1920 - 20 - 200 = 1700 units, which is 906.667 pixels, and
// its top is 20 units or 10.667 pixels down.
INSTANTIATE_TEST_SUITE_P(
    Screens, CanvasLayout,
    ::testing::Values(
        ScreenCase{"landscape_16_9", {960, 540}, {1920, 1080}, {850, 10, 100, 50}, {20, 20, 920, 500}},
        ScreenCase{"tablet_4_3",
                   {1024, 768},
                   {1920, 1440},
                   {906.667f, 10.667f, 106.667f, 53.333f},
                   {21.333f, 21.333f, 981.333f, 725.333f}},
        ScreenCase{"portrait",
                   {1080, 1920},
                   {1920, 3413.333f},
                   {956.25f, 11.25f, 112.5f, 56.25f},
                   {22.5f, 22.5f, 1035, 1875}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RectTransform, ScreenAndLocalPointsConvertThroughScaledRotatedParents) {
    UIFixture ui;
    GameObject& holder = ui::CreateObject(ui.root(), "Holder", ui::Placement::At({200, 100}, {400, 400}));
    ui::RectOf(holder).SetLocalScale({2, 2, 1});
    GameObject& child = ui::CreateObject(holder.transform(), "Child", ui::Placement::At({50, 0}, {40, 20}));
    ui::RectOf(child).SetLocalEulerAngles({0, 0, 90});
    RectTransform& rt = ui::RectOf(child);

    // The child's centre: canvas (960 + 200 + 2·50, 540 + 100) = (1260, 640), screen (630, 220).
    Vector2 centre = rt.LocalToScreenPoint({0, 0});
    EXPECT_NEAR(centre.x, 630, 0.01);
    EXPECT_NEAR(centre.y, 220, 0.01);
    // Turned a quarter and doubled, its 40 × 20 box covers 40 × 80 canvas units, 20 × 40 pixels.
    ExpectRect(rt.screenRect(), {620, 200, 20, 40}, "rotated child");
    // The first corner starts at local (-20, -10). A quarter turn makes it (10, -20), the holder's
    // scale makes that (20, -40), and adding the centre (1260, 640) gives (1280, 600).
    auto corners = rt.GetCanvasCorners();  // lower-left of the unrotated box ends up lower-right
    EXPECT_NEAR(corners[0].x, 1280, 0.01);
    EXPECT_NEAR(corners[0].y, 600, 0.01);

    // Off-centre points with different x and y are needed here: a swapped axis or a wrong sign
    // would go unnoticed at the centre alone.
    for (Vector2 local : {Vector2{0, 0}, Vector2{15, -7}, Vector2{-20, 10}}) {
        auto back = rt.ScreenToLocalPoint(rt.LocalToScreenPoint(local));
        ASSERT_TRUE(back);
        EXPECT_NEAR(back->x, local.x, 1e-3);
        EXPECT_NEAR(back->y, local.y, 1e-3);
    }
    // The turned box reaches 20 pixels up and down from (630, 220) but only 10 to the sides, so 15
    // down is inside and 15 right is outside. Without the rotation both answers would be the other
    // way round.
    EXPECT_TRUE(rt.ContainsScreenPoint({630, 235}));
    EXPECT_FALSE(rt.ContainsScreenPoint({645, 220}));

    // A zero scale cannot be inverted, so the conversion has to return an empty optional instead
    // of a point.
    ui::RectOf(holder).SetLocalScale({0, 0, 1});
    EXPECT_FALSE(rt.ScreenToLocalPoint({630, 220})) << "a squashed rectangle has no local points";
}

TEST(RectTransform, AScriptMovingTheTransformMovesTheRectangleUntilAnchoredPositionChanges) {
    UIFixture ui;
    GameObject& box = ui::CreateObject(ui.root(), "Box", ui::Placement::At({100, 0}, {100, 100}));
    RectTransform& rt = ui::RectOf(box);
    ui.t.Frame();  // the layout settles: the transform sits where the anchors put it
    EXPECT_EQ(Vector2(rt.localPosition()), (Vector2{100, 0}));

    // Writing the transform moves the rectangle at once; anchoredPosition takes the value over by
    // the end of the next frame. The centre is now at canvas (860, 590), screen (430, 245), and
    // half of the 50-pixel box off each way gives (405, 220).
    rt.SetLocalPosition({-100, 50, 0});  // as a tween would
    ExpectRect(rt.screenRect(), {405, 220, 50, 50}, "moved by its transform");
    ui.t.Frame();
    EXPECT_EQ(rt.anchoredPosition, (Vector2{-100, 50}));

    // The other direction: the rectangle follows the new anchored position before a frame has run,
    // and the local position is checked after one. Canvas centre (960, 440) is screen (480, 320).
    rt.anchoredPosition = {0, -100};
    ExpectRect(rt.screenRect(), {455, 295, 50, 50}, "moved by its anchored position");
    ui.t.Frame();
    EXPECT_EQ(Vector2(rt.localPosition()), (Vector2{0, -100}));
}

// Shared base for the draw tests, which get a fresh UI and renderer each. The renderer's size
// equals the fixture's 960 × 540 screen, so expected rectangles are plain screen pixels.
class Drawing : public ::testing::Test {
protected:
    std::vector<RecordingRenderer::Call> Draw() {
        // Only the call list starts afresh. Font sizes, wrap widths and the text render count go
        // on accumulating over draws, which lets a test see whether a picture was reused.
        renderer.calls.clear();
        DrawCanvases(renderer, ui.t.engine().scenes().loaded());
        return renderer.calls;
    }
    std::vector<std::string> FillOrder() {
        std::vector<std::string> names;
        for (const auto& c : Draw())
            if (c.kind == Kind::Fill) names.push_back(ColourName(c.color));
        return names;
    }
    // Compares whole colours exactly, so an image whose colour was tinted or faded on its way to
    // the renderer comes out as "other".
    static std::string ColourName(Color c) {
        return c == Color::red()     ? "red"
               : c == Color::green() ? "green"
               : c == Color::black() ? "black"
                                     : "other";
    }

    UIFixture ui;
    RecordingRenderer renderer{{960, 540}};
};

TEST_F(Drawing, CanvasesBySortingOrderThenParentsBeforeChildrenInSiblingOrder) {
    // Created before the other images but with sorting order 1, so its black square has to come
    // last regardless of creation order.
    GameObject& top = ui::CreateCanvas(ui.scene(), "Top", 1);
    ui::CreateImage(top.transform(), "OnTop", ui::Placement::At({}, {10, 10}), Color::black());
    Image& parent = ui::CreateImage(ui.root(), "Parent", ui::Placement::At({}, {10, 10}), Color::red());
    ui::CreateImage(parent.transform(), "Child", ui::Placement::At({}, {10, 10}), Color::green());
    Image& sibling = ui::CreateImage(ui.root(), "Sibling", ui::Placement::At({}, {10, 10}), Color::green());
    EXPECT_EQ(FillOrder(), (std::vector<std::string>{"red", "green", "green", "black"}));

    // The child and the sibling are both green, so their place around the red parent tells them
    // apart: a green before red can only be the sibling.
    sibling.transform().SetAsFirstSibling();
    EXPECT_EQ(FillOrder(), (std::vector<std::string>{"green", "red", "green", "black"}));

    // Deactivating the parent object also removes its child, while disabling the sibling's
    // component stops just that image. What remains is the other canvas.
    parent.gameObject().SetActive(false);
    sibling.SetEnabled(false);
    EXPECT_EQ(FillOrder(), (std::vector<std::string>{"black"}));
}

TEST_F(Drawing, CanvasGroupAlphasMultiplyDownTheTree) {
    GameObject& outer = ui::CreateObject(ui.root(), "Outer", ui::Placement::Stretch());
    outer.AddComponent<CanvasGroup>().alpha = 0.5f;
    GameObject& inner = ui::CreateObject(outer.transform(), "Inner", ui::Placement::Stretch());
    inner.AddComponent<CanvasGroup>().alpha = 0.5f;
    Image& image =
        ui::CreateImage(inner.transform(), "Image", ui::Placement::At({}, {10, 10}), {1, 1, 1, 0.8f});
    // The image's own alpha is multiplied by both groups: 0.8 · 0.5 · 0.5 = 0.2.
    auto calls = Draw();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_FLOAT_EQ(calls[0].color.a, 0.2f);

    image.SetStateTint({0.5f, 0.5f, 0.5f, 1});  // a button's tint darkens without touching the colour
    EXPECT_FLOAT_EQ(Draw()[0].color.r, 0.5f);
    EXPECT_FLOAT_EQ(image.color.r, 1.0f);
}

TEST_F(Drawing, ImagesFillPreserveAspectAndFallBackToColour) {
    auto sprite = std::make_shared<Sprite>();
    sprite->texture = renderer.LoadTexture("any.png");  // 64 × 64
    // The sprite covers only the upper half of the 64 × 64 texture, so source rectangles must stay
    // within 32 rows and its aspect is 2:1, not the texture's 1:1.
    sprite->rect = {0, 0, 64, 32};
    Image& image =
        ui::CreateImage(ui.root(), "Bar", ui::Placement::At({}, {400, 100}));  // screen 380..580 × 245..295
    image.SetSprite(sprite);

    struct Case {
        const char* name;
        bool filled;
        Image::FillMethod method;
        float amount;
        bool preserveAspect;
        Rect dst;
        RectInt src;
    };
    // Filling cuts the target and the source by the same share, so the picture is cropped and not
    // squeezed. A quarter from the left keeps 200 · 0.25 = 50 pixels and 64 · 0.25 = 16 texels.
    // Half from the bottom moves both tops down: 245 + 25 = 270 and 0 + 16 = 16. Keeping 2:1 at 50
    // pixels high gives 100 wide, centred at 380 + 50 = 430.
    const Case cases[] = {
        {"stretched", false, Image::FillMethod::Horizontal, 1, false, {380, 245, 200, 50}, {0, 0, 64, 32}},
        {"quarter from the left",
         true,
         Image::FillMethod::Horizontal,
         0.25f,
         false,
         {380, 245, 50, 50},
         {0, 0, 16, 32}},
        {"half from the bottom",
         true,
         Image::FillMethod::Vertical,
         0.5f,
         false,
         {380, 270, 200, 25},
         {0, 16, 64, 16}},
        {"aspect 2:1 in a 4:1 box",
         false,
         Image::FillMethod::Horizontal,
         1,
         true,
         {430, 245, 100, 50},
         {0, 0, 64, 32}},
    };
    // One image serves all cases, so each case sets all four fields; otherwise a setting would
    // leak into the next one.
    for (const Case& c : cases) {
        image.filled = c.filled;
        image.fillMethod = c.method;
        image.fillAmount = c.amount;
        image.preserveAspect = c.preserveAspect;
        auto calls = Draw();
        ASSERT_EQ(calls.size(), 1u) << c.name;
        EXPECT_EQ(calls[0].kind, Kind::Texture) << c.name;
        ExpectRect(calls[0].dst, c.dst, c.name);
        EXPECT_EQ(calls[0].src, c.src) << c.name;
    }

    image.filled = true;
    image.fillAmount = 0;
    EXPECT_TRUE(Draw().empty()) << "nothing left to fill";
    // fillAmount is still 0 here, yet one call is expected: the amount counts only while `filled`
    // is on. Without a sprite the image is drawn as a plain colour.
    image.SetSprite(nullptr);
    image.filled = false;
    auto calls = Draw();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, Kind::Fill);
}

TEST_F(Drawing, TextIsScaledAlignedAndRenderedOnlyWhenItChanges) {
    Text& text = ui::CreateText(ui.root(), "Score", "1200", ui::Placement::At({}, {400, 200}), 40);
    text.alignment = TextAnchor::UpperLeft;
    // 40 canvas units at half a pixel each: a 20 px font; "1200" is 40 × 20 px in the fake renderer.
    struct Case {
        TextAnchor anchor;
        Vector2 topLeft;  // screen pixels; the box is 380..580 × 220..320
    };
    // The 40 × 20 picture moves within the 200 × 100 pixel box. Centred it starts at 380 + (200 -
    // 40) / 2 = 460 and 220 + (100 - 20) / 2 = 260; at the lower right, at 580 - 40 = 540 and 320
    // - 20 = 300.
    const Case cases[] = {{TextAnchor::UpperLeft, {380, 220}},
                          {TextAnchor::MiddleCenter, {460, 260}},
                          {TextAnchor::LowerRight, {540, 300}},
                          {TextAnchor::MiddleLeft, {380, 260}}};
    for (const Case& c : cases) {
        text.alignment = c.anchor;
        auto calls = Draw();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].text, "1200");
        ExpectRect(calls[0].dst, {c.topLeft.x, c.topLeft.y, 40, 20},
                   "anchor " + std::to_string(static_cast<int>(c.anchor)));
    }
    // These lists cover all four draws above, so a single entry means the font was loaded once and
    // the text rendered once.
    EXPECT_EQ(renderer.fontSizes, std::vector<int>{20});
    EXPECT_EQ(renderer.wrapWidths, std::vector<int>{200}) << "wraps at the box's width in pixels";
    EXPECT_EQ(renderer.textRenders, 1) << "moving the text within its box needs no new picture";

    text.color = Color::red();
    EXPECT_EQ(Draw()[0].color, Color::red());
    EXPECT_EQ(renderer.textRenders, 1) << "colour is a tint";
    text.text = "1300";
    EXPECT_EQ(Draw()[0].text, "1300");
    text.fontSize = 60;
    Draw();
    // One render for the first text, one for "1300" and one for the new size, whose 60 units
    // become a 30-pixel font.
    EXPECT_EQ(renderer.textRenders, 3);
    EXPECT_EQ(renderer.fontSizes.back(), 30);
    text.text.clear();
    EXPECT_TRUE(Draw().empty());
}

TEST_F(Drawing, ScrollViewportClipsItsContentOnly) {
    ScrollRect& scroll =
        ui::CreateScrollView(ui.root(), "List", ui::Placement::At({}, {400, 400}), {400, 1000});
    ui::CreateImage(*scroll.content, "Entry", ui::Placement::At({}, {100, 100}), Color::red());
    ui::CreateImage(ui.root(), "After", ui::Placement::At({}, {10, 10}), Color::green());
    auto calls = Draw();
    std::vector<Kind> kinds;
    for (const auto& c : calls)
        kinds.push_back(c.kind);
    // The first fill belongs to the scroll view itself and comes before the clip starts. The entry
    // lies between the two clip calls, and the image after the list is drawn unclipped.
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::Fill, Kind::Clip, Kind::Fill, Kind::Clip, Kind::Fill}));
    // The 400-unit viewport is 200 pixels square around the screen centre (480, 270), so it starts
    // at (380, 170). The content's height of 1000 plays no part.
    EXPECT_EQ(calls[1].clip, (RectInt{380, 170, 200, 200}));
    EXPECT_FALSE(calls[3].clip) << "the clip ends with the scroll view";
}

}  // namespace

namespace {

TEST(GridLayoutGroup, PlacesActiveChildrenRowByRowAndGrowsToFitThem) {
    UIFixture ui;
    ScrollRect& list = ui::CreateScrollView(ui.root(), "Levels", ui::Placement::At({}, {500, 300}), {500, 0});
    auto& grid = list.content->gameObject().AddComponent<GridLayoutGroup>();
    // A cell with its gap takes 120 units across and 90 down. The columns therefore start at 10,
    // 130, 250 and 370, and the second row at -5 - 90 = -95.
    grid.cellSize = {100, 80};
    grid.spacing = {20, 10};
    grid.padding = {10, 10, 5, 5};
    grid.fitHeight = true;
    std::vector<GameObject*> entries;
    for (int i = 0; i < 6; ++i)
        entries.push_back(
            &ui::CreateObject(*list.content, "lvl" + std::to_string(i), ui::Placement::At({}, {1, 1})));
    entries[1]->SetActive(false);  // hidden entries leave no gap
    // The grid arranges its children during the frame; before it they still have the 1 × 1 size
    // they were created with.
    ui.t.Frame();

    EXPECT_EQ(grid.columns(), 4) << "(500 - 20 + 20) / 120 cells fit across";
    std::vector<Vector2> positions;
    for (GameObject* e : entries)
        if (e->activeSelf()) positions.push_back(ui::RectOf(*e).anchoredPosition);
    EXPECT_EQ(positions, (std::vector<Vector2>{{10, -5}, {130, -5}, {250, -5}, {370, -5}, {10, -95}}));
    // Five active entries in four columns need two rows: top padding, cell, gap, cell and bottom
    // padding make 180, replacing the initial height of 0.
    EXPECT_FLOAT_EQ(list.content->rect().height, 5 + 80 + 10 + 80 + 5);
    EXPECT_EQ(ui::RectOf(*entries[0]).rect().width, 100);
}

}  // namespace
