// The table of remote calls at work: every entry's handler runs only for a call from a sender its rule
// allows with every argument of the right kind and range; anything else is dropped with a warning that
// names the call, the sender and what was wrong. Sending goes through the same checks.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <set>

#include "engine/core/SceneManager.h"
#include "game/coop/NetGameManager.h"
#include "game/coop/NetworkView.h"
#include "game/coop/RemoteCalls.h"
#include "support/CoopFixture.h"
#include "support/DataFixture.h"
#include "support/TestEngine.h"

namespace {

using namespace vexmoor;

// This device is player 1 ("Ada"); the partner, player 2 ("Bob"), is the master; player 3 is no member.
constexpr std::int32_t kSelf = 1, kPartner = 2, kStranger = 3;

// The partner is the master and this device is not, so a call from player 2 can satisfy both a
// rule asking for the partner and one asking for the master. Player 3 is missing from names, which
// makes it a stranger to every check.
CallRoom Room() {
    CallRoom room;
    room.inRoom = true;
    room.local = kSelf;
    room.master = kPartner;
    room.names = {{kSelf, "Ada"}, {kPartner, "Bob"}};
    return room;
}

// A view of each kind, owned so that the partner is the one whose calls count on all of them.
std::int32_t ViewOf(CallView kind) {
    // The lobby and battle views have fixed ids, while a player's tank has an id in its owner's
    // block. With the partner as owner that is 2 * kViewsPerOwner + 1, and changing the owner here
    // would make the good calls to the tank fail.
    switch (kind) {
        case CallView::Lobby:
            return 1;
        case CallView::Battle:
            return 2;
        case CallView::PlayerTank:
            return kPartner * net::kViewsPerOwner + 1;
        case CallView::EnemyTank:
            return net::kFirstRoomObjectIndex;
    }
    return 0;
}

// Builds an argument that must pass. A ranged int is sent at its max, so a bound that wrongly
// excludes its end is noticed, and OutOfRange() then steps one past it. An OwnView argument must
// repeat the id of the view called, and a Name must be "Bob" because the good calls come from
// player 2.
net::Value Valid(const CallArg& a, std::int32_t view) {
    switch (a.kind) {
        case ArgKind::Int:
            if (a.rule == ArgRule::OwnView) return view;
            return a.rule == ArgRule::Range ? a.max : 1;
        case ArgKind::Bool:
            return true;
        case ArgKind::String:
            return a.rule == ArgRule::Name ? "Bob" : "Small";
        case ArgKind::Position:
            return net::Vec3{1, -2, 0};
        case ArgKind::Rotation:
            return ToQuat(90);
    }
    return {};
}

// The wrong kinds are close to the right ones where possible: the string "1" for an int, the int 1
// for a bool, a rotation for a position. A reader that converts instead of comparing kinds would
// let them through.
net::Value OfAnotherKind(const CallArg& a) {
    switch (a.kind) {
        case ArgKind::Int:
            return "1";
        case ArgKind::Bool:
            return 1;
        case ArgKind::String:
            return 7;
        case ArgKind::Position:
            return ToQuat(0);
        case ArgKind::Rotation:
            return net::Vec3{};
    }
    return {};
}

// Gives a value of the right kind that breaks the argument's rule, or nothing where the rule
// accepts any value, so that FaultsOf() adds no case for it.
std::optional<net::Value> OutOfRange(const CallArg& a, std::int32_t view) {
    switch (a.rule) {
        case ArgRule::Any:
            return std::nullopt;
        case ArgRule::Range:
            // Adding one to the highest int would overflow, so a range open at the top is broken
            // from below instead. A range of 0 to 9 gives 10, and one of 0 to the highest int
            // gives -1.
            return a.max < std::numeric_limits<std::int32_t>::max() ? a.max + 1 : a.min - 1;
        case ArgRule::OwnView:
            return view + 1;
        case ArgRule::InField:
            return net::Vec3{40, 0, 0};
        case ArgRule::Name:
            return "";
    }
    return std::nullopt;
}

// Comparisons with NaN are false, so a test such as x < low || x > high would not catch it. These
// values have the right kind and need a check of their own.
std::optional<net::Value> NotFinite(const CallArg& a) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    if (a.kind == ArgKind::Position) return net::Vec3{nan, 0, 0};
    if (a.kind == ArgKind::Rotation) return net::Quat{0, 0, std::numeric_limits<float>::infinity(), 1};
    return std::nullopt;
}

// What a handler reads of an argument the test sent as Valid().
void ExpectSent(const CallArg& a, const CallArgs& args, std::size_t i, std::int32_t view) {
    // Rebuilds the value rather than receiving it, so the view passed here must be the one the
    // call was built with, or OwnView arguments would not match. The dereferences below hold
    // because Valid() returns a value of the argument's own kind.
    const net::Value sent = Valid(a, view);
    switch (a.kind) {
        case ArgKind::Int:
            EXPECT_EQ(args.Int(i), *sent.get<std::int32_t>()) << a.name;
            break;
        case ArgKind::Bool:
            EXPECT_EQ(args.Bool(i), *sent.get<bool>()) << a.name;
            break;
        case ArgKind::String:
            EXPECT_EQ(args.String(i), *sent.get<std::string>()) << a.name;
            break;
        case ArgKind::Position: {
            const net::Vec3 p = *sent.get<net::Vec3>();
            EXPECT_EQ(args.Position(i), (engine::Vector3{p.x, p.y, p.z})) << a.name;
            break;
        }
        case ArgKind::Rotation:
            // The angle has been through a float quaternion and back, so it is compared with a
            // tolerance.
            EXPECT_NEAR(args.RotationZ(i), 90, 1e-3) << a.name;
            break;
    }
}

// One call that its entry must refuse, and what the warning must say about it.
struct Fault {
    // Here what labels the case in a failed test, and says is a piece of text the warning must
    // contain.
    std::string what;
    net::RemoteCall call;
    std::string says;
};

std::vector<Fault> FaultsOf(const RemoteCallSpec& spec, const net::RemoteCall& valid) {
    std::vector<Fault> faults;
    // Each fault starts from a fresh copy of the good call and changes one thing, so a refusal can
    // be put down to that change. The change runs before this lambda returns, which is why the
    // callers below may capture their locals by reference.
    const auto with = [&](std::string what, const std::function<void(net::RemoteCall&)>& change,
                          std::string says) {
        net::RemoteCall call = valid;
        change(call);
        faults.push_back({std::move(what), std::move(call), std::move(says)});
    };
    with(
        "from no member", [](net::RemoteCall& c) { c.sender = kStranger; }, "sender");
    with(
        "an argument too many", [](net::RemoteCall& c) { c.args.push_back(0); }, "arguments where");
    // An entry without arguments has no last one to remove, and pop_back on an empty vector is
    // undefined.
    if (spec.argCount > 0)
        with(
            "the last argument missing", [](net::RemoteCall& c) { c.args.pop_back(); }, "arguments where");
    for (std::size_t i = 0; i < spec.argCount; ++i) {
        const CallArg& a = spec.args[i];
        // The warning must give the argument's name in brackets, so a name that merely occurs
        // inside some other word of the line does not count.
        const std::string named = std::string("(") + a.name + ")";
        with(
            named + " of another kind", [&](net::RemoteCall& c) { c.args[i] = OfAnotherKind(a); }, named);
        if (auto v = OutOfRange(a, valid.view))
            with(
                named + " out of range", [&](net::RemoteCall& c) { c.args[i] = *v; }, named);
        if (auto v = NotFinite(a))
            with(
                named + " not finite", [&](net::RemoteCall& c) { c.args[i] = *v; }, named);
    }
    return faults;
}

TEST(RemoteCalls, EveryEntryRunsItsHandlerOnlyForACallThatPassesItsChecks) {
    test::TestEngine t;
    // One view per kind serves all the entries of that kind, so several handlers share a view and
    // the call's name has to pick the right one.
    std::map<CallView, NetworkView*> views;
    for (CallView kind : {CallView::Lobby, CallView::Battle, CallView::PlayerTank, CallView::EnemyTank}) {
        auto& view =
            engine::SceneManager::GetActiveScene().CreateGameObject("view").AddComponent<NetworkView>();
        view.SetViewId(ViewOf(kind));
        views[kind] = &view;
    }
    std::map<std::string, int> ran;
    // All handlers are registered before the first call. If a call reached the handler of a later
    // entry, that entry's count would end above 1 and fail in its own turn. The spec is captured
    // by value because the loop variable changes.
    for (const RemoteCallSpec* spec : kRemoteCalls)
        views.at(spec->view)->On(*spec, [&, spec](const ReceivedCall& call) {
            ++ran[spec->name];
            // Arguments arrive read in their kinds, as they were sent.
            ASSERT_EQ(call.args.size(), spec->argCount);
            for (std::size_t i = 0; i < spec->argCount; ++i)
                ExpectSent(spec->args[i], call.args, i, call.view);
        });

    const CallRoom room = Room();
    for (const RemoteCallSpec* spec : kRemoteCalls) {
        SCOPED_TRACE(spec->name);
        NetworkView& view = *views.at(spec->view);
        net::RemoteCall valid{kPartner, view.viewId, spec->name, spec->target, {}};
        for (const CallArg& a : spec->Args())
            valid.args.push_back(Valid(a, view.viewId));
        EXPECT_TRUE(view.Receive(valid, room)) << "the call as the game sends it";

        for (const Fault& fault : FaultsOf(*spec, valid)) {
            // A new capture for each fault keeps the count of exactly one warning free of lines
            // from earlier faults.
            const test::LogCapture log;
            EXPECT_FALSE(view.Receive(fault.call, room)) << fault.what;
            EXPECT_EQ(log.warnings().size(), 1u) << fault.what;
            // The size check above does not stop the test, and front() on an empty list would be
            // undefined.
            if (log.warnings().empty()) continue;
            const std::string& line = log.warnings().front();
            EXPECT_NE(line.find(spec->name), std::string::npos) << line;
            EXPECT_NE(line.find("from player " + std::to_string(fault.call.sender)), std::string::npos)
                << line;
            EXPECT_NE(line.find(fault.says), std::string::npos) << fault.what << ": " << line;
        }
        // Checked after the faults, so a handler that ran for a refused call shows up as a count
        // above 1, and one that never ran as 0.
        EXPECT_EQ(ran[spec->name], 1) << "the handler ran for the good call alone";
    }
}

// Calls CheckCall() directly, without a view or handler, so each row tests the decision alone.
TEST(RemoteCalls, SenderRulesTellThisDeviceThePartnerAndStrangersApart) {
    struct Case {
        const RemoteCallSpec& spec;
        std::int32_t view;
        std::int32_t sender;
        // Must be set for an entry with a Name argument, because the loop below builds a
        // std::string from it and that is undefined for null.
        const char* name;  // the first argument where the rule reads a name
        bool taken;
    };
    const std::int32_t partnersTank = kPartner * net::kViewsPerOwner + 1,
                       myTank = kSelf * net::kViewsPerOwner + 1;
    const std::int32_t enemy = net::kFirstRoomObjectIndex;
    // Neighbouring rows differ in one thing where they can. CollectPowerUpBy from player 2 is
    // taken with "Bob" but not with "Ada", which is player 1's name. From player 1 it is refused
    // even with the matching "Ada", since there the sender rule fails, while UpdateEnemyCount
    // takes that same pair.
    const Case cases[] = {
        {calls::PlayerFire, partnersTank, kPartner, nullptr, true},
        {calls::PlayerFire, myTank, kPartner, nullptr, false},  // not the partner's tank
        {calls::PlayerFire, myTank, kSelf, nullptr, false},     // this device's own tank
        {calls::AIFire, enemy, kPartner, nullptr, true},        // the master's enemy
        {calls::AIFire, enemy, kSelf, nullptr, false},
        {calls::UpdateTankCount, 2, kPartner, nullptr, true},
        {calls::UpdateTankCount, 2, kSelf, nullptr, false},
        {calls::GameDisconnected, 2, kPartner, nullptr, true},
        {calls::GameDisconnected, 2, kSelf, nullptr, false},
        {calls::GameDisconnected, 2, kStranger, nullptr, false},
        {calls::RestartButton, 2, kSelf, nullptr, true},  // this device's own vote comes back buffered
        {calls::RestartButton, 2, kStranger, nullptr, false},
        {calls::CollectPowerUpBy, 2, kPartner, "Bob", true},
        {calls::CollectPowerUpBy, 2, kPartner, "Ada", false},
        {calls::CollectPowerUpBy, 2, kSelf, "Ada", false},
        {calls::UpdateEnemyCount, enemy, kSelf, "Ada", true},  // the killer's own report books it here too
        {calls::UpdateEnemyCount, enemy, kPartner, "Bob", true},
        {calls::UpdateEnemyCount, enemy, kPartner, "Ada", false},
        {calls::UpdateEnemyCount, enemy, kStranger, "Eve", false},
    };
    const CallRoom room = Room();
    for (const Case& c : cases) {
        net::RemoteCall call{c.sender, c.view, c.spec.name, c.spec.target, {}};
        for (const CallArg& a : c.spec.Args())
            call.args.push_back(a.rule == ArgRule::Name ? net::Value(std::string(c.name)) : Valid(a, c.view));
        std::string why;
        EXPECT_EQ(CheckCall(c.spec, call, room, why).has_value(), c.taken)
            << c.spec.name << " on view " << c.view << " from " << c.sender << ": " << why;
    }

    // Outside a room nobody's calls count.
    CallRoom alone;
    // Apart from the local player the room keeps its defaults. The same GameDisconnected call from
    // player 2 is taken in the table above, so the refusal comes from the room.
    alone.local = kSelf;
    net::RemoteCall call{kPartner, 2, calls::GameDisconnected.name, net::CallTarget::Others, {}};
    std::string why;
    EXPECT_FALSE(CheckCall(calls::GameDisconnected, call, alone, why));
}

// A call carries its entry's name and nothing else that identifies the entry, so a repeated name
// could reach the wrong handler. The test above also counts its runs by name.
TEST(RemoteCalls, WireNamesAreUnique) {
    std::set<std::string> names;
    for (const RemoteCallSpec* spec : kRemoteCalls)
        EXPECT_TRUE(names.insert(spec->name).second) << spec->name;
}

TEST(RemoteCalls, TheGameSendsOnlyWhatItsEntryTakes) {
    test::CoopFixture f;
    // A second player on the fixture's server receives what really goes out, so the sending side
    // is judged by what arrives and not by its log alone.
    roomstest::Player partner(f.server.address());
    f.PairWith(partner);
    auto& view =
        engine::SceneManager::GetActiveScene().CreateGameObject("battle").AddComponent<NetworkView>();
    view.SetViewId(2);

    // The capture must exist before the sends, because the refusals are logged as errors while
    // RPC() runs. The two bad calls go first, so either of them getting out would arrive ahead of
    // the good one.
    test::LogCapture log;
    view.RPC(calls::ActivatePowerUp, {ToVec3({40, 0, 0}), std::int32_t{1}});  // off the field
    view.RPC(calls::UpdateTankCount, {1, 2, 3});                              // one count short
    view.RPC(calls::ActivatePowerUp, {ToVec3({3, 4, 0}), std::int32_t{2}});
    ASSERT_TRUE(f.Until([&] { return !partner.events.calls.empty(); }, {&partner}));
    // Until() stops at the first arrival. Settling afterwards gives a call that should not have
    // been sent time to show up before the count is checked.
    f.Settle({&partner});
    ASSERT_EQ(partner.events.calls.size(), 1u);
    EXPECT_EQ(partner.events.calls.front().method, calls::ActivatePowerUp.name);
    EXPECT_EQ(partner.events.calls.front().target, calls::ActivatePowerUp.target);
    EXPECT_TRUE(log.HasError({calls::ActivatePowerUp.name, "not sent", "(location)"})) << log.AllErrors();
    EXPECT_TRUE(log.HasError({calls::UpdateTankCount.name, "not sent", "3 arguments where 4"}))
        << log.AllErrors();
}

}  // namespace
