#include <gtest/gtest.h>

#include <set>

#include "engine/platform/Platform.h"
#include "engine/render/Renderer.h"
#include "scene/MenuFixture.h"

// The start-up scene drawn by the headless renderer: a backdrop, the golden title and the play button.
TEST(MenuScene, DrawsTitleAndButtonOverTheBackdrop) {
    vexmoor::test::MenuFixture menu;
    auto& t = menu.t();
    t.Frame();
    t.engine().Render();
    auto& renderer = t.engine().platform().renderer();
    const auto pixels = renderer.ReadPixels();
    const auto size = renderer.outputSize();
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(size.x * size.y * 4));
    auto at = [&](int x, int y) {
        const std::size_t i = static_cast<std::size_t>((y * size.x + x) * 4);
        return std::array<int, 3>{pixels[i], pixels[i + 1], pixels[i + 2]};
    };
    EXPECT_EQ(at(5, 5), (std::array<int, 3>{0x1b, 0x1f, 0x2a}));             // backdrop in a corner
    EXPECT_NE(at(size.x / 2 - size.x / 10, size.y * 2 / 3 - 12), at(5, 5));  // the button, left of its label
    std::set<std::array<int, 3>> colours;
    for (int y = size.y / 4; y < size.y / 2; y += 2)
        for (int x = size.x / 4; x < size.x * 3 / 4; x += 2)
            colours.insert(at(x, y));
    EXPECT_TRUE(colours.count({0xf2, 0xc1, 0x4e})) << "no title pixels";
}
