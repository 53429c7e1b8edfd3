// The shared co-op state: player properties written by this game and read back on both sides, the
// partner's forged values clamped on read, the stars of a streak, and one manager per process.
#include <gtest/gtest.h>

#include "engine/core/Objects.h"
#include "engine/core/SceneManager.h"
#include "game/coop/NetGameManager.h"
#include "game/match/MasterTracker.h"
#include "game/progress/PlayerProfile.h"
#include "support/CoopFixture.h"

namespace {

using vexmoor::NetGameManager;
using vexmoor::test::CoopFixture;
using Player = roomstest::Player;

// The partner's view of the game's player, once its changes have arrived.
const net::RoomPlayer* GameSeenBy(Player& partner, net::RoomClient& game) {
    // The lookup goes through the partner's own client, so it returns the copy that travelled over
    // the network, not what the game wrote locally. The callers dereference the result unchecked,
    // so both must already share a room.
    return partner.client.FindPlayer(game.localNumber());
}

// An absent key reads as -1, so a wait for 0 cannot be satisfied by a key that never arrived. A
// key that is present must hold a 32-bit integer.
int IntOf(const net::RoomPlayer& p, const char* key) {
    auto it = p.properties.find(key);
    return it == p.properties.end() ? -1 : *it->second.get<std::int32_t>();
}

// The profile is filled in before InitPlayerProperties, which publishes name, avatar and stage
// from it; the same values are then decoded from the partner's copy.
TEST(NetGameManager, PublishesItsPlayerAndTheResetsTheGameNeeds) {
    CoopFixture f;
    vexmoor::PlayerProfile::PlayerName(std::string("Ada"));
    vexmoor::PlayerProfile::PlayerAvatar(std::string("Avatar_2"));
    vexmoor::PlayerProfile::StageNumber(7);
    Player partner(f.server.address());
    f.PairWith(partner);
    NetGameManager& m = f.net();
    net::RoomClient& game = f.game();

    m.InitPlayerProperties(*m.LocalPlayer());
    // The count is exact: adding or dropping a published property makes this wait time out until
    // the 13 is changed too.
    ASSERT_TRUE(f.Until([&] { return GameSeenBy(partner, game)->properties.size() == 13; }, {&partner}));
    const vexmoor::NetworkPlayerInfo seen = m.GetPlayerProperties(*GameSeenBy(partner, game));
    EXPECT_EQ(seen.name, "Ada");
    EXPECT_EQ(seen.avatar, "Avatar_2");
    EXPECT_EQ(seen.level, 7);
    EXPECT_EQ(seen.live, 3);
    EXPECT_EQ(seen.PreviousScore, 0);

    // A stage's kills, then the stage end carries their points; a new stage keeps the carried score, a
    // restart clears it.
    m.UpdateKillCount(*m.LocalPlayer(), "Small");
    m.UpdateKillCount(*m.LocalPlayer(), "Small");
    m.UpdateKillCount(*m.LocalPlayer(), "Armored");
    m.UpdateKillCount(*m.LocalPlayer(), "small");  // no such kind: nothing written
    const auto& local = *m.LocalPlayer();
    EXPECT_EQ(m.smallKillCount(local), 2);
    EXPECT_EQ(m.armoredKillCount(local), 1);
    // The expected score is built from the tracker's own point values, two small kills and one
    // armored, so rebalancing the points does not break the test.
    vexmoor::MasterTracker* worth = nullptr;
    {
        auto& holder = engine::SceneManager::GetActiveScene().CreateGameObject("MasterTracker");
        worth = &holder.AddComponent<vexmoor::MasterTracker>();
    }
    m.updatePreviousScore(*m.LocalPlayer());
    const int carried = 2 * worth->smallTankPointsWorth() + worth->armoredTankPointsWorth();
    EXPECT_EQ(m.getPreviousScore(*m.LocalPlayer()), carried);
    m.ReSetLevelData(*m.LocalPlayer());
    EXPECT_EQ(m.smallKillCount(*m.LocalPlayer()), 0);
    EXPECT_EQ(m.getPreviousScore(*m.LocalPlayer()), carried);
    // Lives drop to 1 first; otherwise the 3 checked after the restart could simply be left over
    // from InitPlayerProperties.
    m.updateLive(*m.LocalPlayer(), 1);
    m.ReSetSessionData(*m.LocalPlayer());
    EXPECT_EQ(m.getPreviousScore(*m.LocalPlayer()), 0);
    EXPECT_EQ(m.playeLive(*m.LocalPlayer()), 3);
    ASSERT_TRUE(f.Until([&] { return IntOf(*GameSeenBy(partner, game), "ps") == 0; }, {&partner}));

    // The room entry "ais" stays in this client's copy.
    m.UpdateAIInSceneForRoom(1);
    // The argument is a change, not a new total: 1 + 1 - 1 leaves 1.
    m.UpdateAIInSceneForRoom(1);
    m.UpdateAIInSceneForRoom(-1);
    EXPECT_EQ(m.NumberOfActiveEnemyInSceneForRoom(), 1);
    m.DeletedAIInRoom();
    EXPECT_EQ(m.NumberOfActiveEnemyInSceneForRoom(), 0);
    // That nothing was sent cannot be waited for as a condition, so the connection gets time to
    // deliver a stray change before the list is checked.
    f.Settle({&partner});
    EXPECT_TRUE(partner.events.roomChanges.empty()) << "the live-enemy entry is never sent";
}

TEST(NetGameManager, ReadsThePartnersPropertiesWithinTheRangesTheGameCanProduce) {
    CoopFixture f;
    Player partner(f.server.address());
    f.PairWith(partner);
    NetGameManager& m = f.net();
    // Looks the partner up afresh on each call, so the conditions of the waits read its current
    // entry.
    const auto partnerOf = [&] { return m.FindPlayer(partner.client.localNumber()); };

    // Never set: lives 0, no name, counts 0.
    const vexmoor::NetworkPlayerInfo blank = m.GetPlayerProperties(*partnerOf());
    EXPECT_EQ(blank.live, 0);
    EXPECT_FALSE(blank.name);
    EXPECT_EQ(blank.SmallAICount, 0);
    // This call runs before the test has written any lives. Its result is then overwritten with 0,
    // so the 1 below comes from the second call alone.
    m.addPlayeLive(*m.LocalPlayer());
    m.updateLive(*m.LocalPlayer(), 0);
    m.addPlayeLive(*m.LocalPlayer());
    EXPECT_EQ(m.playeLive(*m.LocalPlayer()), 1);

    // Each number lies outside its range and reads back as the nearest limit: position 7 as 1,
    // stars 12 as 3, lives -4 as 0, stage 9999 as the highest co-op stage.
    partner.client.SetLocalPlayerProperties({{"pos", 7},
                                             {"st", 12},
                                             {"plv", -4},
                                             {"ps", -100},
                                             {"pl", 9999},
                                             {"s", -3},
                                             {"pa", "../THUMBNAILS/lvl1"}});
    // Seven is the number of keys sent above; the two must change together.
    ASSERT_TRUE(f.Until([&] { return partnerOf()->properties.size() == 7; }, {&partner}));
    const net::RoomPlayer& forged = *partnerOf();
    EXPECT_EQ(m.playePosIndex(forged), 1);
    EXPECT_EQ(m.PlayerStar(forged), 3);
    EXPECT_EQ(m.playeLive(forged), 0);
    EXPECT_EQ(m.getPreviousScore(forged), 0);
    EXPECT_EQ(m.playeLevel(forged), NetGameManager::HighestCoopStage());
    EXPECT_EQ(m.smallKillCount(forged), 0);
    // Now the opposite limits: too many lives and a stage below 1. Only the lives are waited for,
    // as both values go out in one call.
    partner.client.SetLocalPlayerProperties({{"plv", 1000}, {"pl", 0}});
    ASSERT_TRUE(f.Until([&] { return m.playeLive(*partnerOf()) == NetGameManager::kMaxLives; }, {&partner}));
    EXPECT_EQ(m.playeLevel(*partnerOf()), 1);

    // A power-up's life goes to the collector's own device: naming the partner or nobody writes nothing.
    vexmoor::PlayerProfile::PlayerName(std::string("Ada"));
    // Puts the lives back to 3, so the final 4 is exactly one life gained.
    m.InitPlayerProperties(*m.LocalPlayer());
    m.AddLiveByPowerUp("Bob");
    m.AddLiveByPowerUp("");
    EXPECT_EQ(m.playeLive(*m.LocalPlayer()), 3);
    m.AddLiveByPowerUp("Ada");
    EXPECT_EQ(m.playeLive(*m.LocalPlayer()), 4);
}

// Kinds are case-sensitive, and an unknown or empty one gives null rather than an empty key.
TEST(NetGameManager, KeysByKindAreExact) {
    const std::pair<const char*, const char*> cases[] = {{"Small", "s"},   {"Fast", "f"},      {"Big", "b"},
                                                         {"Armored", "a"}, {"small", nullptr}, {"", nullptr}};
    for (const auto& [kind, key] : cases) {
        const char* got = NetGameManager::getKeyByType(kind);
        if (key)
            EXPECT_STREQ(got, key) << kind;
        else
            EXPECT_EQ(got, nullptr) << kind;
    }
}

TEST(NetGameManager, AStreakEarnsStarsPastFractionsOfTheStage) {
    // With 20 in total, 4 (0.20) earns nothing and 5 (0.25) one star, 7 (0.35) two and 9 (0.45)
    // three. The last two rows pin a total of zero: no streak gives 0 stars, any streak here gives
    // 3.
    struct Case {
        int streak, total, stars;
    } cases[] = {{4, 20, 0}, {5, 20, 1}, {6, 20, 1}, {7, 20, 2}, {8, 20, 2},
                 {9, 20, 3}, {1, 1, 3},  {0, 0, 0},  {1, 0, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(NetGameManager::StarsForStreak(c.streak, c.total), c.stars) << c.streak << "/" << c.total;
}

TEST(NetGameManager, ASecondManagerGivesWayToTheFirst) {
    CoopFixture f;
    NetGameManager* first = &f.net();
    auto& again = engine::SceneManager::GetActiveScene().CreateGameObject("NetGameManager");
    again.AddComponent<NetGameManager>();
    // The frame lets the second manager's removal take effect before the managers are counted.
    f.t().Frame();
    EXPECT_EQ(NetGameManager::Instance.get(), first);
    EXPECT_EQ(engine::FindObjectsOfType<NetGameManager>().size(), 1u);
}

}  // namespace
