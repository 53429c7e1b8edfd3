/*
 * Converts messages to bytes and back, with one overload per field type and code generated per
 * message from the shared table. Encoding visits the variant, writes the id byte and then the
 * fields in table order; decoding reads the id, picks the matching case and reads the same fields
 * in that order. A Put and its Take must therefore change together. Reading errors collect in the
 * Reader, and Decode hands out a message only if none occurred.
 */
#include "net/Messages.h"

#include <set>

namespace net {

namespace {

void Put(Writer& w, std::uint8_t v) { w.u8(v); }
void Put(Writer& w, std::int32_t v) { w.i32(v); }
void Put(Writer& w, std::uint32_t v) { w.u32(v); }
void Put(Writer& w, std::uint64_t v) { w.u64(v); }
void Put(Writer& w, bool v) { w.boolean(v); }
void Put(Writer& w, const String& v) { w.string(v); }
void Put(Writer& w, const Table& v) { w.table(v); }
void Put(Writer& w, const Array& v) { w.array(v); }
void Put(Writer& w, const Vec3& v) { w.f32(v.x), w.f32(v.y), w.f32(v.z); }
void Put(Writer& w, const Quat& v) { w.f32(v.x), w.f32(v.y), w.f32(v.z), w.f32(v.w); }
void Put(Writer& w, LobbyKind v) { w.u8(static_cast<std::uint8_t>(v)); }
void Put(Writer& w, CallTarget v) { w.u8(static_cast<std::uint8_t>(v)); }
void Put(Writer& w, ErrorCode v) { w.u8(static_cast<std::uint8_t>(v)); }
void Put(Writer& w, DisconnectCause v) { w.u32(static_cast<std::uint32_t>(v)); }
void Put(Writer& w, const StringList& v) {
    w.u16(static_cast<std::uint16_t>(v.size()));
    for (const auto& s : v)
        w.string(s);
}
void Put(Writer& w, const PlayerList& v) {
    w.u16(static_cast<std::uint16_t>(v.size()));
    for (const auto& p : v)
        w.i32(p.number), w.table(p.properties);
}

void Take(Reader& r, std::uint8_t& v) { v = r.u8(); }
void Take(Reader& r, std::int32_t& v) { v = r.i32(); }
void Take(Reader& r, std::uint32_t& v) { v = r.u32(); }
void Take(Reader& r, std::uint64_t& v) { v = r.u64(); }
void Take(Reader& r, bool& v) { v = r.boolean(); }
void Take(Reader& r, String& v) { v = r.string(); }
void Take(Reader& r, Table& v) { v = r.table(); }
void Take(Reader& r, Array& v) { v = r.array(); }
void Take(Reader& r, Vec3& v) { v.x = r.f32(), v.y = r.f32(), v.z = r.f32(); }
void Take(Reader& r, Quat& v) { v.x = r.f32(), v.y = r.f32(), v.z = r.f32(), v.w = r.f32(); }

template <class E, class Raw>
void TakeEnum(Reader& r, E& v, Raw raw) {
    // Checked at the width read, before the cast, so a value from Count upwards is never stored;
    // on refusal v keeps what it had.
    if (raw >= static_cast<Raw>(E::Count)) {
        r.fail(DecodeError::OutOfRange);
        return;
    }
    v = static_cast<E>(raw);
}
void Take(Reader& r, LobbyKind& v) { TakeEnum(r, v, r.u8()); }
void Take(Reader& r, CallTarget& v) { TakeEnum(r, v, r.u8()); }
void Take(Reader& r, ErrorCode& v) { TakeEnum(r, v, r.u8()); }
void Take(Reader& r, DisconnectCause& v) { TakeEnum(r, v, r.u32()); }

void Take(Reader& r, StringList& v) {
    const std::size_t n = r.u16();
    // The count is checked before any entry is read: 300 against the default limit of 256 fails at
    // once.
    if (n > r.limits().maxItems) return r.fail(DecodeError::TooLong);
    std::set<std::string> seen;
    // Stopping at the first failure keeps a large count on short input from filling the list with
    // failed reads.
    for (std::size_t i = 0; i < n && r.ok(); ++i) {
        v.push_back(r.string());
        // insert reports false for a string already seen, so a list of map, map fails at its
        // second entry.
        if (r.ok() && !seen.insert(v.back()).second) r.fail(DecodeError::DuplicateKey);
    }
}
void Take(Reader& r, PlayerList& v) {
    const std::size_t n = r.u16();
    if (n > r.limits().maxItems) return r.fail(DecodeError::TooLong);
    for (std::size_t i = 0; i < n && r.ok(); ++i) {
        PlayerInfo p;
        p.number = r.i32();
        p.properties = r.table();
        v.push_back(std::move(p));
    }
}

#define VEXMOOR_FIELD_PUT(type, name) Put(w, m.name);
#define VEXMOOR_FIELD_TAKE(type, name) Take(r, m.name);
// Messages without fields, such as LeaveRoom, never use m, hence the void cast.
#define VEXMOOR_MESSAGE_PUT(name, id, dir, fields) \
    void Put(Writer& w, const name& m) {           \
        w.u8(name::kId);                           \
        (void)m;                                   \
        fields                                     \
    }
VEXMOOR_ROOM_MESSAGES(VEXMOOR_MESSAGE_PUT, VEXMOOR_FIELD_PUT)
#undef VEXMOOR_MESSAGE_PUT

}  // namespace

void EncodeInto(Writer& writer, const Message& message) {
    std::visit(
        [&writer](const auto& m) {
            // The empty alternative has no Put, so the call must be compiled out for it; it
            // encodes to zero bytes, which Decode refuses.
            if constexpr (!std::is_same_v<std::decay_t<decltype(m)>, std::monostate>) Put(writer, m);
        },
        message);
}

std::vector<std::uint8_t> Encode(const Message& message) {
    Writer w;
    EncodeInto(w, message);
    return w.take();
}

Decoded Decode(std::span<const std::uint8_t> bytes, const DecodeLimits& limits) {
    Reader r(bytes, limits);
    const std::uint8_t id = r.u8();
    if (!r.ok()) return {std::monostate{}, r.error()};
    Message message;
    switch (id) {
// A failed field does not leave the case early: the partly read message is stored and then dropped
// by the check after finish.
#define VEXMOOR_MESSAGE_CASE(name, id, dir, fields) \
    case id: {                                      \
        name m;                                     \
        fields message = std::move(m);              \
        break;                                      \
    }
        VEXMOOR_ROOM_MESSAGES(VEXMOOR_MESSAGE_CASE, VEXMOOR_FIELD_TAKE)
#undef VEXMOOR_MESSAGE_CASE
        default:
            return {std::monostate{}, DecodeError::BadTag};
    }
    // PlayerLeft takes 1 id byte and 4 for the number, so a sixth byte gives TrailingBytes.
    r.finish();
    if (!r.ok()) return {std::monostate{}, r.error()};
    return {std::move(message), DecodeError::None};
}

void StampSender(std::span<std::uint8_t> bytes, std::int32_t sender) {
    // Little-endian, as Writer::i32 writes it, right after the message id.
    const auto u = static_cast<std::uint32_t>(sender);
    // Sender 258 gives the bytes 2, 1, 0, 0 at offsets 1 to 4, so the span must hold at least five
    // bytes.
    for (std::size_t i = 0; i < sizeof u; ++i)
        bytes[1 + i] = static_cast<std::uint8_t>(u >> (8 * i));
}

const char* MessageName(const Message& message) {
    return std::visit(
        [](const auto& m) -> const char* {
            if constexpr (std::is_same_v<std::decay_t<decltype(m)>, std::monostate>) {
                return "none";
            } else {
                return std::decay_t<decltype(m)>::kName;
            }
        },
        message);
}

std::uint8_t MessageId(const Message& message) {
    return std::visit(
        [](const auto& m) -> std::uint8_t {
            if constexpr (std::is_same_v<std::decay_t<decltype(m)>, std::monostate>) {
                // Ids in the table start at 1, so 0 cannot be mistaken for a message.
                return 0;
            } else {
                return std::decay_t<decltype(m)>::kId;
            }
        },
        message);
}

}  // namespace net
