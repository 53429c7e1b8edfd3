/*
 * Decides whether a remote call received from the room may reach its handler, and converts
 * positions and rotations to and from their wire forms. AcceptCall passes the call to CheckCall,
 * which has ReadArgs turn the raw values into typed CallArgs and then tests the sender against a
 * CallRoom snapshot. The first failed check ends the work and leaves its reason in `why`, which
 * AcceptCall logs. Refusal is an ordinary empty result; exceptions are kept for handlers that read
 * an argument their entry doesn't have.
 */
#include "game/coop/RemoteCalls.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "game/battlefield/MapGenerator.h"
#include "game/coop/NetGameManager.h"

namespace vexmoor {

namespace {

constexpr float kDegreesPerRadian = 180.0f / std::numbers::pi_v<float>;

bool Finite(float v) { return std::isfinite(v); }

const char* KindName(ArgKind kind) {
    switch (kind) {
        case ArgKind::Int:
            return "an int";
        case ArgKind::Bool:
            return "a bool";
        case ArgKind::String:
            return "a string";
        case ArgKind::Position:
            return "a finite position";
        case ArgKind::Rotation:
            return "a finite rotation";
    }
    return "?";
}

// Both ends are inclusive and count cells from kFieldMin, hence the -1: a field of 10 cells
// starting at 0 would accept 0 to 9, and 9.5 is already off it.
bool OnField(float v) {
    return v >= static_cast<float>(MapGenerator::kFieldMin) &&
           v <= static_cast<float>(MapGenerator::kFieldMin + MapGenerator::kFieldSize - 1);
}

// The value of one argument in the kind its entry gives, or nothing when it is of another kind or not finite.
std::optional<CallArgs::Value> ReadValue(const CallArg& arg, const net::Value& value) {
    // The alternative stored here is the one the CallArgs getters later ask for. A rotation is
    // stored as a float in degrees, not as a quaternion.
    switch (arg.kind) {
        case ArgKind::Int:
            if (const auto* v = value.get<std::int32_t>()) return *v;
            return std::nullopt;
        case ArgKind::Bool:
            if (const auto* v = value.get<bool>()) return *v;
            return std::nullopt;
        case ArgKind::String:
            if (const auto* v = value.get<std::string>()) return *v;
            return std::nullopt;
        case ArgKind::Position: {
            const auto* v = value.get<net::Vec3>();
            if (!v || !Finite(v->x) || !Finite(v->y) || !Finite(v->z)) return std::nullopt;
            return engine::Vector3{v->x, v->y, v->z};
        }
        case ArgKind::Rotation: {
            const auto* q = value.get<net::Quat>();
            if (!q) return std::nullopt;
            // RotationZ does the finiteness test itself, so a non-finite quaternion ends as
            // nothing here too.
            if (auto z = RotationZ(*q)) return *z;
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// What is wrong with a value of the right kind, or nothing.
std::optional<std::string> RuleProblem(const CallArg& arg, const CallArgs::Value& value, std::int32_t view) {
    // The std::get calls below rely on two earlier steps: ReadValue has matched the value to the
    // entry's kind, and WellFormed has proved at compile time that the rule fits that kind. A
    // mismatch would throw std::bad_variant_access.
    switch (arg.rule) {
        case ArgRule::Any:
            return std::nullopt;
        case ArgRule::Range: {
            const std::int32_t v = std::get<std::int32_t>(value);
            if (v >= arg.min && v <= arg.max) return std::nullopt;
            return fmt::format("{} is outside {}..{}", v, arg.min, arg.max);
        }
        case ArgRule::OwnView: {
            const std::int32_t v = std::get<std::int32_t>(value);
            if (v == view) return std::nullopt;
            return fmt::format("{} is not the view's own id", v);
        }
        case ArgRule::InField: {
            const engine::Vector3 p = std::get<engine::Vector3>(value);
            // z is left out of the test; for it, being finite is enough.
            if (OnField(p.x) && OnField(p.y)) return std::nullopt;
            return fmt::format("({}, {}) is off the field", p.x, p.y);
        }
        case ArgRule::Name:
            if (!std::get<std::string>(value).empty()) return std::nullopt;
            return std::string("is empty");
    }
    return std::nullopt;
}

// What is wrong with the sender, or nothing.
std::optional<std::string> SenderProblem(const RemoteCallSpec& spec, std::int32_t sender, std::int32_t view,
                                         const CallArgs& args, const CallRoom& room) {
    // The sender number is compared with this client's own so that most rules can refuse a call
    // that claims to come from this device.
    const bool self = sender == room.local;
    switch (spec.from) {
        case CallSender::Owner: {
            // Zero needs its own test: OwnerOf falls back to the master for room views, and while
            // the master is still 0 a sender of 0 would otherwise match it.
            if (!room.inRoom || sender == 0 || sender != room.OwnerOf(view))
                return std::string("not the view's owner");
            if (self) return std::string("this device, which owns the view");
            return std::nullopt;
        }
        case CallSender::Master:
            if (sender != 0 && sender == room.master && !self) return std::nullopt;
            return std::string(self ? "this device" : "not the master");
        case CallSender::Partner:
            if (room.IsMember(sender) && !self) return std::nullopt;
            return std::string(self ? "this device" : "not a member");
        case CallSender::Member:
            if (room.IsMember(sender)) return std::nullopt;
            return std::string("not a member");
        case CallSender::NamedPartner:
        case CallSender::NamedMember: {
            // Membership comes first because names.at() below throws for an unknown number.
            if (!room.IsMember(sender)) return std::string("not a member");
            if (self && spec.from == CallSender::NamedPartner) return std::string("this device");
            // Argument 0 exists and is a non-empty string, by WellFormed and the Name rule. A
            // member without a name is held as "" and so can't match it.
            const std::string& named = args.String(0);
            if (room.names.at(sender) == named) return std::nullopt;
            return fmt::format("not the member named \"{}\"", named);
        }
    }
    return std::string("no sender rule");
}

// Shared by the CallArgs getters. A bad index or kind is a mistake in the handler, since the
// values already match their entry, so it throws instead of returning a default.
template <typename T>
const T& Get(const std::vector<CallArgs::Value>& values, std::size_t i) {
    if (i >= values.size()) throw std::logic_error(fmt::format("argument {} of {} read", i, values.size()));
    const T* v = std::get_if<T>(&values[i]);
    if (!v) throw std::logic_error(fmt::format("argument {} read as another kind", i));
    return *v;
}

}  // namespace

std::int32_t CallArgs::Int(std::size_t i) const { return Get<std::int32_t>(values_, i); }
bool CallArgs::Bool(std::size_t i) const { return Get<bool>(values_, i); }
const std::string& CallArgs::String(std::size_t i) const { return Get<std::string>(values_, i); }
engine::Vector3 CallArgs::Position(std::size_t i) const { return Get<engine::Vector3>(values_, i); }
float CallArgs::RotationZ(std::size_t i) const { return Get<float>(values_, i); }

// Takes a snapshot that doesn't follow later joins, leaves or master changes. Without a manager or
// client it stays at its defaults, which the sender rules refuse: nobody is a member, and both
// numbers are 0.
CallRoom CallRoom::Current() {
    CallRoom room;
    const NetGameManager* m = NetGameManager::Instance.get();
    const net::RoomClient* c = m ? m->client() : nullptr;
    if (!c) return room;
    room.inRoom = c->InRoom();
    room.local = c->localNumber();
    room.master = c->masterNumber();
    if (room.inRoom)
        for (const net::RoomPlayer& p : c->players())
            room.names[p.number] = m->playeName(p).value_or("");
    return room;
}

std::int32_t CallRoom::OwnerOf(std::int32_t view) const {
    // An owner of 0 marks a view that belongs to the room, so authority over it moves whenever the
    // master changes.
    const std::int32_t owner = net::ViewOwner(view);
    return owner != 0 ? owner : master;
}

std::optional<CallArgs> ReadArgs(std::span<const CallArg> spec, const net::Array& values, std::int32_t view,
                                 std::string& why) {
    // The counts must be equal before the loop, which indexes both lists with the same i.
    if (values.size() != spec.size()) {
        why = fmt::format("{} arguments where {} belong", values.size(), spec.size());
        return std::nullopt;
    }
    std::vector<CallArgs::Value> read;
    read.reserve(spec.size());
    for (std::size_t i = 0; i < spec.size(); ++i) {
        const CallArg& arg = spec[i];
        // Kind first, then rule, since RuleProblem reads the value as the kind its entry gives.
        auto value = ReadValue(arg, values[i]);
        if (!value) {
            why = fmt::format("argument {} ({}) is not {}", i, arg.name, KindName(arg.kind));
            return std::nullopt;
        }
        if (auto problem = RuleProblem(arg, *value, view)) {
            why = fmt::format("argument {} ({}) {}", i, arg.name, *problem);
            return std::nullopt;
        }
        read.push_back(std::move(*value));
    }
    return CallArgs(std::move(read));
}

std::optional<ReceivedCall> CheckCall(const RemoteCallSpec& spec, const net::RemoteCall& call,
                                      const CallRoom& room, std::string& why) {
    // Arguments come before the sender because the named sender rules compare the sender's name
    // with argument 0.
    auto args = ReadArgs(spec.Args(), call.args, call.view, why);
    if (!args) return std::nullopt;
    if (auto problem = SenderProblem(spec, call.sender, call.view, *args, room)) {
        why = "sender " + *problem;
        return std::nullopt;
    }
    return ReceivedCall{call.sender, call.view, std::move(*args)};
}

std::optional<ReceivedCall> AcceptCall(const RemoteCallSpec& spec, const net::RemoteCall& call,
                                       const CallRoom& room) {
    std::string why;
    auto accepted = CheckCall(spec, call, room, why);
    if (!accepted)
        engine::Log::Warning("[RemoteCalls] {} on view {} from player {} dropped: {}", spec.name, call.view,
                             call.sender, why);
    return accepted;
}

net::Quat ToQuat(float rotationZDegrees) {
    // A quaternion holds half the angle: 90 degrees gives a half of about 0.785 radians, so z and
    // w both come to about 0.707.
    const float half = rotationZDegrees / kDegreesPerRadian / 2.0f;
    return {0, 0, std::sin(half), std::cos(half)};
}

net::Vec3 ToVec3(engine::Vector3 v) { return {v.x, v.y, v.z}; }

std::optional<float> RotationZ(const net::Quat& q) {
    // x and y don't enter the angle, but a non-finite one still refuses the whole quaternion.
    if (!Finite(q.x) || !Finite(q.y) || !Finite(q.z) || !Finite(q.w)) return std::nullopt;
    // Undoes ToQuat: z = w = 0.707 gives atan2 = 0.785, doubled and converted to 90 degrees. Scale
    // cancels out, so the input needn't be normalized. The result isn't wrapped to one turn: q and
    // -q face the same way but read 360 degrees apart, such as 270 and -90.
    return 2.0f * std::atan2(q.z, q.w) * kDegreesPerRadian;
}

}  // namespace vexmoor
