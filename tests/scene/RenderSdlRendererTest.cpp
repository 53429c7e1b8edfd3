// The SDL renderer on an offscreen target: the same drawing code the window uses.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "RenderTestKit.h"
#include "engine/platform/sdl/SdlRenderer.h"
#include "support/CaseName.h"

using namespace engine;
using namespace vexmoor::test;

namespace {

// Small enough to reason about single pixels: columns 0 to 15, rows 0 to 7.
constexpr Vector2Int kSize{16, 8};

class SdlRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        renderer = CreateSdlSoftwareRenderer(kSize);
        ASSERT_NE(renderer, nullptr);
        // Starts each test on navy, so a pixel that still reads navy was not drawn on.
        renderer->Clear(kNavy.color());
    }
    // Most tests make no files; removing a folder that does not exist is no error.
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::filesystem::path Temp(const std::string& name) {
        std::filesystem::create_directories(dir);
        return dir / name;
    }

    std::unique_ptr<Renderer> renderer;
    // The process id and the test's name keep tests that run at the same time out of each other's
    // folders. The name can be asked for here because the fixture is built while its test is the
    // current one.
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("vexmoor-render-" + std::to_string(::getpid()) + "-" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

TEST_F(SdlRendererTest, DrawsAScaledTextureExactlyIntoItsRectangleTopRowFirst) {
    EXPECT_EQ(renderer->outputSize(), kSize);
    auto red = SolidTexture(*renderer, 2, 2, kRed);
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->width(), 2);
    // An empty source rectangle means the whole texture. The target covers columns 4 to 7 and rows
    // 2 to 5, so the probes below at column 8 and row 6 are the first ones outside.
    renderer->DrawTexture(*red, {}, {4, 2, 4, 4}, 0, {}, false, false, Color::white());
    renderer->DrawTexture(*red, {0, 0, 1, 1}, {0, 0, 1, 1}, 0, {}, false, false, Color::white());
    Frame f = Frame::Of(*renderer);
    ASSERT_EQ(f.rgba.size(), std::size_t(kSize.x * kSize.y * 4));
    EXPECT_EQ(f.at(0, 0), kRed);  // the first bytes are the top-left pixel
    EXPECT_EQ(f.at(1, 0), kNavy);
    EXPECT_EQ(f.at(0, 7), kNavy);
    for (auto [x, y, inside] :
         {std::tuple{4, 2, true}, {7, 5, true}, {3, 2, false}, {8, 2, false}, {4, 1, false}, {4, 6, false}})
        EXPECT_EQ(f.at(x, y), inside ? kRed : kNavy) << x << "," << y;
}

TEST_F(SdlRendererTest, NeighbouringFractionalRectanglesMeetWithoutAGap) {
    auto white = SolidTexture(*renderer, 1, 1, kWhite);
    // The inner edges fall at 2.6, 5.2, 7.8 and 10.4. Two neighbours must round their shared edge
    // alike, or a navy column would show between them. Five widths end at exactly 13, so column 13
    // stays navy.
    for (int i = 0; i < 5; ++i)
        renderer->DrawTexture(*white, {}, {i * 2.6f, 0, 2.6f, 2}, 0, {}, false, false, Color::white());
    Frame f = Frame::Of(*renderer);
    for (int x = 0; x < 13; ++x)
        EXPECT_EQ(f.at(x, 0), kWhite) << "column " << x;
    EXPECT_EQ(f.at(13, 0), kNavy);
}

struct TintCase {
    const char* name;
    Rgba texel;
    Color tint;
    Rgba expected;  // drawn over navy
};

class SdlRendererTint : public SdlRendererTest, public ::testing::WithParamInterface<TintCase> {};

// The texel is multiplied by the tint, then blended over navy by the resulting alpha. Near allows
// for rounding, which may differ by a little between ways of blending.
TEST_P(SdlRendererTint, TintAndAlphaBlendOverWhatIsThere) {
    auto texture = SolidTexture(*renderer, 1, 1, GetParam().texel);
    renderer->DrawTexture(*texture, {}, {0, 0, 4, 4}, 0, {}, false, false, GetParam().tint);
    Rgba got = Frame::Of(*renderer).at(1, 1);
    EXPECT_TRUE(Near(got, GetParam().expected)) << GetParam().name << ": " << got;
}

// For "tint multiplies", 255 x 0.5 gives 128 while the green 128 x 1 is kept. For half alpha,
// white over navy gives 128 in red and green, where navy has nothing, and 192 in blue, halfway
// between 255 and navy's own blue.
INSTANTIATE_TEST_SUITE_P(Cases, SdlRendererTint,
                         ::testing::Values(TintCase{"untinted", kGreen, Color::white(), kGreen},
                                           TintCase{"white tinted red", kWhite, Color::red(), kRed},
                                           TintCase{"tint multiplies", Rgba{255, 128, 0, 255},
                                                    Color{0.5f, 1, 1, 1}, Rgba{128, 128, 0, 255}},
                                           TintCase{"half alpha tint", kWhite, Color{1, 1, 1, 0.5f},
                                                    Rgba{128, 128, 192, 255}},
                                           TintCase{"half transparent texel", Rgba{255, 255, 255, 128},
                                                    Color::white(), Rgba{128, 128, 192, 255}},
                                           TintCase{"transparent texel", kClearPixel, Color::white(), kNavy},
                                           TintCase{"invisible tint", kWhite, Color::clear(), kNavy}),
                         vexmoor::test::CaseName{});

struct TurnCase {
    const char* name;
    bool flipX, flipY;
    float angle;
    Rgba topLeft, topRight, bottomLeft, bottomRight;
};

class SdlRendererTurn : public SdlRendererTest, public ::testing::WithParamInterface<TurnCase> {};

// The pivot is measured from the target rectangle's own corner, so {2, 2} is the centre of a 4 x 4
// target and the picture stays on the same pixels. Reading the four corners is then enough to tell
// how it was turned.
TEST_P(SdlRendererTurn, FlipsAndTurnsAboutTheCentre) {
    const auto& c = GetParam();
    renderer->DrawTexture(*QuadrantTexture(*renderer), {}, {4, 2, 4, 4}, c.angle, {2, 2}, c.flipX, c.flipY,
                          Color::white());
    Frame f = Frame::Of(*renderer);
    EXPECT_EQ(f.at(4, 2), c.topLeft) << c.name;
    EXPECT_EQ(f.at(7, 2), c.topRight) << c.name;
    EXPECT_EQ(f.at(4, 5), c.bottomLeft) << c.name;
    EXPECT_EQ(f.at(7, 5), c.bottomRight) << c.name;
}

// Positive angles turn clockwise: at 90 the blue bottom-left corner comes to the top left. A flip
// is applied before the turn. Flipped in x, the bottom-left corner is white, and the quarter turn
// brings that white to the top left; turning first and flipping afterwards would put red there.
INSTANTIATE_TEST_SUITE_P(
    Cases, SdlRendererTurn,
    ::testing::Values(TurnCase{"plain", false, false, 0, kRed, kGreen, kBlue, kWhite},
                      TurnCase{"flipX", true, false, 0, kGreen, kRed, kWhite, kBlue},
                      TurnCase{"flipY", false, true, 0, kBlue, kWhite, kRed, kGreen},
                      TurnCase{"clockwise90", false, false, 90, kBlue, kRed, kWhite, kGreen},
                      TurnCase{"half", false, false, 180, kWhite, kBlue, kGreen, kRed},
                      TurnCase{"flipXThen90", true, false, 90, kWhite, kGreen, kBlue, kRed}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SdlRendererTest, TurnsAboutAPivotOffTheCentre) {
    // A quarter turn clockwise about the rectangle's top-left corner swings it to the left of that corner.
    renderer->DrawTexture(*QuadrantTexture(*renderer), {}, {8, 2, 4, 4}, 90, {0, 0}, false, false,
                          Color::white());
    Frame f = Frame::Of(*renderer);
    EXPECT_EQ(f.at(7, 2), kRed);
    EXPECT_EQ(f.at(4, 2), kBlue);
    EXPECT_EQ(f.at(7, 5), kGreen);
    EXPECT_EQ(f.at(4, 5), kWhite);
    EXPECT_EQ(f.at(8, 2), kNavy);
}

TEST_F(SdlRendererTest, TurnsByAnyAngle) {
    auto red = SolidTexture(*renderer, 1, 1, kRed);
    // The square's centre is (8.5, 4.5) and half its diagonal is 3.5 x 1.414, about 4.95. Its
    // upper corner therefore reaches just past row 0, while the corners of the unturned square are
    // cut off.
    renderer->DrawTexture(*red, {}, {5, 1, 7, 7}, 45, {3.5f, 3.5f}, false, false, Color::white());
    Frame f = Frame::Of(*renderer);
    EXPECT_EQ(f.at(8, 4), kRed);
    EXPECT_EQ(f.at(8, 0), kRed);   // a corner now points up, beyond the unturned square
    EXPECT_EQ(f.at(5, 1), kNavy);  // while the unturned square's corners are empty
    EXPECT_EQ(f.at(11, 7), kNavy);
}

TEST_F(SdlRendererTest, ClipLimitsDrawingUntilLifted) {
    auto red = SolidTexture(*renderer, 1, 1, kRed);
    renderer->SetClip(RectInt{0, 0, 4, 8});
    renderer->FillRect({0, 0, 16, 8}, Color::green());
    // An empty clip and no clip are opposites: the first stops all drawing, fills and textures
    // alike, and the nullopt below lets the whole target be drawn on again.
    renderer->SetClip(RectInt{0, 0, 0, 0});  // empty: nothing at all
    renderer->FillRect({0, 0, 16, 8}, Color::red());
    renderer->DrawTexture(*red, {}, {0, 0, 16, 8}, 0, {}, false, false, Color::white());
    renderer->SetClip(std::nullopt);
    renderer->DrawTexture(*red, {}, {15, 7, 1, 1}, 0, {}, false, false, Color::white());
    Frame f = Frame::Of(*renderer);
    EXPECT_EQ(f.at(3, 4), kGreen);
    EXPECT_EQ(f.at(4, 4), kNavy);
    EXPECT_EQ(f.at(15, 7), kRed);
}

TEST_F(SdlRendererTest, FillRectBlendsItsColour) {
    renderer->Clear(Color::black());
    // White at half alpha over black comes to 128 in each colour, and the target itself stays
    // opaque.
    renderer->FillRect({0, 0, 2, 2}, Color{1, 1, 1, 0.5f});
    renderer->FillRect({2, 0, 2, 2}, Color::red());
    Frame f = Frame::Of(*renderer);
    EXPECT_TRUE(Near(f.at(0, 0), Rgba{128, 128, 128, 255})) << f.at(0, 0);
    EXPECT_EQ(f.at(3, 1), kRed);
    EXPECT_EQ(f.at(4, 1), kBlack);
}

TEST_F(SdlRendererTest, BadTextureDataIsRefusedAndLogged) {
    struct Case {
        int w, h;
        std::size_t bytes;
    };
    // A texture needs width x height x 4 bytes, 16 for 2 x 2, so 15 is one short and 17 one too
    // many. Zero and negative sizes are refused even where the byte count might seem to fit.
    for (Case c : {Case{2, 2, 15}, Case{2, 2, 17}, Case{0, 2, 0}, Case{-1, 1, 4}}) {
        // A new capture for each case, so that an earlier case's message cannot satisfy this one.
        LineCapture log;
        EXPECT_EQ(renderer->CreateTexture(c.w, c.h, std::vector<std::uint8_t>(c.bytes)), nullptr)
            << c.w << "x" << c.h;
        EXPECT_TRUE(log.Mentions("Cannot create")) << c.w << "x" << c.h;
    }
}

TEST_F(SdlRendererTest, MissingOrBrokenImageFilesGiveNullAndNameThePath) {
    auto broken = Temp("broken.png");
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // file is loaded.
    std::ofstream(broken) << "this is not a picture";
    for (std::string path : {Temp("missing.png").string(), broken.string()}) {
        LineCapture log;
        EXPECT_EQ(renderer->LoadTexture(path), nullptr) << path;
        EXPECT_TRUE(log.Mentions(path)) << path;
    }
}

TEST_F(SdlRendererTest, SavedPngLoadsBackWithTheSamePixels) {
    renderer->DrawTexture(*QuadrantTexture(*renderer), {}, {0, 0, 4, 4}, 0, {}, false, false, Color::white());
    // The half-transparent fill is already blended into the frame, so the saved picture must hold
    // the finished colours.
    renderer->FillRect({10, 4, 3, 3}, Color{0, 1, 0, 0.5f});
    Frame before = Frame::Of(*renderer);
    auto path = Temp("shots/nested/frame.png");  // missing folders are made
    ASSERT_TRUE(renderer->SavePNG(path.string()));

    auto loaded = renderer->LoadTexture(path.string());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->width(), kSize.x);
    EXPECT_EQ(loaded->height(), kSize.y);
    // White, unlike the navy underneath before, so a pixel that the loaded picture left out or
    // stored as see-through would differ from the first frame.
    renderer->Clear(Color::white());
    renderer->DrawTexture(*loaded, {}, {0, 0, 16, 8}, 0, {}, false, false, Color::white());
    EXPECT_EQ(Frame::Of(*renderer).rgba, before.rgba);
}

TEST_F(SdlRendererTest, SavingWhereNoFileCanBeMadeFailsAndLogs) {
    auto file = Temp("plain-file");
    std::ofstream(file) << "x";
    LineCapture log;
    // The folder in this path is a plain file, so neither the folder nor the picture can be made,
    // whatever rights the process has.
    std::string path = (file / "frame.png").string();
    EXPECT_FALSE(renderer->SavePNG(path));
    EXPECT_TRUE(log.Mentions(path));
}

// Goes through the whole path of a text: load a font, measure, render to a texture on one line or
// wrapped, and draw that texture in a colour. A wrap width of 0 means a single line.
TEST_F(SdlRendererTest, TextIsWhiteMeasuredAndWrapped) {
    std::string fontPath = std::string(VEXMOOR_SOURCE_DIR) + "/resources/fonts/DejaVuSans.ttf";
    auto font = renderer->LoadFont(fontPath, 20);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(renderer->LoadFont(fontPath, 20), font);  // cached by path and size
    EXPECT_NE(renderer->LoadFont(fontPath, 12), font);
    EXPECT_EQ(font->pixelSize(), 20);
    EXPECT_GT(font->lineHeight(), 20);

    Vector2Int narrow = renderer->MeasureText(*font, "iii"), wide = renderer->MeasureText(*font, "WWW");
    EXPECT_LT(narrow.x, wide.x);
    EXPECT_GT(narrow.y, 0);

    auto line = renderer->RenderText(*font, "Héllo wörld", 0);
    ASSERT_NE(line, nullptr);
    // Measuring and rendering must agree, since a layout made from the measured size would not fit
    // the texture otherwise.
    EXPECT_EQ(line->width(), renderer->MeasureText(*font, "Héllo wörld").x);
    auto wrapped = renderer->RenderText(*font, "Héllo wörld", 70);
    ASSERT_NE(wrapped, nullptr);
    EXPECT_LE(wrapped->width(), 70);
    // At a width of 70 the two words need two lines; one pixel of slack is allowed in the height.
    EXPECT_GE(wrapped->height(), 2 * font->lineHeight() - 1);

    // Blended white glyphs on transparent: drawn tinted over black, some pixels take the tint.
    renderer->Clear(Color::black());
    // A small size, so that enough of the letter falls on the 16 x 8 target.
    auto big = renderer->RenderText(*renderer->LoadFont(fontPath, 8), "H", 0);
    ASSERT_NE(big, nullptr);
    renderer->DrawTexture(*big, {}, {0, 0, float(big->width()), float(big->height())}, 0, {}, false, false,
                          Color::red());
    Frame f = Frame::Of(*renderer);
    bool sawRed = false;
    for (int y = 0; y < kSize.y; ++y)
        for (int x = 0; x < kSize.x; ++x) {
            Rgba p = f.at(x, y);
            // A white glyph tinted red has no green left, and neither has the black behind it. Any
            // green would mean that the tint had missed part of the glyph.
            EXPECT_EQ(p.g, 0);
            sawRed |= p.r > 200;
        }
    EXPECT_TRUE(sawRed);

    LineCapture log;
    EXPECT_EQ(renderer->RenderText(*font, "", 0), nullptr);  // nothing to draw is not an error
    EXPECT_TRUE(log.lines.empty());
}

// A failed load is remembered as well: the second call gives null again without another log line,
// so text drawn each frame in a missing font does not flood the log.
TEST_F(SdlRendererTest, AMissingFontIsNullAndReportedOnce) {
    LineCapture log;
    std::string path = Temp("no-such-font.ttf").string();
    EXPECT_EQ(renderer->LoadFont(path, 20), nullptr);
    EXPECT_EQ(renderer->LoadFont(path, 20), nullptr);
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_TRUE(log.Mentions(path));
}

TEST_F(SdlRendererTest, TexturesMayOutliveTheirRenderer) {
    auto texture = SolidTexture(*renderer, 2, 2, kRed);
    // Frees the two in the unusual order, the renderer first, while the texture is still held and
    // used.
    renderer.reset();
    EXPECT_EQ(texture->width(), 2);
    texture.reset();  // frees against a renderer that is still alive underneath (the sanitizer build checks)
}

// A texture belongs to the renderer that made it. Given to another one, it is skipped with a log
// line and the target stays as it was.
TEST_F(SdlRendererTest, ATextureFromAnotherRendererIsNotDrawn) {
    auto other = CreateSdlSoftwareRenderer({4, 4});
    auto foreign = SolidTexture(*other, 1, 1, kRed);
    LineCapture log;
    renderer->DrawTexture(*foreign, {}, {0, 0, 4, 4}, 0, {}, false, false, Color::white());
    EXPECT_EQ(Frame::Of(*renderer).at(1, 1), kNavy);
    EXPECT_FALSE(log.lines.empty());
}

TEST(SdlRendererFactory, RefusesAnEmptyTarget) {
    LineCapture log;
    EXPECT_EQ(CreateSdlSoftwareRenderer({0, 10}), nullptr);
    EXPECT_TRUE(log.Mentions("0x10"));
}

// The software target draws from copies prepared per size, colour, facing and source rectangle, kept across
// frames. Draws of one texture that differ in any of these must never be served each other's copy.
struct RepeatCase {
    const char* name;
    // Makes its calls on the renderer and texture it is given, so that the same draw can run alone
    // for reference and again among others.
    std::function<void(Renderer&, const Texture&)> draw;
};

// Six different texels, so that a wrong flip, turn or source rectangle changes some pixel. Colours
// are listed row by row: texel (1, 1) is index 1 x 3 + 1 = 4, the half-transparent yellow, which
// also brings blending into play.
std::shared_ptr<Texture> SixColours(Renderer& renderer) {
    return PaintTexture(renderer, 3, 2, [](int x, int y) {
        const Rgba colours[] = {kRed, kGreen, kBlue, kWhite, Rgba{255, 255, 0, 128}, Rgba{0, 255, 255, 255}};
        return colours[y * 3 + x];
    });
}

// A new renderer has no prepared copies yet, so its frame shows what the draw must look like
// without reuse.
Frame DrawAlone(const RepeatCase& c) {
    auto fresh = CreateSdlSoftwareRenderer(kSize);
    fresh->Clear(kNavy.color());
    c.draw(*fresh, *SixColours(*fresh));
    return Frame::Of(*fresh);
}

class SdlRendererRepeat : public SdlRendererTest, public ::testing::WithParamInterface<RepeatCase> {};

TEST_P(SdlRendererRepeat, EachDrawOfASharedTextureKeepsItsOwnLook) {
    static const RepeatCase kOthers[] = {
        {"plain",
         [](Renderer& r, const Texture& t) {
             r.DrawTexture(t, {}, {1, 1, 6, 4}, 0, {}, false, false, Color::white());
         }},
        {"tinted",
         [](Renderer& r, const Texture& t) {
             r.DrawTexture(t, {}, {1, 1, 6, 4}, 0, {}, false, false, Color::red());
         }},
    };
    Frame expected = DrawAlone(GetParam());
    auto texture = SixColours(*renderer);
    // In the first round the case is drawn after the other looks have left their copies behind. In
    // the second, copies from the first round may be used again, and the result must still be the
    // same.
    for (int round = 0; round < 2; ++round) {
        for (const auto& other : kOthers) {
            renderer->Clear(kNavy.color());
            other.draw(*renderer, *texture);
        }
        // Wipes what the others drew. They are there for the copies they leave, not for their
        // pixels.
        renderer->Clear(kNavy.color());
        GetParam().draw(*renderer, *texture);
        Frame got = Frame::Of(*renderer);
        for (int y = 0; y < kSize.y; ++y)
            for (int x = 0; x < kSize.x; ++x)
                ASSERT_EQ(got.at(x, y), expected.at(x, y))
                    << GetParam().name << " round " << round << " at " << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SdlRendererRepeat,
    ::testing::Values(
        RepeatCase{"unscaled",
                   [](Renderer& r, const Texture& t) {
                       r.DrawTexture(t, {}, {1, 1, 3, 2}, 0, {}, false, false, Color::white());
                   }},
        RepeatCase{"scaled up",
                   [](Renderer& r, const Texture& t) {
                       r.DrawTexture(t, {}, {1, 1, 9, 6}, 0, {}, false, false, Color::white());
                   }},
        RepeatCase{"sub rectangle",
                   [](Renderer& r, const Texture& t) {
                       // Takes the right two columns of the texture, so a copy made from the whole
                       // of it would show the wrong colours.
                       r.DrawTexture(t, {1, 0, 2, 2}, {0, 0, 4, 4}, 0, {}, false, false, Color::white());
                   }},
        RepeatCase{"tinted and faded",
                   [](Renderer& r, const Texture& t) {
                       r.DrawTexture(t, {}, {2, 1, 6, 4}, 0, {}, false, false, Color{1, 0.5f, 0.25f, 0.6f});
                   }},
        RepeatCase{"flipped",
                   [](Renderer& r, const Texture& t) {
                       r.DrawTexture(t, {}, {2, 1, 6, 4}, 0, {3, 2}, true, true, Color::white());
                   }},
        RepeatCase{"quarter turns",
                   [](Renderer& r, const Texture& t) {
                       r.DrawTexture(t, {}, {2, 2, 6, 4}, 90, {3, 2}, false, false, Color::white());
                       // The opposite turn together with a flip, in the same frame and size as the
                       // draw before it, so that angle and facing both have to tell the copies
                       // apart.
                       r.DrawTexture(t, {}, {9, 2, 6, 4}, -90, {3, 2}, true, false, Color::white());
                   }},
        RepeatCase{"half turn about a corner",
                   [](Renderer& r, const Texture& t) {
                       // Half a turn about the top-left corner (8, 4) moves the picture to columns
                       // 2 to 7 and rows 0 to 3.
                       r.DrawTexture(t, {}, {8, 4, 6, 4}, 180, {0, 0}, false, false, Color::white());
                   }},
        RepeatCase{"partly off screen",
                   [](Renderer& r, const Texture& t) {
                       // Covers columns -3 to 5 and rows -2 to 3, of which columns 0 to 5 and rows
                       // 0 to 3 are visible. The next draw runs off the opposite corner in the
                       // same way.
                       r.DrawTexture(t, {}, {-3, -2, 9, 6}, 0, {}, false, false, Color::white());
                       r.DrawTexture(t, {}, {12, 5, 9, 6}, 0, {}, false, false, Color::white());
                   }},
        RepeatCase{"translucent fill",
                   [](Renderer& r, const Texture&) {
                       // Uses no texture: two fills overlap in columns 4 to 10 and rows 2 to 5,
                       // where the second must blend over the first.
                       r.FillRect({1, 1, 10, 5}, Color{1, 0.5f, 0, 0.5f});
                       r.FillRect({4, 2, 10, 5}, Color{0, 1, 0, 0.25f});
                   }},
        RepeatCase{"clipped",
                   [](Renderer& r, const Texture& t) {
                       r.SetClip(RectInt{3, 2, 5, 3});
                       r.DrawTexture(t, {}, {1, 1, 9, 6}, 0, {}, false, false, Color::white());
                       r.FillRect({0, 0, 16, 8}, Color{1, 1, 1, 0.5f});
                       // The clip outlasts the draw, so it is lifted here; otherwise it would
                       // still limit the other draws in the next round.
                       r.SetClip(std::nullopt);
                   }}),
    vexmoor::test::CaseName{});

}  // namespace
