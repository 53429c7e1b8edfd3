// Matchmaking's index: random joins take rooms in fill-room order (fullest, then oldest), see only open,
// visible rooms with a seat in their own lobby, and follow every change of a room; rooms reported by
// other nodes never replace this node's own.
#include <gtest/gtest.h>

#include "net/Messages.h"
#include "rooms/RoomIndex.h"

namespace {

using rooms::FilterSlots;
using rooms::IndexedRoom;
using rooms::LobbyFilter;
using rooms::RoomIndex;

IndexedRoom MakeRoom(const std::string& name, std::uint8_t players, std::uint64_t created,
                     std::optional<std::int32_t> c0 = {}, const std::string& node = "") {
    IndexedRoom r;
    r.app = "vexmoor\n0.1";
    r.name = name;
    r.key = rooms::RoomKeyOf(r.app, name);
    r.node = node;
    r.lobby = "myLobby";
    r.lobbyKind = net::LobbyKind::SqlFilter;
    r.players = players;
    r.maxPlayers = 4;
    r.created = created;
    r.slots[0] = c0;
    return r;
}

LobbyFilter Filter(const std::string& text) { return std::get<LobbyFilter>(LobbyFilter::Parse(text)); }

std::string BestName(const RoomIndex& index, const LobbyFilter* filter = nullptr,
                     std::uint8_t maxPlayers = 0) {
    const IndexedRoom* r =
        index.Best("vexmoor\n0.1", "myLobby", net::LobbyKind::SqlFilter, maxPlayers, filter);
    return r != nullptr ? r->name : "";
}

TEST(RoomIndex, RandomJoinsTakeTheFullestThenTheOldestMatchingRoom) {
    RoomIndex index;
    index.Put(MakeRoom("young-two", 2, 30, 3));
    index.Put(MakeRoom("old-two", 2, 20, 5));
    index.Put(MakeRoom("oldest-one", 1, 10, 3));
    index.Put(MakeRoom("full", 4, 5, 3));
    const LobbyFilter three = Filter("C0 = 3"), none = Filter("C0 = 99");
    EXPECT_EQ(BestName(index), "old-two");
    EXPECT_EQ(BestName(index, &three), "young-two");
    EXPECT_EQ(BestName(index, &none), "");
    EXPECT_EQ(BestName(index, nullptr, 3), "");  // no room of three seats
    // Skipped rooms (seats another node just gave away) are passed over in order.
    const IndexedRoom* next = index.Best("vexmoor\n0.1", "myLobby", net::LobbyKind::SqlFilter, 0, nullptr,
                                         [](const IndexedRoom& r) { return r.name == "old-two"; });
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->name, "young-two");
}

TEST(RoomIndex, OnlyOpenVisibleRoomsWithASeatInTheSameLobbyAndApplicationAreCandidates) {
    struct Case {
        const char* what;
        void (*change)(IndexedRoom&);
    };
    const Case cases[] = {
        {"closed", [](IndexedRoom& r) { r.isOpen = false; }},
        {"hidden", [](IndexedRoom& r) { r.isVisible = false; }},
        {"full", [](IndexedRoom& r) { r.players = r.maxPlayers; }},
        {"other lobby", [](IndexedRoom& r) { r.lobby = "elsewhere"; }},
        {"other version", [](IndexedRoom& r) { r.app = "vexmoor\n0.2"; }},
        {"other lobby kind", [](IndexedRoom& r) { r.lobbyKind = net::LobbyKind::Default; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RoomIndex index;
        IndexedRoom room = MakeRoom("r", 1, 1, 3);
        c.change(room);
        index.Put(room);
        EXPECT_EQ(BestName(index), "");
        EXPECT_NE(index.Find(room.key), nullptr);  // still known, for joins by name
    }
}

TEST(RoomIndex, FollowsEveryChangeOfARoom) {
    RoomIndex index;
    IndexedRoom a = MakeRoom("a", 1, 1, 3), b = MakeRoom("b", 1, 2, 3);
    index.Put(a);
    index.Put(b);
    EXPECT_EQ(BestName(index), "a");
    b.players = 2;  // a player joined b
    index.Put(b);
    EXPECT_EQ(BestName(index), "b");
    b.players = 4;  // and b filled up
    index.Put(b);
    EXPECT_EQ(BestName(index), "a");
    a.slots[0] = 8;  // a's C0 changed
    index.Put(a);
    const LobbyFilter three = Filter("C0 = 3"), eight = Filter("C0 = 8");
    EXPECT_EQ(BestName(index, &three), "");
    EXPECT_EQ(BestName(index, &eight), "a");
    a.isOpen = false;
    index.Put(a);
    EXPECT_EQ(BestName(index), "");
    a.isOpen = true;
    index.Put(a);
    EXPECT_EQ(BestName(index), "a");
    index.Remove(a.key);
    EXPECT_EQ(BestName(index), "");
    EXPECT_EQ(index.size(), 1u);
}

TEST(RoomIndex, OtherNodesRoomsComeAndGoWithoutTouchingOurOwn) {
    RoomIndex index;
    index.Put(MakeRoom("ours", 1, 50, 3));
    index.Put(MakeRoom("theirs", 2, 60, 3, "b"));
    index.Put(MakeRoom("far", 3, 70, 3, "c"));
    EXPECT_EQ(BestName(index), "far");
    // Another node reporting a room of our name (both made one while the directory was away).
    index.Put(MakeRoom("ours", 3, 1, 3, "b"));
    EXPECT_EQ(index.Find(rooms::RoomKeyOf("vexmoor\n0.1", "ours"))->node, "");
    index.RemoveFrom("b", rooms::RoomKeyOf("vexmoor\n0.1", "ours"));
    EXPECT_NE(index.Find(rooms::RoomKeyOf("vexmoor\n0.1", "ours")), nullptr);

    index.RemoveNode("c");
    EXPECT_EQ(BestName(index), "theirs");
    index.RemoveRemote();
    EXPECT_EQ(BestName(index), "ours");
    EXPECT_EQ(index.size(), 1u);
}

TEST(RoomIndex, SlotsAreTheIntegerPropertiesTheRoomShowsItsLobby) {
    const net::Table properties{
        {"C0", std::int32_t{3}}, {"C1", "text"}, {"C2", std::int32_t{5}}, {"C9", std::int32_t{-1}}};
    const FilterSlots slots = rooms::SlotsOf(properties, net::StringList{"C0", "C1", "C9", "pn"});
    FilterSlots expected;
    expected[0] = 3;   // shown, an integer
    expected[9] = -1;  // C1 is shown but not an integer; C2 is an integer but not shown
    EXPECT_EQ(slots, expected);
}

}  // namespace
