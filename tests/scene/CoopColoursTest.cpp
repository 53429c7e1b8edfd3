// In co-op the two players' tanks must be told apart from each other, from every enemy kind (the carrier's
// red included) and from the dark floor: their body colours are read off the shipped pictures.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <tuple>

#include "engine/assets/Resources.h"
#include "engine/platform/Platform.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "support/TestEngine.h"

namespace {

using Rgb = std::tuple<int, int, int>;

bool Grey(const Rgb& c) {
    const auto [r, g, b] = c;
    return std::max({r, g, b}) - std::min({r, g, b}) < 24;
}

// The colour most of the picture's opaque pixels have (a tank's body, the floor tile's ground), leaving
// out the greys of outlines and treads where the picture has any other colour.
Rgb MainColour(vexmoor::test::TestEngine& t, const std::string& sprite) {
    auto picture = engine::Resources::LoadSprite("sprites/" + sprite);
    EXPECT_NE(picture, nullptr) << sprite;
    if (!picture) return {};
    engine::Renderer& r = t.engine().platform().renderer();
    const engine::Color backdrop{1, 0, 1, 1};  // a colour the palette does not have
    r.Clear(backdrop);
    const auto w = static_cast<float>(picture->rect.width), h = static_cast<float>(picture->rect.height);
    r.DrawTexture(*picture->texture, picture->rect, {0, 0, w, h}, 0, {0, 0}, false, false,
                  engine::Color::white());
    const auto pixels = r.ReadPixels();
    const int stride = r.outputSize().x * 4;
    std::map<Rgb, int> counts;
    for (int y = 0; y < picture->rect.height; ++y)
        for (int x = 0; x < picture->rect.width; ++x) {
            const auto* p = &pixels[static_cast<std::size_t>(y * stride + x * 4)];
            Rgb c{p[0], p[1], p[2]};
            if (c != Rgb{255, 0, 255}) ++counts[c];
        }
    Rgb best{}, bestColour{};
    int most = 0, mostColour = 0;
    for (const auto& [c, n] : counts) {
        if (n > most) best = c, most = n;
        if (!Grey(c) && n > mostColour) bestColour = c, mostColour = n;
    }
    return mostColour > 0 ? bestColour : best;
}

double Luminance(const Rgb& c) {
    auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(std::get<0>(c)) + 0.7152 * channel(std::get<1>(c)) +
           0.0722 * channel(std::get<2>(c));
}

double Contrast(const Rgb& a, const Rgb& b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Hue in degrees, for telling colours of a like lightness apart.
double Hue(const Rgb& c) {
    const double r = std::get<0>(c), g = std::get<1>(c), b = std::get<2>(c);
    return std::fmod(std::atan2(std::sqrt(3.0) * (g - b), 2 * r - g - b) * 180 / M_PI + 360, 360);
}

double HueGap(const Rgb& a, const Rgb& b) {
    const double d = std::fabs(Hue(a) - Hue(b));
    return std::min(d, 360 - d);
}

// Told apart at a glance: another hue, or the same hue far lighter or darker.
bool Distinct(const Rgb& a, const Rgb& b) { return HueGap(a, b) >= 30 || Contrast(a, b) >= 2; }

TEST(CoopColours, BothPlayersStandOutFromTheFloorTheEnemiesAndEachOther) {
    if (!VEXMOOR_GUI) GTEST_SKIP() << "reading the pictures' pixels needs the SDL renderer";
    vexmoor::test::TestEngine t;
    constexpr double kContrast = 4.5;  // as for text on its background
    const Rgb floor = MainColour(t, "tiles/ground");
    const Rgb own = MainColour(t, "tanks/player_0_0"), partner = MainColour(t, "tanks/partner_0_0");
    EXPECT_TRUE(Distinct(own, partner));
    for (const auto& [name, colour] : {std::pair{"own", own}, std::pair{"partner", partner}}) {
        SCOPED_TRACE(name);
        EXPECT_GE(Contrast(colour, floor), kContrast);
        for (const char* enemy : {"grunt", "runner", "sly", "brawler"})
            for (const char* look : {"_0", "_marked_0"}) {
                const std::string sprite = std::string("tanks/") + enemy + look;
                const Rgb e = MainColour(t, sprite);
                EXPECT_TRUE(Grey(e) || Distinct(colour, e)) << sprite;
            }
    }
}

}  // namespace
