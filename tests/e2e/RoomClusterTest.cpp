// Several `vexmoor-rooms` nodes sharing a Redis directory, all real processes on loopback: rooms placed
// on the least-loaded node, joins through any node (redirect and token), filters across nodes, the last
// seat, a node killed mid-game and Redis going away and coming back.
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "support/RedisFixture.h"
#include "support/RoomsFixture.h"

namespace {

using namespace roomstest;
using net::ErrorCode;
using net::LobbyKind;
using net::Table;
using std::chrono::milliseconds;
using std::chrono::seconds;

// Drives three room servers and their Redis from outside: game clients and raw peers make
// requests, while the tests read the directory keys in Redis to see where rooms went. A test body
// runs only after SetUp has found an address for each node. CreateOn makes a room and checks its
// node; Holder and Seated read the same keys for placement and load. Directory changes show up
// with a delay, so tests poll with Eventually, or with Await when clients must be serviced
// meanwhile, before a step that depends on them.
constexpr const char* kLobby = "myLobby";
// The order counts: SetUp starts the nodes in this order and Node() uses an id's position here as
// its index into `nodes`.
const std::vector<std::string> kNodeIds = {"a", "b", "c"};

// Field name of a room in a node's directory hash, three parts joined by newlines: "first" becomes
// "vexmoor\n0.1\nfirst". Holder finds only rooms filed under exactly this prefix, so the players
// here have to use game version 0.1.
std::string RoomKey(const std::string& name) { return "vexmoor\n0.1\n" + name; }

// Without c0 the room keeps the default lobby settings and suits joins by name; with c0 it can
// also be found by a filter on C0.
net::RoomOptions Room(const std::string& name, std::uint8_t maxPlayers = 2, std::optional<int> c0 = {}) {
    net::RoomOptions o;
    o.name = name;
    o.maxPlayers = maxPlayers;
    // The four settings belong together: the value has to be a room property, be listed for the
    // lobby so that a filter can read it, and sit in the same lobby and lobby kind that the random
    // joins ask for.
    if (c0) {
        o.properties = Table{{"C0", std::int32_t{*c0}}};
        o.lobbyProperties = {"C0"};
        o.lobby = kLobby;
        o.lobbyKind = LobbyKind::SqlFilter;
    }
    return o;
}

class RoomCluster : public ::testing::Test {
protected:
    // Declared before `nodes`, so it is destroyed after them: the servers go down while their
    // directory is still there.
    std::unique_ptr<RedisProcess> redis;
    std::vector<std::unique_ptr<ServerProcess>> nodes;  // a, b, c

    void SetUp() override {
        // A skip in SetUp also keeps the test body from running, so no test uses the null `redis`.
        if (!RedisProcess::Find()) {
            GTEST_SKIP() << "redis-server is not installed (Debian's redis-server; ./test.sh installs it)";
        }
        // Redis has to run before the nodes, which get its url on their command line.
        redis = std::make_unique<RedisProcess>();
        for (const auto& id : kNodeIds) {
            nodes.push_back(std::make_unique<ServerProcess>(
                kTestSettings, std::vector<std::string>{"--directory", redis->url(), "--node-id", id}));
        }
        // A node process that has started may not have registered yet. Without this wait the first
        // create could be placed while the directory still lacks some of the nodes.
        ASSERT_TRUE(Eventually([&] {
            for (const auto& id : kNodeIds) {
                if (redis->Query({"HGET", "vexmoor:node:" + id, "address"}).empty()) return false;
            }
            return true;
        })) << "the nodes never registered";
    }

    // The id must be one of kNodeIds, since the lookup is not checked. A killed node keeps its
    // entry in `nodes`, so the other indices stay right.
    ServerProcess& Node(const std::string& id) {
        return *nodes[static_cast<std::size_t>(std::find(kNodeIds.begin(), kNodeIds.end(), id) -
                                               kNodeIds.begin())];
    }
    // The node whose directory entry holds the room, or "" while none does.
    std::string Holder(const std::string& name) {
        // Asks Redis itself rather than a server, so the answer does not depend on what a node has
        // read so far. Replies come as text, hence "1".
        for (const auto& id : kNodeIds) {
            if (redis->Query({"HEXISTS", "vexmoor:rooms:" + id, RoomKey(name)}) == "1") return id;
        }
        return "";
    }
    // Returns the count as text, to be compared with "1" or "2"; it is empty while the node has no
    // such field.
    std::string Seated(const std::string& id) {
        return redis->Query({"HGET", "vexmoor:node:" + id, "seated"});
    }
    // Polls every 20 ms without servicing any player, so it suits conditions in Redis or in a
    // server. The condition is tested before the clock, so one that already holds passes even with
    // a zero timeout.
    static bool Eventually(const std::function<bool()>& done, milliseconds timeout = seconds(5)) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(milliseconds(20));
        }
        return true;
    }
    // Services the players until `done`, for things that need the other nodes to hear of a change.
    static bool Await(const std::function<bool()>& done, std::initializer_list<Player*> players,
                      milliseconds timeout = seconds(5)) {
        return Until(done, players, timeout);
    }
    // The other nodes read the directory five times a second; a loaded machine may take a while longer.
    static void LetTheDirectorySettle(std::initializer_list<Player*> players) {
        // At five reads a second, 1500 ms leaves room for about seven.
        Settle(players, milliseconds(1500));
    }

    // Does not choose the node: the servers do, and this only checks their choice. For the room to
    // land on `node`, the caller has to connect `p` there and make sure that no other node has
    // fewer players seated.
    void CreateOn(Player& p, const std::string& node, const net::RoomOptions& options) {
        ConnectToLobby(p, options.lobby, options.lobbyKind);
        p.client.CreateRoom(options);
        ASSERT_TRUE(Await([&] { return p.client.InRoom(); }, {&p})) << options.name;
        // The client can be in the room before its directory entry is visible, so the placement is
        // polled rather than read once.
        ASSERT_TRUE(Eventually([&] { return Holder(options.name) == node; }))
            << options.name << " is not on " << node;
    }
};

TEST_F(RoomCluster, CreatesGoToTheLeastLoadedNodeAndAJoinThroughAnyNodeFindsThem) {
    // The first room stays where it was asked for (every node is empty); the next two, also asked of
    // node a, go to the nodes with no one seated.
    Player first(Node("a").address()), second(Node("a").address()), third(Node("a").address());
    CreateOn(first, "a", Room("first"));
    // The next creates are asked of node a as well. If its seated count were not yet in the
    // directory, a would still look empty and could keep the second room.
    ASSERT_TRUE(Eventually([&] { return Seated("a") == "1"; }));
    for (Player* p : {&second, &third}) {
        ConnectToLobby(*p);
        p->client.CreateRoom(Room(p == &second ? "second" : "third"));
        ASSERT_TRUE(Await([&] { return p->client.InRoom(); }, {p}));
    }
    const std::string secondNode = Holder("second"), thirdNode = Holder("third");
    // Which of b and c takes the second room is left open. With one player on a, the second goes
    // to one of them and the third to the other, which is then the only node with no one seated.
    EXPECT_NE(secondNode, "a");
    EXPECT_NE(thirdNode, "a");
    EXPECT_NE(secondNode, thirdNode);
    // The game saw one connection and one join, wherever the room ended up.
    for (Player* p : {&second, &third}) {
        EXPECT_EQ(p->events.log,
                  (std::vector<std::string>{"ConnectedToMaster", "JoinedLobby", "JoinedRoom"}));
    }

    // A player on another node joins the second room by name and the two talk.
    Player joiner(Node(thirdNode).address());
    ConnectToLobby(joiner);
    // The joiner is connected to the node that holds "third", so this join has to cross to another
    // node.
    joiner.client.JoinRoom("second");
    // Both sides are awaited: the call below goes to the others in the room, so the creator must
    // be there and know of the joiner.
    ASSERT_TRUE(Await([&] { return joiner.client.InRoom() && second.client.players().size() == 2; },
                      {&joiner, &second}));
    EXPECT_EQ(joiner.events.log,
              (std::vector<std::string>{"ConnectedToMaster", "JoinedLobby", "JoinedRoom"}));
    EXPECT_EQ(joiner.client.roomName(), "second");
    // The creator is number 1 and the joiner the second to arrive. The sender checked on the
    // remote call below is this same 2.
    EXPECT_EQ(joiner.client.localNumber(), 2);
    joiner.client.RemoteCall(1, "RPC_Hello", net::CallTarget::Others, {std::int32_t{7}});
    ASSERT_TRUE(Await([&] { return !second.events.calls.empty(); }, {&joiner, &second}));
    EXPECT_EQ(second.events.calls[0].sender, 2);

    // A name in use on one node is taken for the whole cluster.
    Player clash(Node("a").address());
    ConnectToLobby(clash);
    clash.client.CreateRoom(Room("second"));
    ASSERT_TRUE(Await([&] { return clash.events.Saw("CreateRoomFailed"); }, {&clash}));
    // The same client collects a second failure below, so each check looks at the latest one.
    EXPECT_EQ(clash.events.failures.back(), ErrorCode::NameTaken);
    // And a room no node has is not found.
    clash.client.JoinRoom("nowhere");
    ASSERT_TRUE(Await([&] { return clash.events.Saw("JoinRoomFailed"); }, {&clash}));
    EXPECT_EQ(clash.events.failures.back(), ErrorCode::RoomNotFound);
}

TEST_F(RoomCluster, RandomJoinsFilterAndFillRoomsAcrossNodes) {
    // Three rooms, one per node: two with C0 = 3 (the younger one fuller), one with C0 = 9.
    Player older(Node("b").address()), younger(Node("c").address()), youngerMate(Node("c").address()),
        nine(Node("a").address());
    CreateOn(older, "b", Room("older", 3, 3));
    // Once b counts 1, a and c are both empty, and a create asked of c stays there.
    ASSERT_TRUE(Eventually([&] { return Seated("b") == "1"; }));
    CreateOn(younger, "c", Room("younger", 3, 3));
    ConnectToLobby(youngerMate, kLobby, LobbyKind::SqlFilter);
    youngerMate.client.JoinRoom("younger");
    ASSERT_TRUE(Await([&] { return youngerMate.client.InRoom(); }, {&youngerMate, &younger}));
    // With the counts at a 0, b 1 and c 2, node a is the least loaded and keeps the room asked of
    // it next.
    ASSERT_TRUE(Eventually([&] { return Seated("c") == "2"; }));
    CreateOn(nine, "a", Room("nine", 2, 9));
    // The searches below are all asked of node a, which knows the rooms on b and c only from its
    // reads of the directory.
    LetTheDirectorySettle({&older, &younger, &youngerMate, &nine});

    struct Case {
        const char* filter;
        const char* room;  // nullptr: no match
    };
    // For C0 = 3, "younger" has 2 of 3 seats taken and "older" 1 of 3. Choosing by age would give
    // "older", so the first case shows that fullness comes first across nodes as well.
    const Case cases[] = {
        {"C0 = 3", "younger"},           // the fullest of the matching rooms, on another node
        {"C0 > 5", "nine"},              // on the node asked
        {"C0 = 3 AND C0 <> 3", nullptr}  // nothing matches anywhere
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        Player p(Node("a").address());
        ConnectToLobby(p, kLobby, LobbyKind::SqlFilter);
        // The 0 asks for no particular room size: the same call has to find a room for three and a
        // room for two.
        p.client.JoinRandomRoom(kLobby, LobbyKind::SqlFilter, c.filter, 0);
        // Either outcome ends the wait, so a wrong one fails in the checks below and not by
        // timeout.
        ASSERT_TRUE(Await([&] { return p.client.InRoom() || p.events.Saw("JoinRandomFailed"); },
                          {&p, &older, &younger, &youngerMate, &nine}));
        if (c.room == nullptr) {
            EXPECT_EQ(p.events.failures, std::vector<ErrorCode>{ErrorCode::NoMatch});
        } else {
            EXPECT_EQ(p.client.roomName(), c.room);
            // The match may be on another node, yet the game must see a single join.
            EXPECT_EQ(std::count(p.events.log.begin(), p.events.log.end(), "JoinedRoom"), 1);
        }
        // Frees the seat before the next case. After a miss the player is in no room and the
        // condition holds already.
        p.client.LeaveRoom();
        Await([&] { return !p.client.InRoom(); }, {&p});
    }
}

TEST_F(RoomCluster, TwoPlayersRacingForTheLastSeatThroughTwoNodesOneGetsIt) {
    // Which node wins can differ from run to run, so the race is run four times, each with a fresh
    // room name that no earlier round has used.
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        const std::string name = "last-seat-" + std::to_string(round);
        Player host(Node("a").address()), viaB(Node("b").address()), viaC(Node("c").address());
        ConnectToLobby(host);
        host.client.CreateRoom(Room(name));
        ASSERT_TRUE(Await([&] { return host.client.InRoom(); }, {&host}));
        // The node does not matter here, but the room has to be listed before b and c can find it.
        ASSERT_TRUE(Eventually([&] { return !Holder(name).empty(); }));
        ConnectToLobby(viaB);
        ConnectToLobby(viaC);
        // Both requests are made before either client is serviced again, so they compete for the
        // one seat the host leaves in a room for two.
        viaB.client.JoinRoom(name);
        viaC.client.JoinRoom(name);
        auto settled = [&](Player& p) { return p.client.InRoom() || p.events.Saw("JoinRoomFailed"); };
        ASSERT_TRUE(Await([&] { return settled(viaB) && settled(viaC); }, {&host, &viaB, &viaC}, seconds(8)));
        EXPECT_EQ(int(viaB.client.InRoom()) + int(viaC.client.InRoom()), 1);
        Player& loser = viaB.client.InRoom() ? viaC : viaB;
        // The loser has to hear that the room is full, and hear it once; RoomNotFound or a second
        // failure would not pass.
        EXPECT_EQ(loser.events.failures, std::vector<ErrorCode>{ErrorCode::RoomFull});
        // Gives a wrongly admitted third member time to show up in the host's list before it is
        // counted.
        Settle({&host, &viaB, &viaC});
        EXPECT_EQ(host.client.players().size(), 2u);
    }
}

TEST_F(RoomCluster, ForgedAndSpentTokensAreRefused) {
    Player host(Node("a").address());
    // Four seats, so that a refusal below is about the token and not about a full room.
    CreateOn(host, "a", Room("guarded", 4));

    RawPeer forger(Node("a").address());
    forger.Handshake();
    // The room exists and has free seats, so only the made-up token can explain a refusal.
    forger.SendMessage(net::JoinRoom{"guarded", {}, "0123456789abcdef0123456789abcdef"});
    auto refused = forger.Wait<net::OperationFailed>();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->code, ErrorCode::NotAllowed);
    forger.SendMessage(net::CreateRoom{"mine", 2, true, true, {}, {}, "", LobbyKind::Default, {}, "made-up"});
    refused = forger.Wait<net::OperationFailed>();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->code, ErrorCode::NotAllowed);

    // A real token, asked of another node, works once.
    RawPeer asker(Node("b").address());
    asker.Handshake();
    // With an empty token this is an ordinary join, and node b answers with the holder's address
    // and a token for it.
    asker.SendMessage(net::JoinRoom{"guarded", {}, {}});
    const auto redirect = asker.Wait<net::Redirect>();
    ASSERT_TRUE(redirect);
    EXPECT_EQ(redirect->address, Node("a").address());
    // The same token goes out twice, each time over a new connection. The first use gets
    // RoomJoined and the second NotAllowed, though at least two of the four seats are free.
    for (const bool first : {true, false}) {
        RawPeer arriving(redirect->address);
        arriving.Handshake();
        arriving.SendMessage(net::JoinRoom{"guarded", {}, redirect->token});
        const auto answer = arriving.WaitFor([](const net::Message& m) {
            return std::holds_alternative<net::RoomJoined>(m) ||
                   std::holds_alternative<net::OperationFailed>(m);
        });
        ASSERT_TRUE(answer);
        if (first) {
            EXPECT_TRUE(std::holds_alternative<net::RoomJoined>(*answer));
        } else {
            ASSERT_TRUE(std::holds_alternative<net::OperationFailed>(*answer));
            EXPECT_EQ(std::get<net::OperationFailed>(*answer).code, ErrorCode::NotAllowed);
        }
    }
}

TEST_F(RoomCluster, AKilledNodesRoomsLeaveTheDirectoryWhileTheOtherNodesGoOn) {
    net::RoomClientSettings quick;
    // Short enough for the doomed host to report its lost server within the five seconds of the
    // loop below.
    quick.serverTimeoutMs = 1500;
    Player doomedHost(Node("b").address(), "0.1", quick), survivorHost(Node("c").address());
    Player survivorMate(Node("c").address());
    CreateOn(doomedHost, "b", Room("doomed"));
    ASSERT_TRUE(Eventually([&] { return Seated("b") == "1"; }));
    CreateOn(survivorHost, "c", Room("survivor"));
    ConnectToLobby(survivorMate);
    survivorMate.client.JoinRoom("survivor");
    ASSERT_TRUE(
        Await([&] { return survivorMate.client.InRoom() && survivorHost.client.players().size() == 2; },
              {&survivorHost, &survivorMate}));

    Node("b").Kill();
    const auto killed = std::chrono::steady_clock::now();
    // The surviving room keeps relaying every call while b's keys run out.
    int sent = 0;
    bool gone = false;
    // Runs the full five seconds even once b's keys are gone, so the surviving room is tested
    // before, during and after they expire.
    while (std::chrono::steady_clock::now() - killed < seconds(5)) {
        // The argument is a running number, which lets the receiver's list be checked for gaps and
        // order afterwards.
        survivorHost.client.RemoteCall(1, "RPC_Tick", net::CallTarget::Others, {std::int32_t{sent++}});
        // The doomed host is serviced too, otherwise it would not get to notice that its server is
        // lost.
        Settle({&doomedHost, &survivorHost, &survivorMate}, milliseconds(50));
        // Both keys have to be gone, the room's entry and the node's own. `gone` makes the time
        // check run once, at the first moment this is true.
        if (!gone && Holder("doomed").empty() && redis->Query({"EXISTS", "vexmoor:node:b"}) == "0") {
            gone = true;
            EXPECT_LT(std::chrono::steady_clock::now() - killed, milliseconds(3500));
        }
    }
    EXPECT_TRUE(gone) << "the killed node's rooms stayed in the directory: " << Holder("doomed") << " "
                      << redis->Query({"PTTL", "vexmoor:rooms:" + Holder("doomed")}) << " "
                      << redis->Query({"PTTL", "vexmoor:node:b"}) << redis->Query({"KEYS", "*"});
    // An equal count and argument i at position i together show that no call was lost, doubled or
    // reordered.
    ASSERT_TRUE(Await([&] { return survivorMate.events.calls.size() == std::size_t(sent); },
                      {&survivorHost, &survivorMate}));
    for (int i = 0; i < sent; ++i)
        EXPECT_EQ(survivorMate.events.calls[std::size_t(i)].args[0], net::Value(std::int32_t{i}));
    ASSERT_TRUE(doomedHost.events.disconnected.has_value())
        << ::testing::PrintToString(doomedHost.events.log);
    EXPECT_EQ(*doomedHost.events.disconnected, net::DisconnectCause::ServerLost);

    // The room is gone from every node's matchmaking.
    Player late(Node("a").address());
    ConnectToLobby(late);
    // Asked of node a, which must not send the client on to the dead node.
    late.client.JoinRoom("doomed");
    ASSERT_TRUE(Await([&] { return late.events.Saw("JoinRoomFailed"); }, {&late}));
    EXPECT_EQ(late.events.failures.back(), ErrorCode::RoomNotFound);
}

TEST_F(RoomCluster, WithoutRedisNodesRelayAndMatchOnTheirOwnAndRegisterAgainWhenItIsBack) {
    Player host(Node("a").address()), mate(Node("a").address());
    CreateOn(host, "a", Room("steady"));
    redis->Stop();
    // Time for the nodes to run into the missing directory before new requests arrive.
    Settle({&host}, milliseconds(300));

    // Node a alone: a create and a join by name still work there, and the pair keeps talking.
    ConnectToLobby(mate);
    Player loner(Node("a").address());
    ConnectToLobby(loner);
    loner.client.CreateRoom(Room("alone"));
    ASSERT_TRUE(Await([&] { return loner.client.InRoom(); }, {&loner}));
    mate.client.JoinRoom("steady");
    ASSERT_TRUE(
        Await([&] { return mate.client.InRoom() && host.client.players().size() == 2; }, {&host, &mate}));
    mate.client.RemoteCall(1, "RPC_Hi", net::CallTarget::Others);
    ASSERT_TRUE(Await([&] { return !host.events.calls.empty(); }, {&host, &mate}));
    // The outage goes on for another 1500 ms, so a warning repeated on each failed try would show
    // in the count below.
    Settle({&host, &mate, &loner}, milliseconds(1500));
    // Reads the log afresh on each call and counts the warnings in it; searching on from at + 1
    // counts each of them once.
    const auto warnings = [&] {
        const auto log = Node("a").log();
        std::size_t n = 0;
        for (std::size_t at = log.find("warning: directory"); at != std::string::npos;
             at = log.find("warning: directory", at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(warnings(), 1u) << Node("a").log();

    redis->Start();
    // "steady" was registered before the outage and "alone" was created during it. Both have to
    // appear, so the node must list the rooms it holds now and not only the earlier ones.
    ASSERT_TRUE(Eventually([&] { return Holder("steady") == "a" && Holder("alone") == "a"; }, seconds(6)))
        << "node a did not register its rooms again: " << Node("a").log();
    // Coming back must not log a second warning.
    EXPECT_EQ(warnings(), 1u);
    // The cluster matches across nodes again.
    ASSERT_TRUE(Eventually([&] { return !redis->Query({"HGET", "vexmoor:node:b", "address"}).empty(); }));
    // Node b has to be registered again too before a join through it can be expected to reach a
    // room on a.
    Player visitor(Node("b").address());
    ConnectToLobby(visitor);
    visitor.client.JoinRoom("alone");
    ASSERT_TRUE(Await([&] { return visitor.client.InRoom(); }, {&visitor, &loner}))
        << ::testing::PrintToString(visitor.events.log) << Node("a").log() << Node("b").log();
    EXPECT_EQ(visitor.client.roomName(), "alone");
}

}  // namespace
