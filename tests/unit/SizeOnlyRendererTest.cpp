// The renderer of builds without the SDL backend: sizes as the drawing renderers give them, no pixels.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/platform/headless/OffscreenRenderer.h"
#include "support/DataFixture.h"
#include "support/ScratchDir.h"

namespace {

using engine::Vector2Int;
using vexmoor::test::DataFixture;
using vexmoor::test::LogCapture;

// Compiled-in root of the source tree, so the picture and font are found whatever folder the tests
// run from.
constexpr const char* kSource = VEXMOOR_SOURCE_DIR;

// GoogleTest builds a new fixture object for each test, so no test sees fonts loaded or files
// written by another.
struct SizeOnlyRenderer : ::testing::Test {
    std::unique_ptr<engine::Renderer> renderer = engine::CreateSizeOnlyRenderer({40, 30});
    vexmoor::test::ScratchDir dir{"vexmoor-size-only"};
};

TEST_F(SizeOnlyRenderer, ReadsAPicturesSizeFromItsHeaderAndRefusesWhatIsNoPng) {
    ASSERT_TRUE(renderer);
    EXPECT_EQ(renderer->outputSize(), (Vector2Int{40, 30}));
    auto sheet = renderer->LoadTexture(std::string(kSource) + "/tests/data/sheet5x4.png");
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->width(), 5);
    EXPECT_EQ(sheet->height(), 4);

    // The first file is long enough that only its content gives it away, the second stops after
    // four of the eight bytes of a PNG signature, and the third is never written.
    DataFixture::WriteFile(dir / "text.png", "not a picture at all, though long enough for a header");
    DataFixture::WriteFile(dir / "short.png", "\x89PNG");
    for (const auto& bad : {dir / "text.png", dir / "short.png", dir / "missing.png"}) {
        // A new capture for each file, so an error logged for one cannot satisfy the check for the
        // next.
        LogCapture log;
        EXPECT_EQ(renderer->LoadTexture(bad.string()), nullptr) << bad;
        EXPECT_TRUE(log.HasError({"Cannot load texture", bad.string()})) << log.AllErrors();
    }
}

TEST_F(SizeOnlyRenderer, MeasuresTextAndWrapsItWithoutDrawing) {
    auto font = renderer->LoadFont(std::string(kSource) + "/resources/fonts/DejaVuSans.ttf", 20);
    ASSERT_TRUE(font);
    // Asking again with the same path and size hands back the same font object.
    EXPECT_EQ(renderer->LoadFont(std::string(kSource) + "/resources/fonts/DejaVuSans.ttf", 20), font);
    const Vector2Int line = renderer->MeasureText(*font, "Héllo");  // five characters, six bytes
    // Width goes by characters: 5 at 10 each make 50, where counting bytes would give 60.
    EXPECT_EQ(line, (Vector2Int{50, font->lineHeight()}));
    // Eleven characters at 10 each would need 110, so a limit of 40 forces more than one line.
    auto wrapped = renderer->RenderText(*font, "Héllo wörld", 40);
    ASSERT_TRUE(wrapped);
    EXPECT_EQ(wrapped->width(), 40);
    EXPECT_GT(wrapped->height(), font->lineHeight());
    EXPECT_EQ(renderer->RenderText(*font, "", 0), nullptr);  // nothing to draw is not an error

    // Capturing starts here so that the two errors counted below are the missing file and the size
    // of 0.
    LogCapture log;
    EXPECT_EQ(renderer->LoadFont((dir / "none.ttf").string(), 20), nullptr);
    EXPECT_EQ(renderer->LoadFont(std::string(kSource) + "/resources/fonts/DejaVuSans.ttf", 0), nullptr);
    EXPECT_EQ(log.errors().size(), 2u) << log.AllErrors();
}

TEST_F(SizeOnlyRenderer, GivesABlankFrameAndRefusesScreenshotsSayingWhy) {
    renderer->Clear({1, 0, 0, 1});
    const auto pixels = renderer->ReadPixels();
    // Four bytes for each of 40 x 30 pixels, 4800 in all, and zero throughout although Clear was
    // given non-zero components.
    EXPECT_EQ(pixels.size(), 40u * 30u * 4u);
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0), static_cast<long>(pixels.size()));

    LogCapture log;
    EXPECT_FALSE(renderer->SavePNG((dir / "shot.png").string()));
    EXPECT_FALSE(std::filesystem::exists(dir / "shot.png"));
    EXPECT_TRUE(log.HasError({"Cannot save screenshot", "draws no pixels"})) << log.AllErrors();
    EXPECT_EQ(engine::CreateSizeOnlyRenderer({0, 10}), nullptr);
}

}  // namespace
