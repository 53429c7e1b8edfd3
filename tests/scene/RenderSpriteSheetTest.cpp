/*
 * Checks how SliceGrid cuts a texture into equal cells and how SpriteFromTexture wraps a whole
 * one. Textures are painted through a small software renderer that the fixture creates anew for
 * each test, so no state passes between tests. The cases pin down cell order, names, the centred
 * pivot, the handling of leftover pixels, and the empty or null result for bad input.
 */
#include <gtest/gtest.h>

#include "RenderTestKit.h"
#include "engine/platform/sdl/SdlRenderer.h"
#include "engine/render/SpriteSheet.h"

using namespace engine;
using namespace vexmoor::test;

namespace {

class RenderSpriteSheet : public ::testing::Test {
protected:
    std::shared_ptr<Texture> Atlas(int w, int h) { return SolidTexture(*renderer, w, h, kWhite); }
    std::unique_ptr<Renderer> renderer = CreateSdlSoftwareRenderer({8, 8});
};

TEST_F(RenderSpriteSheet, SlicesRowByRowFromTheTopLeft) {
    auto atlas = Atlas(6, 4);
    auto sprites = SliceGrid(atlas, 2, 2, 16, "tank");
    ASSERT_EQ(sprites.size(), 6u);
    const RectInt expected[] = {{0, 0, 2, 2}, {2, 0, 2, 2}, {4, 0, 2, 2},
                                {0, 2, 2, 2}, {2, 2, 2, 2}, {4, 2, 2, 2}};
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        EXPECT_EQ(sprites[i]->rect, expected[i]) << i;
        EXPECT_EQ(sprites[i]->name, "tank_" + std::to_string(i));
        EXPECT_EQ(sprites[i]->texture, atlas);
        EXPECT_EQ(sprites[i]->pixelsPerUnit, 16);
        EXPECT_EQ(sprites[i]->pivot, (Vector2{0.5f, 0.5f}));
    }
}

TEST_F(RenderSpriteSheet, PartialCellsAtTheEdgesAreLeftOut) {
    // 5 / 2 gives two whole columns and 3 / 2 one whole row, so two sprites; the spare column and
    // row are dropped.
    EXPECT_EQ(SliceGrid(Atlas(5, 3), 2, 2, 1).size(), 2u);
    EXPECT_TRUE(SliceGrid(Atlas(3, 3), 4, 4, 1).empty());
}

TEST_F(RenderSpriteSheet, BadArgumentsGiveNothingAndAreLogged) {
    struct Case {
        const char* name;
        bool texture;
        int w, h;
        float ppu;
    };
    for (Case c : {Case{"no texture", false, 2, 2, 1}, Case{"zero width", true, 0, 2, 1},
                   Case{"negative height", true, 2, -2, 1}, Case{"zero pixels per unit", true, 2, 2, 0}}) {
        // A fresh capture per case, so a line logged for an earlier case cannot satisfy this one.
        LineCapture log;
        EXPECT_TRUE(SliceGrid(c.texture ? Atlas(4, 4) : nullptr, c.w, c.h, c.ppu, "bad").empty()) << c.name;
        EXPECT_TRUE(log.Mentions("bad")) << c.name;
    }
}

TEST_F(RenderSpriteSheet, AWholeTextureSprite) {
    auto sprite = SpriteFromTexture(Atlas(6, 4), 2, "whole");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->rect, (RectInt{0, 0, 6, 4}));
    // Pixels divided by pixels per unit: 6 / 2 by 4 / 2.
    EXPECT_EQ(sprite->worldSize(), (Vector2{3, 2}));
    EXPECT_EQ(SpriteFromTexture(nullptr, 2), nullptr);
}

}  // namespace
