/*
 * Fills the end screen's player panels from the properties that the room's players share. The
 * records are gathered with the local player first, the points and the roster come from the
 * tracker and the map or from fallbacks, and PanelOf hands over each holder's panel to be filled.
 * Without a network manager or a client it returns before anything is touched. Scores are worked
 * out here for display and kept in the panel; none is written back to the room.
 */
#include "game/coop/CoopScoreCard.h"

#include <array>
#include <string>

#include "engine/core/Objects.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuilder.h"
#include "game/battlefield/MapGenerator.h"
#include "game/coop/AvatarOnLobby.h"
#include "game/coop/CoopMatch.h"
#include "game/coop/NetGameManager.h"
#include "game/match/GameManager.h"
#include "game/match/MasterTracker.h"
#include "game/scenes/UiPalette.h"
#include "game/screens/LevelEnd.h"

namespace vexmoor {

namespace {

using engine::ui::Placement;

constexpr engine::Color kCardText = palette::kSnow;
// The index order is shared: the score rows, `worth`, `sent` and `kills` all run Small, Fast, Big,
// Armored. Reordering one of them alone would put a kind's numbers under another kind's name.
constexpr std::array<const char*, 4> kKindNames{"Grunt", "Runner", "Sly", "Brawler"};
constexpr std::array<int, 4> kInitialPoints{100, 200, 300, 400};  // the tracker's, when none lives

engine::Text& CardText(engine::Transform& parent, const std::string& name, engine::Vector2 at, int size,
                       float width = 700) {
    auto& t = engine::ui::CreateText(parent, name, "", Placement::At(at, {width, 60}), size);
    t.color = kCardText;
    return t;
}

// The panel's parts, made the first time the card is shown.
MultiplayerUserEndScreen& PanelOf(engine::GameObject& holder) {
    // A holder that already carries its panel gets the same one back, so showing the card again
    // refills the texts instead of stacking a second set.
    if (auto* panel = holder.GetComponent<MultiplayerUserEndScreen>()) return *panel;
    auto& panel = holder.AddComponent<MultiplayerUserEndScreen>();
    engine::Transform& t = holder.transform();
    // The panel's whole width: the widest name a player may type stays on one line.
    panel.PlayerName = &CardText(t, "PlayerName", {0, 250}, 48, 800);
    // Centres start at x -110 and step by 110, so badge 1 sits in the middle at x 0.
    for (std::size_t i = 0; i < panel.Badges.size(); ++i)
        panel.Badges[i] =
            engine::ui::CreateImage(t, "Badge_" + std::to_string(i),
                                    Placement::At({-110.0f + 110.0f * static_cast<float>(i), 160}, {90, 90}))
                .gameObject();
    std::array<engine::Ref<engine::GameObject>*, 4> rows{&panel.GruntScore, &panel.RunnerScore,
                                                         &panel.SlyScore, &panel.BrawlerScore};
    // The rows run downwards in kind order at y 70, 0, -70 and -140.
    for (std::size_t k = 0; k < rows.size(); ++k) {
        auto& row =
            CardText(t, std::string(kKindNames[k]) + "Score", {0, 70.0f - 70.0f * static_cast<float>(k)}, 36);
        *rows[k] = row.gameObject();
        // The same row is also kept by position, because the card reaches the rows by kind index.
        panel.EnemyTankScore.emplace_back(row.gameObject());
    }
    panel.ScoreCompleted = &CardText(t, "ScoreCompleted", {0, -240}, 48);
    return panel;
}

}  // namespace

void ShowCoopScoreCard(LevelEnd& screen, bool /*cleared*/) {
    NetGameManager* net = NetGameManager::Instance.get();
    const net::RoomClient* client = net ? net->client() : nullptr;
    if (!net || !client) return;
    // Tanks still listed as active are removed before the card is filled; empty references in the
    // list are skipped.
    if (GameManager* match = GameManager::instance.get())
        for (const auto& tank : match->ActiveTanks)
            if (engine::GameObject* t = tank.get()) engine::Destroy(*t);

    // This device's player first, then the partner.
    std::vector<NetworkPlayerInfo> records;
    if (const auto* local = net->LocalPlayer()) records.push_back(net->GetPlayerProperties(*local));
    for (const net::RoomPlayer& p : client->players())
        if (p.number != client->localNumber()) records.push_back(net->GetPlayerProperties(p));

    const MasterTracker* tracker = MasterTracker::instance.get();
    const std::array<int, 4> worth =
        tracker ? std::array<int, 4>{tracker->smallTankPointsWorth(), tracker->fastTankPointsWorth(),
                                     tracker->bigTankPointsWorth(), tracker->armoredTankPointsWorth()}
                : kInitialPoints;
    const MapGenerator* map = MapGenerator::instance.get();
    // With no map to ask, each kind counts as sent once, which keeps all four rows visible.
    const std::array<int, 4> sent = map ? std::array<int, 4>{map->roster.SmallTanks, map->roster.FastTanks,
                                                             map->roster.BigTanks, map->roster.ArmoredTanks}
                                        : std::array<int, 4>{1, 1, 1, 1};
    // Two panels are the limit. A player left alone in the room fills the first one, and the
    // second is not touched.
    for (std::size_t k = 0; k < records.size() && k < 2; ++k) {
        engine::GameObject* holder = (k == 0 ? screen.EndScreenPlayer1 : screen.EndScreenPlayer2).get();
        if (!holder) continue;
        MultiplayerUserEndScreen& panel = PanelOf(*holder);
        const NetworkPlayerInfo& r = records[k];
        if (panel.PlayerName) panel.PlayerName->text = AvatarOnLobby::ShownName(r.name.value_or(""));
        // The stars colour the badges from the left: with `star` at 2, badges 0 and 1 get the
        // coloured medal and later ones the black and white one.
        for (std::size_t b = 0; b < panel.Badges.size(); ++b)
            if (auto* image = panel.Badges[b] ? panel.Badges[b]->GetComponent<engine::Image>() : nullptr)
                image->SetSprite(static_cast<int>(b) < r.star ? screen.MedalColoredImage
                                                              : screen.MedalBlackWhiteImage);
        const std::array<int, 4> kills{r.SmallAICount, r.FastAICount, r.BigAICount, r.ArmoredAICount};
        // The total starts from the shared score and adds kills times worth. With the initial
        // points, a score of 0, three Small kills and one Big kill give 3 x 100 + 1 x 300 = 600.
        int score = r.score;
        for (std::size_t i = 0; i < kills.size(); ++i) {
            engine::GameObject* row = panel.EnemyTankScore[i].get();
            if (!row) continue;
            row->SetActive(sent[i] > 0);  // only the kinds the stage sent
            if (auto* text = row->GetComponent<engine::Text>())
                text->text = std::string(kKindNames[i]) + " x " + std::to_string(kills[i]) + "   " +
                             std::to_string(kills[i] * worth[i]);
            score += kills[i] * worth[i];
        }
        panel.PlayerScore = score;
        if (panel.ScoreCompleted) panel.ScoreCompleted->text = std::to_string(score);
    }
}

}  // namespace vexmoor
