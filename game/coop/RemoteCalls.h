// Every remote call of co-op in one table: its wire name, the view that takes it, whom it is sent to, who
// may send it and its arguments in order with their kinds and ranges. A view registers a handler under an
// entry; before the handler runs the sender and every argument are checked against that entry, and a call
// is sent only when its arguments pass the same checks, so the game never sends what it would refuse.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Math.h"
#include "game/combat/TargetDirection.h"
#include "net/Messages.h"

namespace vexmoor {

// Who may send a call. The room server stamps the sender, so these rules are about the stamped number.
enum class CallSender : std::uint8_t {
    Owner,         // the view's owner (the master for the room's views), never this device
    Master,        // the room's master, never this device
    Partner,       // a member other than this device
    Member,        // any member, this device too (its own buffered calls come back to it)
    NamedPartner,  // a member other than this device, whose name ("pn") is the first argument
    NamedMember,   // the member whose name is the first argument, this device too
};

enum class ArgKind : std::uint8_t { Int, Bool, String, Position, Rotation };

// What an argument must hold beyond its kind. Positions and rotations are always finite.
enum class ArgRule : std::uint8_t {
    Any,
    Range,    // an int from min to max
    OwnView,  // an int equal to the id of the view the call travels on
    InField,  // a position whose x and y lie within the battlefield's cells
    Name,     // a non-empty string
};

struct CallArg {
    const char* name = "";  // as log lines name it
    ArgKind kind = ArgKind::Int;
    ArgRule rule = ArgRule::Any;
    std::int32_t min = 0, max = 0;  // for ArgRule::Range
};

constexpr CallArg IntArg(const char* name) { return {name, ArgKind::Int}; }
constexpr CallArg IntArg(const char* name, std::int32_t min, std::int32_t max) {
    return {name, ArgKind::Int, ArgRule::Range, min, max};
}
constexpr CallArg CountArg(const char* name) {
    return IntArg(name, 0, std::numeric_limits<std::int32_t>::max());
}
constexpr CallArg OwnViewArg(const char* name) { return {name, ArgKind::Int, ArgRule::OwnView}; }
constexpr CallArg BoolArg(const char* name) { return {name, ArgKind::Bool}; }
constexpr CallArg StringArg(const char* name) { return {name, ArgKind::String}; }
constexpr CallArg NameArg(const char* name) { return {name, ArgKind::String, ArgRule::Name}; }
constexpr CallArg PositionArg(const char* name) { return {name, ArgKind::Position}; }
constexpr CallArg FieldPositionArg(const char* name) { return {name, ArgKind::Position, ArgRule::InField}; }
constexpr CallArg RotationArg(const char* name) { return {name, ArgKind::Rotation}; }

// The objects that carry network views and take calls.
enum class CallView : std::uint8_t { Lobby, Battle, PlayerTank, EnemyTank };

inline constexpr std::size_t kMaxCallArgs = 4;

struct RemoteCallSpec {
    const char* name = "";  // on the wire: a peer of the same game version finds its handler by it
    CallView view = CallView::Battle;
    net::CallTarget target = net::CallTarget::Others;
    CallSender from = CallSender::Owner;
    std::array<CallArg, kMaxCallArgs> args{};
    std::size_t argCount = 0;

    constexpr std::span<const CallArg> Args() const { return {args.data(), argCount}; }
};

constexpr RemoteCallSpec MakeCall(const char* name, CallView view, net::CallTarget target, CallSender from,
                                  std::initializer_list<CallArg> args) {
    RemoteCallSpec spec{name, view, target, from};
    for (const CallArg& a : args)
        spec.args[spec.argCount++] = a;  // a fifth argument fails to compile: kMaxCallArgs
    return spec;
}

inline constexpr std::int32_t kPowerUpKinds = 4;  // drops are the first four power-up kinds
inline constexpr std::int32_t kLastDirection = static_cast<std::int32_t>(TargetDirection::Null);

// name, wire name, view, target, sender, arguments in order.
// "RPC_SmartTankEnabled" and "RPC_FollowEagle" are answered and never sent: their handlers do nothing.
#define VEXMOOR_REMOTE_CALLS(C)                                                                            \
    C(InGameSceneInit, "InGameSceneInit", Lobby, Others, Master, IntArg("iLevel"))                         \
    C(LevelCompleted, "RPC_LevelCompleted", Battle, Others, Partner, BoolArg("cleared"))                   \
    C(RestartButton, "RPC_RestartButton", Battle, AllBuffered, Member)                                     \
    C(NextButton, "RPC_NextButton", Battle, AllBuffered, Member)                                           \
    C(UpdateTankCount, "RPC_UpdateTankCount", Battle, Others, Master, CountArg("small"), CountArg("fast"), \
      CountArg("big"), CountArg("armored"))                                                                \
    C(ActivatePowerUp, "RPC_ActivatePowerUp", Battle, Others, Master, FieldPositionArg("location"),        \
      IntArg("powerUpId", 0, kPowerUpKinds - 1))                                                           \
    C(CollectPowerUpBy, "RPC_CollectPowerUpBy", Battle, Others, NamedPartner, NameArg("collector"))        \
    C(GameDisconnected, "RPC_GameDisconnected", Battle, Others, Partner)                                   \
    C(PlayerFire, "RPC_PlayerFire", PlayerTank, Others, Owner, PositionArg("position"),                    \
      RotationArg("rotation"))                                                                             \
    C(Disconnected, "RPC_Disconnected", PlayerTank, Others, Owner)                                         \
    C(DestroyPlayer, "RPC_DestroyPlayer", PlayerTank, Others, Owner, PositionArg("position"),              \
      RotationArg("rotation"), OwnViewArg("view"))                                                         \
    C(IsPowerUpTank, "RPC_IsPowerUpTank", EnemyTank, OthersBuffered, Owner)                                \
    C(MoveToDirection, "RPC_MoveToDirection", EnemyTank, Others, Owner, OwnViewArg("view"),                \
      IntArg("direction", 0, kLastDirection), PositionArg("position"), RotationArg("rotation"))            \
    C(AIFire, "RPC_AIFire", EnemyTank, Others, Owner, PositionArg("position"), RotationArg("rotation"))    \
    C(DestroyAI, "RPC_DestroyAI", EnemyTank, Others, Owner, PositionArg("position"),                       \
      RotationArg("rotation"), OwnViewArg("view"))                                                         \
    C(UpdateEnemyCount, "RPC_UpdateEnemyCount", EnemyTank, AllBuffered, NamedMember, NameArg("killer"),    \
      StringArg("kind"), OwnViewArg("view"))                                                               \
    C(SmartTankEnabled, "RPC_SmartTankEnabled", EnemyTank, Others, Owner)                                  \
    C(FollowEagle, "RPC_FollowEagle", EnemyTank, Others, Owner)

namespace calls {
#define VEXMOOR_CALL_ENTRY(id, wire, view, target, from, ...)                                    \
    inline constexpr RemoteCallSpec id = MakeCall(wire, CallView::view, net::CallTarget::target, \
                                                  CallSender::from, {__VA_OPT__(__VA_ARGS__)});
VEXMOOR_REMOTE_CALLS(VEXMOOR_CALL_ENTRY)
#undef VEXMOOR_CALL_ENTRY
}  // namespace calls

#define VEXMOOR_CALL_POINTER(id, ...) &calls::id,
inline constexpr const RemoteCallSpec* kRemoteCalls[] = {VEXMOOR_REMOTE_CALLS(VEXMOOR_CALL_POINTER)};
#undef VEXMOOR_CALL_POINTER

// Each rule sits on an argument of its kind, and a named sender's name is the first argument.
constexpr bool WellFormed(const RemoteCallSpec& spec) {
    const bool named = spec.from == CallSender::NamedPartner || spec.from == CallSender::NamedMember;
    if (named && (spec.argCount == 0 || spec.args[0].rule != ArgRule::Name)) return false;
    for (const CallArg& a : spec.Args()) {
        const bool fits =
            a.rule == ArgRule::Any ||
            ((a.rule == ArgRule::Range || a.rule == ArgRule::OwnView) && a.kind == ArgKind::Int) ||
            (a.rule == ArgRule::InField && a.kind == ArgKind::Position) ||
            (a.rule == ArgRule::Name && a.kind == ArgKind::String);
        if (!fits || (a.rule == ArgRule::Range && a.min > a.max)) return false;
    }
    return true;
}
static_assert(std::ranges::all_of(kRemoteCalls, [](const RemoteCallSpec* s) { return WellFormed(*s); }));

// The state stream of a player's tank, on the tank's view: where it is and where it faces.
inline constexpr CallArg kTankStateValues[] = {PositionArg("position"), RotationArg("rotation")};

// Arguments that passed their entry's checks, read by position; each is of the kind its entry gives
// (asking for another kind is a fault of the caller and throws std::logic_error).
class CallArgs {
public:
    using Value = std::variant<std::int32_t, bool, std::string, engine::Vector3, float>;

    explicit CallArgs(std::vector<Value> values) : values_(std::move(values)) {}
    std::size_t size() const { return values_.size(); }
    std::int32_t Int(std::size_t i) const;
    bool Bool(std::size_t i) const;
    const std::string& String(std::size_t i) const;
    engine::Vector3 Position(std::size_t i) const;
    float RotationZ(std::size_t i) const;  // the z angle of the quaternion, in degrees

private:
    std::vector<Value> values_;
};

// A call its entry accepted.
struct ReceivedCall {
    std::int32_t sender = 0;
    std::int32_t view = 0;
    CallArgs args;
};

// Who is who in this client's room, as the sender rules need it.
struct CallRoom {
    bool inRoom = false;
    std::int32_t local = 0;
    std::int32_t master = 0;
    std::map<std::int32_t, std::string> names;  // the members by number, with their "pn" ("" without one)

    static CallRoom Current();  // this client's room, through NetGameManager
    bool IsMember(std::int32_t player) const { return inRoom && names.contains(player); }
    // The owner of a view: its player, or the master for the room's views.
    std::int32_t OwnerOf(std::int32_t view) const;
};

// Reads `values` against `spec`: their number, each kind and range (`view` is the id OwnView arguments
// must equal). Without a value, `why` says what was wrong.
std::optional<CallArgs> ReadArgs(std::span<const CallArg> spec, const net::Array& values, std::int32_t view,
                                 std::string& why);

// Checks a received call against its entry: the arguments, then the sender. Without a value, `why` says
// what was wrong.
std::optional<ReceivedCall> CheckCall(const RemoteCallSpec& spec, const net::RemoteCall& call,
                                      const CallRoom& room, std::string& why);

// CheckCall that logs a refused call as a warning naming the call, the sender and what was wrong.
std::optional<ReceivedCall> AcceptCall(const RemoteCallSpec& spec, const net::RemoteCall& call,
                                       const CallRoom& room = CallRoom::Current());

// The wire forms of positions and rotations about z.
net::Quat ToQuat(float rotationZDegrees);
net::Vec3 ToVec3(engine::Vector3 v);
std::optional<float> RotationZ(const net::Quat& q);  // degrees; nothing for a non-finite quaternion

}  // namespace vexmoor
