// Every text of the scenes' UI against what is drawn behind it, in each screen a player meets: a contrast of
// at least 4.5:1, the WCAG figure for body text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Objects.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasElements.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/combat/PlayerInfoScript.h"
#include "game/coop/MyLobbyScript.h"
#include "game/editor/LevelEditorScene.h"
#include "game/match/GameManager.h"
#include "game/progress/PlayerProfile.h"
#include "game/scenes/LobbyScene.h"
#include "game/screens/LevelEnd.h"
#include "game/screens/PlayerCard.h"
#include "game/screens/ReviewedPopupScript.h"
#include "scene/MenuFixture.h"
#include "support/BattleFixture.h"
#include "support/CoopBattle.h"
#include "support/CoopFixture.h"
#include "support/StageFlow.h"

namespace vexmoor {
namespace {

using engine::Color;

// Ratios below this are reported; exactly 4.5 passes.
constexpr double kMinimumContrast = 4.5;

// Turns one sRGB channel from 0 to 1 into linear light: a straight line close to black, a power
// curve above it. A channel of 0.5 comes out near 0.214, much darker than half.
double Linear(float c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
// The weights add up to 1, so white gives 1 and black 0. Alpha is ignored, so a translucent colour
// has to be blended with Over first.
double Luminance(Color c) { return 0.2126 * Linear(c.r) + 0.7152 * Linear(c.g) + 0.0722 * Linear(c.b); }
// The brighter colour goes on top, so the order of the arguments does not matter. The result runs
// from 1 for equal colours to 1.05 / 0.05 = 21 for black and white; the added 0.05 also keeps
// black from dividing by zero.
double Contrast(Color a, Color b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
// Ordinary alpha blending onto an opaque colour, with an opaque result: white at alpha 0.5 over
// black gives 0.5 in each channel.
Color Over(Color top, Color under) {
    auto mix = [&](float t, float u) { return t * top.a + u * (1 - top.a); };
    return {mix(top.r, under.r), mix(top.g, under.g), mix(top.b, under.b), 1};
}

Color CameraBackground() {
    // The loop returns in its first round, so the first camera found decides; black stands in when
    // there is none.
    for (engine::Camera* camera : engine::FindObjectsOfType<engine::Camera>())
        return camera->backgroundColor;
    return Color::black();
}

// The colour most of the text's box shows once everything drawn before the text is drawn: the face of a
// button, the panel, the dimmed screen. The most common colour, so a border or an icon beside the text
// does not count.
Color BehindText(engine::Renderer& renderer, const std::vector<engine::CanvasElement>& elements,
                 std::size_t textIndex, Color clear) {
    // The cast is unchecked: textIndex must name an element whose graphic is a Text, which
    // LowContrastTexts tests before calling.
    const engine::Text& text = *static_cast<engine::Text*>(elements[textIndex].graphic);
    const engine::Rect box = text.rectTransform()->screenRect();
    const engine::Vector2Int size = renderer.outputSize();
    // Clamped to the output, so a box partly off the screen is judged by the part that shows, and
    // the pixel reads below stay inside the buffer.
    const int x0 = std::clamp(static_cast<int>(box.x), 0, size.x),
              y0 = std::clamp(static_cast<int>(box.y), 0, size.y);
    const int x1 = std::clamp(static_cast<int>(box.xMax()), 0, size.x),
              y1 = std::clamp(static_cast<int>(box.yMax()), 0, size.y);
    renderer.SetClip(engine::RectInt{x0, y0, x1 - x0, y1 - y0});
    renderer.Clear(clear);
    // Stops short of the text itself, so its own letters do not enter the count. Only images are
    // drawn; other texts before it are left out as well.
    for (std::size_t i = 0; i < textIndex; ++i)
        if (dynamic_cast<engine::Image*>(elements[i].graphic))
            elements[i].graphic->Draw(renderer, elements[i].alpha);
    // The clip is renderer state and would limit later drawing if it stayed set.
    renderer.SetClip(std::nullopt);
    const std::vector<std::uint8_t> rgba = renderer.ReadPixels();
    std::map<std::uint32_t, int> counts;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            // Rows follow one another with four bytes to a pixel: at a width of 100, the pixel x =
            // 2, y = 1 starts at byte (100 + 2) * 4 = 408.
            const std::size_t at = (static_cast<std::size_t>(y) * size.x + x) * 4;
            // Red, green and blue are packed into one number as the map's key; the fourth byte is
            // left out.
            ++counts[rgba[at] << 16 | rgba[at + 1] << 8 | rgba[at + 2]];
        }
    // A box of no size, or one wholly off the screen, has no pixels to count, and max_element
    // would then return end().
    if (counts.empty()) return clear;
    // On a tie the first entry wins, which in a sorted map is the smallest packed colour.
    const auto most = std::max_element(counts.begin(), counts.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    return {(most->first >> 16 & 0xff) / 255.0f, (most->first >> 8 & 0xff) / 255.0f,
            (most->first & 0xff) / 255.0f, 1};
}

// Climbs from the text's own object towards the root and lets the nearest button decide, so the
// label of a disabled button is found through its parent. Text under no button is not exempt.
bool OnInactiveControl(const engine::Text& text) {
    for (const engine::Transform* t = &text.transform(); t; t = t->parent())
        if (const auto* button = t->gameObject().GetComponent<engine::Button>())
            return !button->IsInteractable();
    return false;
}

// Every visible text of the loaded scenes whose contrast is too low, as "name 'text' 2.1:1".
std::vector<std::string> LowContrastTexts(engine::Engine& engine) {
    engine.Render();  // lays the canvases out at the renderer's size
    engine::Renderer& renderer = engine.platform().renderer();
    // Collected once; the list's order is the drawing order BehindText relies on, and the index i
    // means the same element in both functions.
    const auto elements = engine::CollectCanvasElements(engine.scenes().loaded());
    const Color clear = CameraBackground();
    std::vector<std::string> low;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const auto* text = dynamic_cast<const engine::Text*>(elements[i].graphic);
        // Contrast is measured only at full element alpha, so a screen still fading in would be
        // passed over unnoticed. Callers let transitions finish before they check.
        if (!text || text->text.empty() || elements[i].alpha < 1 || text->color.a <= 0) continue;
        if (OnInactiveControl(*text)) continue;  // the WCAG asks nothing of a control that cannot be used
        const Color behind = BehindText(renderer, elements, i, clear);
        // The text's own colour may be translucent, so what the eye sees is that colour blended
        // over the background.
        const double ratio = Contrast(Over(text->color, behind), behind);
        if (ratio < kMinimumContrast)
            low.push_back(text->gameObject().name() + " '" + text->text + "' " + std::to_string(ratio) +
                          ":1");
    }
    return low;
}

// Every visible text whose lines spill out of its box, as "name 'text' 310x90 in 300x80". Up to half a
// line may stand above and below a box (a font's line is taller than its letters), nothing beside it.
std::vector<std::string> OverflowingTexts(engine::Engine& engine) {
    engine.Render();
    engine::Renderer& renderer = engine.platform().renderer();
    std::vector<std::string> spilled;
    for (const auto& element : engine::CollectCanvasElements(engine.scenes().loaded())) {
        const auto* text = dynamic_cast<const engine::Text*>(element.graphic);
        // Unlike the contrast check, this one keeps half-faded elements: their size is worth
        // checking at any visible alpha.
        if (!text || text->text.empty() || element.alpha <= 0 || text->color.a <= 0) continue;
        const engine::RectTransform* rt = text->rectTransform();
        const engine::Vector2 scale = rt->screenScale();
        const engine::Rect box = rt->screenRect();
        // The font is loaded at the size it has on the screen: 24 at a scale of 1.5 becomes 36
        // pixels. At least 1, so that a text scaled to nothing still asks for a valid size.
        const int pixelSize = std::max(1, static_cast<int>(std::lround(text->fontSize * scale.y)));
        const auto font = renderer.LoadFont(engine::Application::ResourcePath(text->font), pixelSize);
        // Without a font or a picture there is nothing to measure, and the text goes unreported.
        if (!font) continue;
        // Wrapped text is broken at the box's width, so it mostly spills downwards; 0 is passed
        // for text that does not wrap, which can spill sideways.
        const int wrapWidth = text->wrap ? std::max(1, static_cast<int>(std::lround(box.width))) : 0;
        const auto picture = renderer.RenderText(*font, text->text, wrapWidth);
        if (!picture) continue;
        // One pixel of width is allowed for rounding. In height, a font with lines of 30 pixels
        // may reach 95 in a box of 80.
        if (picture->width() > box.width + 1 ||
            picture->height() > box.height + static_cast<float>(font->lineHeight()) / 2)
            spilled.push_back(text->gameObject().name() + " '" + text->text + "' " +
                              std::to_string(picture->width()) + "x" + std::to_string(picture->height()) +
                              " in " + std::to_string(static_cast<int>(box.width)) + "x" +
                              std::to_string(static_cast<int>(box.height)));
    }
    return spilled;
}

// A macro rather than a function, so that a failure is reported at the line of the screen being
// checked. Comparing with an empty list prints the offending texts, and both checks run even if
// the first fails. The do-while makes it one statement.
#define EXPECT_READABLE(engine, where)                                              \
    do {                                                                            \
        EXPECT_EQ(LowContrastTexts(engine), std::vector<std::string>{}) << (where); \
        EXPECT_EQ(OverflowingTexts(engine), std::vector<std::string>{}) << (where); \
    } while (false)

using test::Returning;

TEST(UIContrast, EveryMenuScreen) {
    for (const char* variant : {"panels", "classic"}) {
        // The settings are written in the set-up callback so that they are there for the menu to
        // read. The stream is a temporary, closed and flushed at the end of its statement.
        test::MenuFixture m([variant] {
            Returning();
            std::ofstream(engine::Application::persistentDataPath() + "/GameSettings.json")
                << R"({"menu_variant": ")" << variant << R"("})";
        });
        EXPECT_READABLE(m.t().engine(), std::string(variant) + " menu");
        // Pairs of the button that opens a screen and the one that closes it; null means the
        // screen is left with Back. The variant is compared as a string, since comparing the bare
        // pointers would not compare the text.
        const std::vector<std::pair<const char*, const char*>> screens =
            variant == std::string("panels")
                ? std::vector<std::pair<const char*, const char*>>{{"SettingsButton", "SettingsCloseButton"},
                                                                   {"LevelsButton", nullptr},
                                                                   {"DailyButton", nullptr},
                                                                   {"QuitButton", "QuitNoButton"}}
                : std::vector<std::pair<const char*, const char*>>{{"m_SettingsButton", nullptr},
                                                                   {"m_PlayButton", nullptr},
                                                                   {"m_DailyLevelButton", nullptr},
                                                                   {"QuitButton", "QuitNoButton"}};
        for (const auto& [open, close] : screens) {
            ASSERT_TRUE(m.Tap(open)) << variant << " " << open;
            // Gives the screen time to finish opening; texts below full alpha would be skipped by
            // the contrast check.
            m.t().Seconds(1);
            EXPECT_READABLE(m.t().engine(), std::string(variant) + " " + open);
            if (close) {
                m.Tap(close);
            } else {
                m.Back();
            }
            // Lets the screen close before the next button is tapped on the menu beneath.
            m.t().Seconds(1);
        }
    }
}

TEST(UIContrast, EveryBattleScreen) {
    test::BattleFixture b;
    b.UntilPlayer();
    GameManager& match = b.match();
    EXPECT_READABLE(b.t().engine(), "battle HUD");
    match.PauseButton();
    b.t().Frame();
    EXPECT_READABLE(b.t().engine(), "pause menu");
    match.ResumeButton();
    for (int coins : {5000, 0}) {  // an offer the player can take, and one out of reach
        PlayerProfile::PlayerCoins(coins);
        match.reviewedPopupScript->ShowReviewedPopup();
        b.t().Frame();
        EXPECT_READABLE(b.t().engine(), "revive offer with " + std::to_string(coins) + " coins");
        match.reviewedPopupScript->Hide();
    }
    // The last round of the loop left the player with 0 coins, so the shop is first seen with
    // nothing affordable.
    match.CheckpointPowerupPopup->SetActive(true);
    b.t().Frame();
    EXPECT_READABLE(b.t().engine(), "checkpoint shop");
    PlayerProfile::PlayerCoins(5000);
    match.CheckpointPowerupPopup->SetActive(false);
    match.CheckpointPowerupPopup->SetActive(true);  // the offers are filled as it opens
    b.t().Frame();
    // Pressed directly on the component, without going through a pointer; the purchase changes the
    // offer's look, which is then checked again.
    engine::Find("PowerupButton_0")->GetComponent<engine::Button>()->Press();
    b.t().Frame();
    EXPECT_READABLE(b.t().engine(), "checkpoint shop, one offer bought");
    match.CheckpointPowerupPopup->SetActive(false);
    match.m_DisconnectedPopup->SetActive(true);
    b.t().Frame();
    EXPECT_READABLE(b.t().engine(), "connection lost");
    match.m_DisconnectedPopup->SetActive(false);
    match.LevelCompleted(false);
    // The revive offer has to be turned down first; the two seconds then leave time for the end
    // screen to come up before it is measured.
    match.reviewedPopupScript->CancelButtonTap();
    b.t().Seconds(2);
    EXPECT_READABLE(b.t().engine(), "end screen");
    engine::Find("HelpButton")->GetComponent<engine::Button>()->Press();
    b.t().Frame();
    EXPECT_READABLE(b.t().engine(), "end screen, help");
}

TEST(UIContrast, TheLevelEditor) {
    test::TestEngine t;
    t.engine().scenes().Register(kLevelEditorSceneName, BuildLevelEditorScene);
    engine::SceneManager::LoadScene(kLevelEditorSceneName);
    t.Frames(2);
    EXPECT_READABLE(t.engine(), "level editor");
}

// The co-op lobby against a real room server: searching, waiting alone in a room of its own, with a
// partner (the master's Play), and the disconnection popup over it all.
TEST(UIContrast, TheCoopLobby) {
    constexpr std::size_t kLongName = 40;
    test::CoopFixture f;
    // The partner's filter below is built with the same stage number, 3; change the two together.
    PlayerProfile::StageNumber(3);
    // The widest names: as long as a player may type, and a partner's far longer (the lobby cuts it).
    PlayerProfile::PlayerName(std::string(PlayerCard::kMaxNameLength, 'W'));
    auto& scenes = f.t().engine().scenes();
    scenes.Register(kLobbySceneName, BuildLobbyScene);
    RegisterLobbyPrefabs(f.t().engine().prefabs());
    engine::SceneManager::LoadScene(kLobbySceneName);
    f.t().Frames(2);
    // Checked before any waiting, while the connection is still being made.
    EXPECT_READABLE(f.t().engine(), "lobby, connecting");

    // The server is a real one, so the wait is bounded by clock time, ten seconds, not by a number
    // of frames.
    ASSERT_TRUE(f.Until([&] { return f.game().InRoom(); }, {}, std::chrono::seconds(10)));
    f.t().Frame();
    EXPECT_READABLE(f.t().engine(), "lobby, alone in a room");

    roomstest::Player partner(f.server.address());
    roomstest::ConnectToLobby(partner, MyLobbyScript::kLobbyName, net::LobbyKind::SqlFilter);
    // The name is set before joining, so it is already there when the partner enters the room.
    partner.client.SetLocalPlayerProperties(net::Table{{"pn", std::string(kLongName, 'W')}});
    partner.client.JoinRandomRoom(MyLobbyScript::kLobbyName, net::LobbyKind::SqlFilter,
                                  MyLobbyScript::MatchFilter(true, 3, 36), 2);
    auto* lobby = engine::FindObjectOfType<MyLobbyScript>();
    ASSERT_NE(lobby, nullptr);
    // The Play button becoming active is the sign that the partner has been noticed; measuring
    // earlier would check the lonely room again.
    ASSERT_TRUE(f.Until([&] { return lobby->m_PlayButton->activeInHierarchy(); }, {&partner}));
    f.Settle({&partner});
    EXPECT_READABLE(f.t().engine(), "lobby with a partner");

    lobby->m_DisconnectedPopup->SetActive(true);
    f.t().Frame();
    EXPECT_READABLE(f.t().engine(), "lobby, disconnected");
}

// The co-op battle's player panels and its end card with the widest names a player may type: this device's
// in plain letters, the partner's in two-byte UTF-8 ones.
TEST(UIContrast, TheCoopBattleAndItsEndCard) {
    const std::string plain(PlayerCard::kMaxNameLength, 'W');
    // This name has as many letters as the plain one but twice the bytes, so a limit counted in
    // bytes would cut it short and the wait below would fail.
    std::string accented;
    for (std::size_t i = 0; i < PlayerCard::kMaxNameLength; ++i)
        accented += "\u0174";  // W with a circumflex
    test::CoopBattle c;
    c.battle().UntilPlayer();
    c.game().SetLocalPlayerProperties(net::Table{{"pn", plain}});
    c.partner().client.SetLocalPlayerProperties(net::Table{{"pn", accented}});
    GameManager& match = c.battle().match();
    auto* own = match.m_CoOpPlayerInfoPanel[0]->GetComponent<PlayerInfoScript>();
    auto* other = match.m_CoOpPlayerInfoPanel[1]->GetComponent<PlayerInfoScript>();
    // Waits until both panels show the full names; without it the check could run on whatever the
    // panels held before.
    ASSERT_TRUE(c.Until([&] { return own->txt_Name->text == plain && other->txt_Name->text == accented; }));
    EXPECT_READABLE(c.battle().t().engine(), "co-op battle HUD");

    // Sent from the partner's side to the others, so this device learns of the lost stage over the
    // network, as in a real match.
    c.partner().client.RemoteCall(CoopMatch::kBattleViewId, "RPC_LevelCompleted", net::CallTarget::Others,
                                  {false});
    ASSERT_TRUE(c.Until([&] { return match.StageResult.has_value(); }));
    c.Settle();
    // Makes sure the card is really up: with it missing, the check below would measure the battle
    // screen and could pass without testing the card.
    ASSERT_TRUE(LevelEnd::instance && LevelEnd::instance->CoopEndScreen->activeInHierarchy());
    EXPECT_READABLE(c.battle().t().engine(), "co-op end card");
}

}  // namespace
}  // namespace vexmoor
