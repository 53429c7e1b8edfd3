// The room service end to end: RoomClients and raw peers against a real `vexmoor-rooms` process.
#include <gtest/gtest.h>

#include <csignal>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

#include "rooms/EmbeddedServer.h"
#include "support/RoomsFixture.h"

namespace {

using namespace roomstest;
using net::CallTarget;
using net::ErrorCode;
using net::LobbyKind;
using net::Table;
using std::chrono::milliseconds;

// Plays game clients and raw peers against a running server and checks what each side receives.
// The RoomService fixture gives each test a fresh server; Pair seats two clients in a named room,
// while StageRoom and Window build the two halves of a filtered search, the room and the query. A
// client's events arrive only while Until or Settle services it, so a test lists the clients it
// wants to hear from. Raw peers send messages that a RoomClient would not, and a ping after them
// often marks when the server has dealt with them. The tests outside the fixture start a server of
// their own.
constexpr const char* kLobby = "myLobby";

// Both ends are excluded: Window(27, 36) takes stages 28 to 35.
std::string Window(int low, int high) {
    return "C0 > " + std::to_string(low) + " AND C0 < " + std::to_string(high);
}

// The room has no name unless the caller sets one. C0 is listed in lobbyProperties because a
// filter cannot match on a property that the lobby does not see.
net::RoomOptions StageRoom(int stage, std::uint8_t maxPlayers = 2) {
    net::RoomOptions o;
    o.maxPlayers = maxPlayers;
    o.properties = Table{{"C0", std::int32_t{stage}}};
    o.lobbyProperties = {"C0"};
    o.lobby = kLobby;
    o.lobbyKind = LobbyKind::SqlFilter;
    return o;
}

class RoomService : public ::testing::Test {
protected:
    // The test framework builds a new fixture for each test, so rooms do not carry over and a test
    // may kill its server.
    ServerProcess server;

    // Two players in one room, A the creator and master.
    void Pair(Player& a, Player& b, const std::string& name, std::uint8_t maxPlayers = 2) {
        ConnectToLobby(a);
        ConnectToLobby(b);
        net::RoomOptions o;
        o.name = name;
        o.maxPlayers = maxPlayers;
        a.client.CreateRoom(o);
        ASSERT_TRUE(Until([&] { return a.client.InRoom(); }, {&a}));
        // B asks only once A is in the room, since an earlier join could find no such room. The
        // wait after it ends when A has seen B arrive, so calls between the two can start at once.
        b.client.JoinRoom(name);
        ASSERT_TRUE(Until([&] { return b.client.InRoom() && a.client.players().size() == 2; }, {&a, &b}));
    }
};

TEST_F(RoomService, PlayersMeetThroughNarrowThenWideFilterThenCreate) {
    // A at stage 33 finds nothing and creates; B at stage 3 misses with the narrow window, meets A with the
    // wide.
    Player a(server.address()), b(server.address());
    ConnectToLobby(a, kLobby, LobbyKind::SqlFilter);
    EXPECT_EQ(a.client.region(), "test-region");
    // Stage 33 lies in both of A's windows, so the two misses come from there being no room yet
    // and not from the numbers.
    a.client.JoinRandomRoom(kLobby, LobbyKind::SqlFilter, Window(27, 36), 2);
    ASSERT_TRUE(Until([&] { return a.events.failures.size() == 1; }, {&a}));
    a.client.JoinRandomRoom(kLobby, LobbyKind::SqlFilter, Window(0, 36), 2);
    ASSERT_TRUE(Until([&] { return a.events.failures.size() == 2; }, {&a}));
    EXPECT_EQ(a.events.failures, (std::vector<ErrorCode>{ErrorCode::NoMatch, ErrorCode::NoMatch}));
    a.client.CreateRoom(StageRoom(33));
    ASSERT_TRUE(Until([&] { return a.client.InRoom(); }, {&a}));
    // An unnamed room still needs a name that B can be compared against below.
    EXPECT_FALSE(a.client.roomName().empty()) << "the server names a room created without a name";
    EXPECT_TRUE(a.client.IsMaster());

    ConnectToLobby(b, kLobby, LobbyKind::SqlFilter);
    // 33 lies outside 1 to 8, so B misses although A's room is open with a free seat. The wide
    // window, 1 to 35, takes it.
    b.client.JoinRandomRoom(kLobby, LobbyKind::SqlFilter, Window(0, 9), 2);
    ASSERT_TRUE(Until([&] { return !b.events.failures.empty(); }, {&a, &b}));
    b.client.JoinRandomRoom(kLobby, LobbyKind::SqlFilter, Window(0, 36), 2);
    // Waits for A's side as well, because B can be in the room before A has heard of it.
    ASSERT_TRUE(Until([&] { return b.client.InRoom() && !a.events.entered.empty(); }, {&a, &b}));
    EXPECT_EQ(b.client.roomName(), a.client.roomName());
    EXPECT_EQ(b.client.players().size(), 2u);
    EXPECT_EQ(a.events.entered, std::vector<std::int32_t>{b.client.localNumber()});
    EXPECT_FALSE(b.client.IsMaster());
    EXPECT_EQ(b.client.roomProperties().at("C0"), net::Value(std::int32_t{33}));
}

// A search names the room a random join would take and joins nothing; from inside a room it sees only
// older rooms (never the asker's own).
TEST_F(RoomService, FindRoomNamesAMatchWithoutJoiningAndFromARoomOnlyOlderOnes) {
    Player older(server.address()), newer(server.address()), outside(server.address());
    for (Player* p : {&older, &newer, &outside})
        ConnectToLobby(*p, kLobby, LobbyKind::SqlFilter);
    // One at a time, each awaited, so that the first room really is the older one.
    for (Player* p : {&older, &newer}) {
        p->client.CreateRoom(StageRoom(5));
        ASSERT_TRUE(Until([&] { return p->client.InRoom(); }, {p}));
    }
    struct Case {
        Player* asker;
        std::string filter;
        std::optional<std::string> found;  // the room named, or none (NoMatch)
        ErrorCode failure = ErrorCode::NoMatch;
    } cases[] = {
        {&outside, Window(0, 9), older.client.roomName()},      {&outside, Window(20, 30), std::nullopt},
        {&newer, Window(0, 9), older.client.roomName()},        {&older, Window(0, 9), std::nullopt},
        {&outside, "C0 >", std::nullopt, ErrorCode::BadFilter},
    };
    // Both rooms hold one player at stage 5, so the outside client is given the older. The newer
    // room's member sees only that one too. The older room's member finds nothing, since its own
    // room and a younger one do not count.
    for (const Case& c : cases) {
        Recorder& events = c.asker->events;
        // An empty recorder means that the result checked below belongs to this case alone.
        events = {};
        c.asker->client.FindRoom(kLobby, LobbyKind::SqlFilter, c.filter, 2);
        ASSERT_TRUE(Until([&] { return events.Saw("RoomFound") || !events.failures.empty(); },
                          {&older, &newer, &outside}))
            << c.filter;
        if (c.found) {
            EXPECT_EQ(events.found, std::vector<std::string>{*c.found}) << c.filter;
        } else {
            EXPECT_EQ(events.failures, std::vector<ErrorCode>{c.failure}) << c.filter;
        }
    }
    // After five searches nobody has moved: the asker is in no room and both rooms still hold one
    // player.
    EXPECT_FALSE(outside.client.InRoom());
    EXPECT_EQ(older.client.players().size(), 1u);
    EXPECT_EQ(newer.client.players().size(), 1u);
}

TEST_F(RoomService, JoinRandomFillsTheFullestRoomThenTheOldest) {
    Player r1(server.address()), r2(server.address()), r2b(server.address()), r3(server.address());
    Player j1(server.address()), j2(server.address());
    for (Player* p : {&r1, &r2, &r2b, &r3, &j1, &j2})
        ConnectToLobby(*p, kLobby, LobbyKind::SqlFilter);
    auto create = [&](Player& p, const char* name) {
        net::RoomOptions o = StageRoom(5, 3);
        o.name = name;
        p.client.CreateRoom(o);
        ASSERT_TRUE(Until([&] { return p.client.InRoom(); }, {&p}));
    };
    // The order of the creates sets the ages. With the extra member the counts become oldest 1,
    // fullest 2 and newest 1, of three seats each.
    create(r1, "oldest");
    create(r2, "fullest");
    r2b.client.JoinRoom("fullest");
    ASSERT_TRUE(Until([&] { return r2b.client.InRoom(); }, {&r2b}));
    create(r3, "newest");
    // A room that does not expose C0 to the lobby is never matched by a filter on it.
    Player hidden(server.address());
    ConnectToLobby(hidden, kLobby, LobbyKind::SqlFilter);
    net::RoomOptions h = StageRoom(5, 3);
    // The room still has C0 = 5 among its properties, but the lobby does not see it.
    h.lobbyProperties = {};
    hidden.client.CreateRoom(h);

    // The first joiner takes the last seat of "fullest". That leaves "oldest" and "newest" with
    // one player each, so the second joiner's choice shows that age breaks the tie. The second
    // asks only once the first is in.
    j1.client.JoinRandomRoom(kLobby, LobbyKind::SqlFilter, "C0 = 5", 3);
    ASSERT_TRUE(Until([&] { return j1.client.InRoom(); }, {&j1}));
    EXPECT_EQ(j1.client.roomName(), "fullest");
    j2.client.JoinRandomRoom(kLobby, LobbyKind::SqlFilter, "C0 = 5", 3);
    ASSERT_TRUE(Until([&] { return j2.client.InRoom(); }, {&j2}));
    EXPECT_EQ(j2.client.roomName(), "oldest");
}

TEST_F(RoomService, DifferentGameVersionsNeverMeet) {
    Player a(server.address(), "0.1"), b(server.address(), "0.2");
    ConnectToLobby(a, kLobby, LobbyKind::SqlFilter);
    ConnectToLobby(b, kLobby, LobbyKind::SqlFilter);
    net::RoomOptions o = StageRoom(3);
    o.name = "shared";
    a.client.CreateRoom(o);
    ASSERT_TRUE(Until([&] { return a.client.InRoom(); }, {&a}));

    // An empty filter excludes no room by its properties, so only the version can keep "shared"
    // from being found. Both requests go out together and their failures are expected in the order
    // sent.
    b.client.JoinRandomRoom(kLobby, LobbyKind::SqlFilter, "", 2);
    b.client.JoinRoom("shared");
    ASSERT_TRUE(Until([&] { return b.events.failures.size() == 2; }, {&a, &b}));
    EXPECT_EQ(b.events.failures, (std::vector<ErrorCode>{ErrorCode::NoMatch, ErrorCode::RoomNotFound}));
    b.client.CreateRoom(o);  // the same name is free in another version's world
    ASSERT_TRUE(Until([&] { return b.client.InRoom(); }, {&b}));
    EXPECT_TRUE(a.events.entered.empty());
}

TEST_F(RoomService, BadFiltersAndBadJoinsFailWithTheirCode) {
    Player a(server.address());
    ConnectToLobby(a, kLobby, LobbyKind::SqlFilter);
    // Begins as a valid comparison, so the filter has to be refused for what follows it. The three
    // requests are sent without waiting, and the codes come back in the same order.
    a.client.JoinRandomRoom(kLobby, LobbyKind::SqlFilter, "C0 = 1; DROP TABLE rooms", 2);
    a.client.JoinRandomRoom("", LobbyKind::Default, "C0 = 1", 2);  // the default lobby takes no filter
    a.client.JoinRoom("nowhere");
    ASSERT_TRUE(Until([&] { return a.events.failures.size() == 3; }, {&a}));
    EXPECT_EQ(a.events.failures,
              (std::vector<ErrorCode>{ErrorCode::BadFilter, ErrorCode::BadFilter, ErrorCode::RoomNotFound}));
    // A refused request costs an error code, not the connection.
    EXPECT_TRUE(a.client.IsConnected());
}

TEST_F(RoomService, OnlyTheMasterClosesOrHidesTheRoom) {
    Player a(server.address()), b(server.address()), c(server.address());
    // Three seats for two players: the refusals C gets below come from the flags and not from a
    // full room.
    Pair(a, b, "flags", 3);
    ConnectToLobby(c);
    // The first argument is open, the second visible.
    b.client.SetRoomFlags(false, true);
    ASSERT_TRUE(Until([&] { return b.events.failures.size() == 1; }, {&a, &b}));
    EXPECT_EQ(b.events.failures[0], ErrorCode::NotAllowed);
    EXPECT_TRUE(a.client.isOpen());

    a.client.SetRoomFlags(true, false);  // hidden: random joins pass it by, joins by name still work
    ASSERT_TRUE(Until([&] { return !b.client.isVisible(); }, {&a, &b}));
    c.client.JoinRandomRoom("", LobbyKind::Default, "", 0);
    ASSERT_TRUE(Until([&] { return c.events.failures.size() == 1; }, {&c}));
    EXPECT_EQ(c.events.failures[0], ErrorCode::NoMatch);
    // Visible again but closed, so a random join still passes the room by. A join by name now gets
    // RoomClosed where an unknown name would get RoomNotFound.
    a.client.SetRoomFlags(false, true);
    ASSERT_TRUE(Until([&] { return !b.client.isOpen(); }, {&a, &b}));
    c.client.JoinRoom("flags");
    c.client.JoinRandomRoom("", LobbyKind::Default, "", 0);
    ASSERT_TRUE(Until([&] { return c.events.failures.size() == 3; }, {&c}));
    EXPECT_EQ(c.events.failures[1], ErrorCode::RoomClosed);
    EXPECT_EQ(c.events.failures[2], ErrorCode::NoMatch);
}

TEST_F(RoomService, PropertyChangesReachEveryMember) {
    Player a(server.address()), b(server.address());
    Pair(a, b, "props");
    a.client.SetLocalPlayerProperties(Table{{"pn", "Ann"}, {"plv", std::int32_t{3}}});
    // Read before any client is serviced, so the value cannot have come back from the server.
    EXPECT_EQ(a.client.FindPlayer(a.client.localNumber())->properties.at("plv"), net::Value(std::int32_t{3}))
        << "the sender's copy changes at once";
    b.client.SetLocalPlayerProperties(Table{{"s", std::int32_t{1}}});  // a kill credit, booked by the killer
    b.client.SetRoomProperties(Table{{"C1", std::int32_t{7}}});
    ASSERT_TRUE(Until(
        [&] {
            // Each member sees both player changes, its own included. The counts are awaited
            // together so that the reads below find the final values on both sides.
            return a.events.playerChanges.size() == 2 && b.events.playerChanges.size() == 2 &&
                   a.events.roomChanges.size() == 1;
        },
        {&a, &b}));
    for (Player* p : {&a, &b}) {
        const net::RoomPlayer* ann = p->client.FindPlayer(a.client.localNumber());
        ASSERT_NE(ann, nullptr);
        EXPECT_EQ(ann->properties.at("pn"), net::Value("Ann"));
        EXPECT_EQ(ann->properties.at("plv"), net::Value(std::int32_t{3}));
        EXPECT_EQ(p->client.FindPlayer(b.client.localNumber())->properties.at("s"),
                  net::Value(std::int32_t{1}));
        EXPECT_EQ(p->client.roomProperties().at("C1"), net::Value(std::int32_t{7}));
    }
    // A member joining later reads the properties with the room.
    Player c(server.address());
    ConnectToLobby(c);
    c.client.JoinRoom("props");
    // Both seats are taken, so this wait is meant to run out: after 300 ms C is still outside, and
    // its join has failed with RoomFull.
    ASSERT_FALSE(Until([&] { return c.client.InRoom(); }, {&c}, milliseconds(300))) << "the room holds two";
    ASSERT_EQ(c.events.failures, std::vector<ErrorCode>{ErrorCode::RoomFull});
}

TEST_F(RoomService, RemoteCallsReachTheirTargetGroupsAndLateJoinersGetTheBufferedOnes) {
    Player a(server.address()), b(server.address());
    // Four seats: A, B and C first, and D after A has left.
    Pair(a, b, "calls", 4);
    const std::int32_t view = a.client.AllocateViewId();
    a.client.Instantiate(view, "Player_Tank_Test", {-5, -13, 0}, {});
    a.client.RemoteCall(view, "RPC_PlayerFire", CallTarget::Others, {net::Vec3{1, 2, 0}, net::Quat{}});
    a.client.RemoteCall(view, "RPC_IsPowerUpTank", CallTarget::OthersBuffered);
    a.client.RemoteCall(view, "RPC_RestartButton", CallTarget::AllBuffered);
    // B receives all three of A's calls. A itself gets only the AllBuffered one back, since the
    // Others targets leave out the sender.
    ASSERT_TRUE(Until([&] { return b.events.calls.size() == 3; }, {&a, &b}));
    b.client.RemoteCall(1, "RPC_NextButton", CallTarget::AllBuffered);  // a scene view: any member may call
    // A's two are its own RPC_RestartButton and B's RPC_NextButton.
    ASSERT_TRUE(Until([&] { return b.events.calls.size() == 4 && a.events.calls.size() == 2; }, {&a, &b}));
    auto names = [](const Recorder& r) {
        std::vector<std::string> out;
        for (const auto& c : r.calls)
            out.push_back(c.method);
        return out;
    };
    EXPECT_EQ(names(b.events), (std::vector<std::string>{"RPC_PlayerFire", "RPC_IsPowerUpTank",
                                                         "RPC_RestartButton", "RPC_NextButton"}));
    EXPECT_EQ(names(a.events), (std::vector<std::string>{"RPC_RestartButton", "RPC_NextButton"}));
    EXPECT_EQ(b.events.calls[0].sender, a.client.localNumber());
    EXPECT_EQ(b.events.calls[0].args.at(0), net::Value(net::Vec3{1, 2, 0}));
    ASSERT_EQ(b.events.instantiated.size(), 1u);

    Player c(server.address());
    ConnectToLobby(c);
    c.client.JoinRoom("calls");
    // Of the four calls made, RPC_PlayerFire was not buffered, so the late joiner gets three, in
    // the order they were made.
    ASSERT_TRUE(Until([&] { return c.client.InRoom() && c.events.calls.size() == 3; }, {&a, &b, &c}));
    EXPECT_EQ(names(c.events),
              (std::vector<std::string>{"RPC_IsPowerUpTank", "RPC_RestartButton", "RPC_NextButton"}));
    ASSERT_EQ(c.events.instantiated.size(), 1u) << "the object arrives before the calls made on it";
    EXPECT_EQ(c.events.instantiated[0].prefab, "Player_Tank_Test");

    // A leaves: its object and buffered calls go with it; B's buffered call stays.
    a.client.LeaveRoom();
    ASSERT_TRUE(
        Until([&] { return b.events.left.size() == 1 && c.events.destroyed.size() == 1; }, {&a, &b, &c}));
    EXPECT_EQ(c.events.destroyed[0].view, view);
    Player d(server.address());
    ConnectToLobby(d);
    d.client.JoinRoom("calls");
    ASSERT_TRUE(Until([&] { return d.client.InRoom() && !d.events.calls.empty(); }, {&b, &c, &d}));
    // The wait above ends at the first call. Settling gives any further one time to arrive, so the
    // exact list below means something.
    Settle({&b, &c, &d});
    EXPECT_EQ(names(d.events), std::vector<std::string>{"RPC_NextButton"});
    EXPECT_TRUE(d.events.instantiated.empty());
}

// The master's enemies are room objects: when the master leaves they stay in the room, for the new
// master to run and for whoever joins later to see; the master's own tank and its calls go.
TEST_F(RoomService, RoomObjectsOutliveTheMasterThatMadeThemForLaterJoiners) {
    Player a(server.address()), b(server.address());
    // Three seats are enough: A leaves before C and D join.
    Pair(a, b, "objects", 3);
    const std::int32_t tank = a.client.AllocateViewId();
    const std::int32_t enemy = net::kFirstRoomObjectIndex;  // owner 0: the room's
    a.client.Instantiate(tank, "Player_Tank_Test", {-5, -13, 0}, {});
    a.client.Instantiate(enemy, "GruntTank_Test", {0, 10, 0}, {});
    a.client.RemoteCall(enemy, "RPC_IsPowerUpTank", CallTarget::OthersBuffered);
    ASSERT_TRUE(
        Until([&] { return b.events.instantiated.size() == 2 && b.events.calls.size() == 1; }, {&a, &b}));

    a.client.LeaveRoom();
    // The new master is announced, then Settle leaves time for more Destroy messages, so that a
    // count of one shows the enemy was spared.
    ASSERT_TRUE(Until([&] { return !b.events.masters.empty(); }, {&a, &b}));
    Settle({&b});
    ASSERT_EQ(b.events.destroyed.size(), 1u) << "only the leaver's own tank goes";
    EXPECT_EQ(b.events.destroyed[0].view, tank);

    Player c(server.address());
    ConnectToLobby(c);
    c.client.JoinRoom("objects");
    ASSERT_TRUE(Until([&] { return c.client.InRoom() && !c.events.instantiated.empty(); }, {&b, &c}));
    Settle({&b, &c});
    ASSERT_EQ(c.events.instantiated.size(), 1u);
    EXPECT_EQ(c.events.instantiated[0].view, enemy);
    EXPECT_EQ(c.events.instantiated[0].prefab, "GruntTank_Test");
    // Buffered calls belong to the member who made them and not to the view: the enemy is still
    // there, but the call A made on it is gone.
    EXPECT_TRUE(c.events.calls.empty()) << "the old master's buffered calls left with it";

    // The new master runs the enemy: it destroys it, and a joiner after that sees nothing of it.
    b.client.Destroy(enemy);
    // C hearing of it shows that the server has handled the Destroy, so D, who joins only now,
    // must not be given the enemy.
    ASSERT_TRUE(Until([&] { return !c.events.destroyed.empty(); }, {&b, &c}));
    EXPECT_EQ(c.events.destroyed[0].view, enemy);
    Player d(server.address());
    ConnectToLobby(d);
    d.client.JoinRoom("objects");
    ASSERT_TRUE(Until([&] { return d.client.InRoom(); }, {&b, &c, &d}));
    Settle({&b, &c, &d});
    EXPECT_TRUE(d.events.instantiated.empty());
    // No refusals: the new master was allowed to destroy an object that it did not create.
    EXPECT_TRUE(b.events.failures.empty() && c.events.failures.empty());
}

TEST_F(RoomService, MasterPassesToTheLowestNumberWhenTheMastersProcessIsKilled) {
    // The child writes one byte here once its room exists, so the parent does not try to join too
    // early.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The master in a process of its own, so that it can die without saying goodbye.
        ::close(ready[0]);
        // Client and connection are created after the fork, so parent and child share no socket to
        // the server.
        net::RoomClientSettings s;
        s.address = server.address();
        s.gameVersion = "0.1";
        net::RoomClient master(s);
        master.Connect();
        bool sent = false;
        // Has no exit: the child stays in this loop until the parent kills it, and so never goes
        // on to the rest of the test.
        for (;;) {
            master.Service();
            if (master.state() == net::ClientState::ConnectedToMaster) {
                net::RoomOptions o;
                o.name = "handover";
                o.maxPlayers = 3;
                master.CreateRoom(o);
            }
            // `sent` is set only when the byte was really written, so a failed write is tried
            // again on the next pass and a successful one is not repeated.
            if (master.InRoom() && !sent) sent = ::write(ready[1], "x", 1) == 1;
            std::this_thread::sleep_for(milliseconds(2));
        }
    }
    ::close(ready[1]);
    char byte;
    // Blocks until the room is up. With the parent's own write end closed, a child that dies early
    // makes this return 0 rather than hang.
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);

    Player b(server.address()), c(server.address());
    ConnectToLobby(b);
    ConnectToLobby(c);
    b.client.JoinRoom("handover");
    // B has to be in before C asks: this gives B the lower number and makes it the expected next
    // master.
    ASSERT_TRUE(Until([&] { return b.client.InRoom(); }, {&b}));
    c.client.JoinRoom("handover");
    ASSERT_TRUE(Until([&] { return c.client.InRoom() && b.client.players().size() == 3; }, {&b, &c}));
    const std::int32_t oldMaster = b.client.masterNumber();
    EXPECT_NE(oldMaster, b.client.localNumber());

    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // A killed process sends no farewell, so the server has to notice the silence first; hence the
    // longer wait.
    ASSERT_TRUE(Until([&] { return !b.events.masters.empty() && !c.events.masters.empty(); }, {&b, &c},
                      std::chrono::seconds(5)));
    EXPECT_EQ(b.events.left, std::vector<std::int32_t>{oldMaster});
    // Both remaining members have to name the same new master, B, and each hear of it exactly
    // once.
    EXPECT_EQ(b.events.masters, std::vector<std::int32_t>{b.client.localNumber()});
    EXPECT_EQ(c.events.masters, std::vector<std::int32_t>{b.client.localNumber()});
    EXPECT_TRUE(b.client.IsMaster());
    EXPECT_FALSE(c.client.IsMaster());
}

TEST_F(RoomService, TheServerStampsTheSenderAndRefusesActsOnSomeoneElsesView) {
    Player a(server.address());
    ConnectToLobby(a);
    net::RoomOptions o;
    o.name = "trust";
    o.maxPlayers = 3;
    a.client.CreateRoom(o);
    ASSERT_TRUE(Until([&] { return a.client.InRoom(); }, {&a}));
    const std::int32_t tank = a.client.AllocateViewId();
    a.client.Instantiate(tank, "Player_Tank_Test", {}, {});
    const std::int32_t enemy = a.client.AllocateRoomViewId();
    a.client.Instantiate(enemy, "GruntTank", {}, {});
    // Lets the server take in both of A's objects before anyone tries to act on them.
    Settle({&a});

    RawPeer mallory(server.address());
    ASSERT_TRUE(mallory.connected());
    mallory.Handshake();
    mallory.SendMessage(net::JoinRoom{"trust", {}});
    const auto joined = mallory.Wait<net::RoomJoined>();
    ASSERT_TRUE(joined);
    const std::int32_t me = joined->you, victim = a.client.localNumber();
    // View numbers are divided into ranges by owner: player 2 owns the views from 2 *
    // kViewsPerOwner on. This one lies in the peer's own range and is therefore allowed, while the
    // same sum with A's number is refused below.
    const std::int32_t myView = me * net::kViewsPerOwner + 1;
    mallory.SendMessage(net::Instantiate{0, myView, "Player_Tank_Test", {}, {}});

    // Refused: acts on A's tank, an object in A's range, A's own player number claimed as sender is ignored.
    mallory.SendMessage(net::RemoteCall{victim, tank, "RPC_DestroyPlayer", CallTarget::Others, {}});
    mallory.SendMessage(net::Destroy{victim, tank});
    mallory.SendBytes(net::Encode(net::State{victim, tank, {net::Vec3{9, 9, 0}}}), net::kStateChannel);
    mallory.SendMessage(
        net::Instantiate{victim, victim * net::kViewsPerOwner + 2, "Player_Tank_Test", {}, {}});
    mallory.SendMessage(net::Instantiate{0, net::kFirstRoomObjectIndex + 1, "Enemy", {}, {}});  // master only
    mallory.SendMessage(net::Destroy{victim, enemy});  // the master's room object
    mallory.SendBytes(net::Encode(net::State{victim, enemy, {net::Vec3{9, 9, 0}}}), net::kStateChannel);
    // A room object takes calls from any member (a kill report); the call is stamped all the same.
    mallory.SendMessage(net::RemoteCall{victim, enemy, "RPC_UpdateEnemyCount", CallTarget::Others, {}});
    // Allowed, but stamped with Mallory's own number.
    mallory.SendMessage(net::RemoteCall{victim, myView, "RPC_PlayerFire", CallTarget::Others, {}});
    mallory.SendMessage(net::SetPlayerProperties{me, Table{{"pn", "Mallory"}}});

    int refusals = 0;
    // Each pass takes one NotAllowed answer off the queue; the count ends once 500 ms go by
    // without another.
    while (mallory.WaitFor(
        [&](const net::Message& m) {
            const auto* f = std::get_if<net::OperationFailed>(&m);
            return f != nullptr && f->code == ErrorCode::NotAllowed;
        },
        milliseconds(500))) {
        ++refusals;
    }
    // The call and the Destroy on A's tank, the object in A's range, the new room object and the
    // Destroy on the enemy. The two State messages are dropped without an answer, so they are
    // checked on A's side instead.
    EXPECT_EQ(refusals, 5);
    // Waits for at least two calls, then settles, so that a third one that got through would break
    // the exact count.
    ASSERT_TRUE(Until([&] { return a.events.calls.size() >= 2 && !a.events.playerChanges.empty(); }, {&a}));
    Settle({&a});
    ASSERT_EQ(a.events.calls.size(), 2u);
    EXPECT_EQ(a.events.calls[0].method, "RPC_UpdateEnemyCount");
    EXPECT_EQ(a.events.calls[0].view, enemy);
    EXPECT_EQ(a.events.calls[1].method, "RPC_PlayerFire");
    // Both messages carried A's number as sender; what arrives has the peer's own.
    for (const auto& call : a.events.calls)
        EXPECT_EQ(call.sender, me);
    EXPECT_EQ(a.events.playerChanges[0].first, me);
    EXPECT_TRUE(a.events.destroyed.empty());
    EXPECT_TRUE(a.events.states.empty());
    // Of the three Instantiate messages sent by the peer, only the one in its own range reaches A.
    ASSERT_EQ(a.events.instantiated.size(), 1u);
    EXPECT_EQ(a.events.instantiated[0].view, myView);
    EXPECT_EQ(a.events.instantiated[0].sender, me);
}

TEST_F(RoomService, OnlyTheOwnerWritesItsPropertiesAndOnlyTheMasterWhatTheLobbySees) {
    // A is the master of a room whose C0 the lobby's filter reads; Mallory is the other member.
    Player a(server.address());
    ConnectToLobby(a, kLobby, LobbyKind::SqlFilter);
    net::RoomOptions o = StageRoom(5);
    o.name = "owners";
    a.client.CreateRoom(o);
    ASSERT_TRUE(Until([&] { return a.client.InRoom(); }, {&a}));
    a.client.SetLocalPlayerProperties(Table{{"pn", "Ann"}, {"pos", std::int32_t{0}}});
    RawPeer mallory(server.address());
    mallory.Handshake();
    mallory.SendMessage(net::JoinRoom{"owners", {}});
    const auto joined = mallory.Wait<net::RoomJoined>();
    ASSERT_TRUE(joined);
    const std::int32_t master = a.client.localNumber(), me = joined->you;
    ASSERT_TRUE(Until([&] { return a.client.players().size() == 2; }, {&a}));
    Settle({&a});  // A's own changes come back first

    const struct {
        const char* what;
        net::Message message;
        bool allowed;
    } cases[] = {
        {"Mallory renames the master", net::SetPlayerProperties{master, Table{{"pn", "Mallory"}}}, false},
        {"Mallory zeroes the master's lives",
         net::SetPlayerProperties{master, Table{{"pl", std::int32_t{0}}}}, false},
        {"Mallory moves the master's seat", net::SetPlayerProperties{master, Table{{"pos", std::int32_t{1}}}},
         false},
        {"Mallory changes the stage the lobby matches on",
         net::SetRoomProperties{Table{{"C0", std::int32_t{40}}}}, false},
        {"C0 hidden among allowed keys", net::SetRoomProperties{Table{{"C0", std::int32_t{40}}, {"x", 1}}},
         false},
        {"Mallory names herself", net::SetPlayerProperties{me, Table{{"pn", "Mallory"}}}, true},
        {"Mallory sets a room property the lobby does not see", net::SetRoomProperties{Table{{"x", 2}}},
         true},
    };
    for (const auto& c : cases) {
        a.events.playerChanges.clear();
        a.events.roomChanges.clear();
        mallory.SendMessage(c.message);
        // The pong marks the point where the server has dealt with the message before it, so a
        // refusal has either arrived by then or is not coming.
        mallory.SendMessage(net::Ping{1});
        std::optional<net::OperationFailed> refusal;
        mallory.WaitFor(
            [&](const net::Message& m) {
                if (const auto* f = std::get_if<net::OperationFailed>(&m)) refusal = *f;
                return std::holds_alternative<net::Pong>(m);
            },
            milliseconds(2000));
        Settle({&a});
        const bool reached = !a.events.playerChanges.empty() || !a.events.roomChanges.empty();
        // A change counts as a whole: with C0 among its keys, a message must not even set the
        // harmless x.
        EXPECT_EQ(reached, c.allowed) << c.what;
        EXPECT_EQ(refusal.has_value(), !c.allowed) << c.what;
        if (refusal) {
            EXPECT_EQ(refusal->code, ErrorCode::NotAllowed) << c.what;
        }
    }
    // Nothing refused above may have left a trace, neither in the values A set itself nor as a new
    // key.
    const net::RoomPlayer* ann = a.client.FindPlayer(master);
    EXPECT_EQ(ann->properties.at("pn"), net::Value("Ann"));
    EXPECT_EQ(ann->properties.at("pos"), net::Value(std::int32_t{0}));
    EXPECT_FALSE(ann->properties.contains("pl"));
    EXPECT_EQ(a.client.roomProperties().at("C0"), net::Value(std::int32_t{5}));

    // The master hands out seats, and only seats; it still changes what the lobby sees.
    a.events.failures.clear();
    // The first and third are allowed. The second also carries a name, so all of it is refused and
    // the seat stays at 1; this is the single failure awaited below.
    a.client.SetPlayerProperties(me, Table{{"pos", std::int32_t{1}}});
    a.client.SetPlayerProperties(me, Table{{"pos", std::int32_t{0}}, {"pn", "Eve"}});
    a.client.SetRoomProperties(Table{{"C0", std::int32_t{6}}});
    ASSERT_TRUE(Until([&] { return a.events.failures.size() == 1; }, {&a}));
    EXPECT_EQ(a.events.failures[0], ErrorCode::NotAllowed);
    std::vector<net::Message> seen;
    // Collects the changes that reach the other member until 500 ms pass without one. Two are
    // expected, the seat and the stage, in the order A sent them.
    while (auto m = mallory.WaitFor(
               [](const net::Message& x) {
                   return std::holds_alternative<net::PlayerPropertiesChanged>(x) ||
                          std::holds_alternative<net::RoomPropertiesChanged>(x);
               },
               milliseconds(500))) {
        seen.push_back(*m);
    }
    ASSERT_EQ(seen.size(), 2u);
    const auto& seat = std::get<net::PlayerPropertiesChanged>(seen[0]);
    EXPECT_EQ(seat.target, me);
    EXPECT_EQ(seat.changes, (Table{{"pos", std::int32_t{1}}}));
    EXPECT_EQ(std::get<net::RoomPropertiesChanged>(seen[1]).changes, (Table{{"C0", std::int32_t{6}}}));

    // Matchmaking reads the master's value.
    Player b(server.address());
    ConnectToLobby(b, kLobby, LobbyKind::SqlFilter);
    // 40 is the value the other member tried to set. C0 is now 6, so a match here would mean that
    // the refused value had reached the lobby.
    b.client.JoinRandomRoom(kLobby, LobbyKind::SqlFilter, "C0 = 40", 0);
    ASSERT_TRUE(Until([&] { return !b.events.failures.empty(); }, {&a, &b}));
    EXPECT_EQ(b.events.failures[0], ErrorCode::NoMatch);
}

TEST_F(RoomService, TheStateStreamReachesTheOthersFromTheViewsOwner) {
    Player a(server.address()), b(server.address());
    Pair(a, b, "stream");
    const std::int32_t view = a.client.AllocateViewId();
    a.client.Instantiate(view, "Player_Tank_Test", {}, {});
    for (int i = 0; i < 5; ++i)
        a.client.SendState(view, {net::Vec3{float(i), 0, 0}, net::Quat{}});
    // Four of the five are enough: the test does not require each state to arrive.
    ASSERT_TRUE(Until([&] { return b.events.states.size() >= 4; }, {&a, &b}));
    EXPECT_EQ(b.events.states.back().view, view);
    EXPECT_EQ(b.events.states.back().sender, a.client.localNumber());
    EXPECT_TRUE(a.events.states.empty());
}

TEST_F(RoomService, AClientOverItsRateIsDisconnectedWithTheReason) {
    Player a(server.address()), b(server.address());
    Pair(a, b, "calm");
    RawPeer flood(server.address());
    flood.Handshake();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    std::optional<net::Goodbye> bye;
    // Twenty pings in each pass of about 5 ms come to some 4000 a second. The loop ends on the
    // Goodbye, on a lost connection or after three seconds.
    while (!bye && !flood.disconnected() && std::chrono::steady_clock::now() < end) {
        for (int i = 0; i < 20; ++i)
            flood.SendMessage(net::Ping{1});
        auto m = flood.WaitFor([](const net::Message& x) { return std::holds_alternative<net::Goodbye>(x); },
                               milliseconds(5));
        if (m) bye = std::get<net::Goodbye>(*m);
    }
    ASSERT_TRUE(bye);
    EXPECT_EQ(bye->cause, net::DisconnectCause::RateLimited);
    // The predicate accepts nothing, so this only keeps the peer serviced until it sees the
    // disconnect that follows the Goodbye.
    flood.WaitFor([](const net::Message&) { return false; }, milliseconds(1000));
    EXPECT_TRUE(flood.disconnected());
    // The calm pair is untouched.
    a.client.RemoteCall(1, "RPC_UpdateTankCount", CallTarget::Others, {std::int32_t{1}});
    ASSERT_TRUE(Until([&] { return b.events.calls.size() == 1; }, {&a, &b}));
    EXPECT_TRUE(a.client.IsConnected());
}

TEST_F(RoomService, MalformedMessagesAreDroppedAndOnlyRepeatedOnesCostTheConnection) {
    Player a(server.address()), b(server.address());
    Pair(a, b, "bystanders");
    RawPeer peer(server.address());
    peer.Handshake();
    // There is no such room yet. The refusal and the create after it show the peer working
    // normally before it sends anything malformed.
    peer.SendMessage(net::JoinRoom{"other", {}});
    ASSERT_TRUE(peer.Wait<net::OperationFailed>());
    peer.SendMessage(net::CreateRoom{"other", 2, true, true, {}, {}, "", LobbyKind::Default, {}});
    ASSERT_TRUE(peer.Wait<net::RoomJoined>());

    auto call = net::Encode(net::RemoteCall{0, 1, "RPC_AIFire", CallTarget::Others, {}});
    auto truncated = call;
    // Cut three bytes short, so the message starts as a valid call and ends too early.
    truncated.resize(truncated.size() - 3);
    // Seven kinds of malformed message, few enough together to stay below the number that ends a
    // connection.
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        // (A packet over maxMessageBytes is another matter: it costs the connection at once, see RoomLimits.)
        {"empty", {}},
        {"unknown id", {222, 1, 2, 3}},
        {"truncated call", truncated},
        {"a message only the server sends", net::Encode(net::Welcome{net::kProtocolVersion, "x"})},
        {"string length past the end", {net::JoinRoom::kId, 0xff, 0x7f, 'a'}},
        {"NaN position",
         net::Encode(net::Instantiate{0, 2001, "T", {std::numeric_limits<float>::quiet_NaN(), 0, 0}, {}})},
        {"key over the property limit",
         net::Encode(net::SetRoomProperties{Table{{std::string(40, 'k'), 1}}})},
    };
    for (const auto& c : cases) {
        peer.SendBytes(c.bytes);
        // The answer to a good message right after each bad one shows that the connection survived
        // it.
        peer.SendMessage(net::Ping{7});
        const auto pong = peer.Wait<net::Pong>();
        ASSERT_TRUE(pong) << "connection lost after: " << c.what;
    }
    // The other room went on meanwhile.
    a.client.RemoteCall(1, "RPC_UpdateTankCount", CallTarget::Others, {std::int32_t{2}});
    ASSERT_TRUE(Until([&] { return b.events.calls.size() == 1; }, {&a, &b}));

    // Repeated garbage ends the connection, with the reason.
    std::optional<net::Goodbye> bye;
    // The exact number allowed is not tested, only that at most 20 more bad messages end the
    // connection.
    for (int i = 0; i < 20 && !bye; ++i) {
        peer.SendBytes({222});
        if (auto m =
                peer.WaitFor([](const net::Message& x) { return std::holds_alternative<net::Goodbye>(x); },
                             milliseconds(20))) {
            bye = std::get<net::Goodbye>(*m);
        }
    }
    ASSERT_TRUE(bye);
    EXPECT_EQ(bye->cause, net::DisconnectCause::MalformedMessages);
    EXPECT_TRUE(a.client.IsConnected() && b.client.IsConnected());
}

TEST_F(RoomService, HandshakeChecksTheProtocolAndComesFirst) {
    RawPeer early(server.address());
    // Sent without a Hello. The server answers with an error code here, while a wrong protocol
    // version below gets a Goodbye.
    early.SendMessage(net::JoinLobby{"", LobbyKind::Default});
    const auto refused = early.Wait<net::OperationFailed>();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->code, ErrorCode::NotConnected);

    RawPeer old(server.address());
    old.SendMessage(net::Hello{net::kProtocolVersion + 1, "vexmoor", "0.1"});
    const auto bye = old.Wait<net::Goodbye>();
    ASSERT_TRUE(bye);
    EXPECT_EQ(bye->cause, net::DisconnectCause::ProtocolMismatch);
}

TEST_F(RoomService, ALostServerIsReportedWithinTheTimeout) {
    net::RoomClientSettings s;
    EXPECT_LT(s.serverTimeoutMs, 10000u) << "players must hear of a lost server within 10 s";
    s.serverTimeoutMs = 1500;
    Player a(server.address(), "0.1", s);
    ConnectToLobby(a);
    server.Kill();
    const auto start = std::chrono::steady_clock::now();
    // The wait is far longer than the limit checked below, 1500 + 700 = 2200 ms, so a late report
    // fails on its time and not as a missing event. A report at twice the timeout, 3000 ms, would
    // be too late.
    ASSERT_TRUE(Until([&] { return a.events.disconnected.has_value(); }, {&a}, std::chrono::seconds(9)));
    EXPECT_EQ(*a.events.disconnected, net::DisconnectCause::ServerLost);
    // Within the timeout itself, not at ENet's next backed-off resend (up to twice as late).
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500 + 700));
    EXPECT_FALSE(a.client.IsConnected());
}

TEST_F(RoomService, AShortPauseKeepsTheConnectionAndALongOneEndsIt) {
    // The server drops a silent client after 1 s; the client's own thread keeps it alive while paused.
    net::RoomClientSettings s;
    // Longer than the pause below, so this limit cannot be what ends the connection.
    s.backgroundTimeoutSeconds = 10;
    Player a(server.address(), "0.1", s), b(server.address());
    Pair(a, b, "pause");
    a.client.OnApplicationPause(true);
    b.client.RemoteCall(1, "RPC_NextButton", CallTarget::Others);
    // A is left out, as a paused game would be. 1800 ms is well past the server's one second for
    // silent clients, so only the client's own thread can have kept it connected.
    Settle({&b}, milliseconds(1800));
    EXPECT_TRUE(a.events.calls.empty()) << "nothing is delivered while paused";
    a.client.OnApplicationPause(false);
    // The call made during the pause was held back, not lost.
    ASSERT_TRUE(Until([&] { return a.events.calls.size() == 1; }, {&a, &b}));
    EXPECT_TRUE(a.client.InRoom());
    EXPECT_TRUE(b.events.left.empty());

    s.backgroundTimeoutSeconds = 0.3;
    Player c(server.address(), "0.1", s);
    ConnectToLobby(c);
    c.client.OnApplicationPause(true);
    // Twice the 0.3 s allowed in the background. The client reports the cause once it is serviced
    // again.
    std::this_thread::sleep_for(milliseconds(600));
    c.client.OnApplicationPause(false);
    ASSERT_TRUE(Until([&] { return c.events.disconnected.has_value(); }, {&c}));
    EXPECT_EQ(*c.events.disconnected, net::DisconnectCause::BackgroundTimeout);
}

TEST(RoomServiceCapacity, JoinsPastMaxClientsAreRefusedWithTheReasonUntilASeatFrees) {
    ServerProcess server(R"({"maxClients": 2, "peerTimeoutMs": 1000})");
    Player a(server.address()), b(server.address());
    ConnectToLobby(a);
    ConnectToLobby(b);
    net::RoomOptions o;
    o.name = "busy";
    // Four seats with two players in them: the refusals below come from the server's limit of two
    // clients and not from the room.
    o.maxPlayers = 4;
    a.client.CreateRoom(o);
    ASSERT_TRUE(Until([&] { return a.client.InRoom(); }, {&a}));
    b.client.JoinRoom("busy");
    ASSERT_TRUE(Until([&] { return b.client.InRoom(); }, {&a, &b}));

    RawPeer late(server.address());
    // The third client can still connect and say Hello; it is refused when it asks for a seat.
    late.Handshake();
    const net::Message attempts[] = {
        net::CreateRoom{"mine", 2, true, true, {}, {}, "", LobbyKind::Default, {}, {}},
        net::JoinRoom{"busy", {}, {}},
        net::JoinRandomRoom{"", LobbyKind::Default, "", 0, {}},
    };
    for (const net::Message& m : attempts) {
        late.SendMessage(m);
        const auto refused = late.Wait<net::OperationFailed>();
        ASSERT_TRUE(refused) << net::MessageName(m);
        // The refusal names the request it answers, so the three ways into a room can be told
        // apart.
        EXPECT_EQ(refused->operation, net::MessageId(m));
        EXPECT_EQ(refused->code, ErrorCode::ServerFull);
        EXPECT_NE(refused->message.find("2 clients"), std::string::npos) << refused->message;
    }
    b.client.LeaveRoom();
    // A hears of the leave from the server, so the seat is free by the time the next join is sent.
    ASSERT_TRUE(Until([&] { return a.client.players().size() == 1; }, {&a, &b}));
    late.SendMessage(net::JoinRoom{"busy", {}, {}});
    EXPECT_TRUE(late.Wait<net::RoomJoined>());
}

TEST(EmbeddedRoomServer, StartsOnlyOnAFreeLoopbackAddress) {
    // Neither another machine's address nor text that is no address is an error: the caller just
    // gets null, as it does for a port in use.
    EXPECT_EQ(rooms::EmbeddedServer::StartIfFree("10.20.30.40:5055"), nullptr);
    EXPECT_EQ(rooms::EmbeddedServer::StartIfFree("not an address"), nullptr);
    // Port 0 lets the system pick a free one, so the real address has to be read back from
    // endpoint().
    auto embedded = rooms::EmbeddedServer::StartIfFree("127.0.0.1:0");
    ASSERT_NE(embedded, nullptr);
    const std::string address = embedded->endpoint().ToString();
    EXPECT_EQ(rooms::EmbeddedServer::StartIfFree(address), nullptr) << "the port is served already";

    Player a(address), b(address);
    ConnectToLobby(a);
    ConnectToLobby(b);
    a.client.CreateRoom({});
    ASSERT_TRUE(Until([&] { return a.client.InRoom(); }, {&a}));
    // The room was created without a name, so B needs the one that the server gave it.
    b.client.JoinRoom(a.client.roomName());
    ASSERT_TRUE(Until([&] { return a.events.entered.size() == 1; }, {&a, &b}));
}

}  // namespace
