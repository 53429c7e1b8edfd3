// The room protocol's codec: every value kind and message survives a round trip, and the decoder refuses
// each kind of malformed input instead of reading past it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "net/Messages.h"

namespace {

using namespace net;

// Encodes one bare value with no message around it, so the value reader can be tested apart from
// Decode.
std::vector<std::uint8_t> ValueBytes(const Value& v) {
    Writer w;
    w.value(v);
    return w.take();
}

TEST(RoomCodec, EveryValueKindRoundTrips) {
    // Edge values sit among the ordinary ones: the smallest 32-bit integer, a two-byte UTF-8
    // character, an empty string, an empty array and containers inside containers.
    const Value values[] = {
        Value(std::int32_t{-7}),
        Value(std::numeric_limits<std::int32_t>::min()),
        Value(true),
        Value("tank \xC3\xA9"),
        Value(std::string()),
        Value(Vec3{1.5f, -2, 3}),
        Value(Quat{0, 0, 0.7071f, 0.7071f}),
        Value(Bytes{0, 255, 7}),
        Value(Table{{"pn", "Ann"}, {"pl", std::int32_t{4}}, {"nested", Table{{"a", Array{true, 1}}}}}),
        Value(Array{std::int32_t{1}, "two", Vec3{}, Array{}}),
    };
    for (const Value& v : values) {
        const auto bytes = ValueBytes(v);
        Reader r(bytes);
        const Value back = r.value();
        // Runs before ok() is asked, so that an error found at the end of the input counts as
        // well.
        r.finish();
        ASSERT_TRUE(r.ok()) << ToString(r.error());
        EXPECT_EQ(back, v);
    }
}

TEST(RoomCodec, MessagesRoundTripThroughTheTable) {
    const Message messages[] = {
        Hello{kProtocolVersion, "vexmoor", "0.1"},
        CreateRoom{"", 2, true, true, Table{{"C0", std::int32_t{3}}}, StringList{"C0"}, "myLobby",
                   LobbyKind::SqlFilter, Table{{"pn", "Ann"}}},
        RoomJoined{"room-1", 2, 1, 2, true, true, Table{{"C0", std::int32_t{3}}},
                   PlayerList{{1, Table{{"pn", "Ann"}}}, {2, {}}}},
        RemoteCall{0, 1001, "RPC_MoveToDirection", CallTarget::Others,
                   Array{std::int32_t{1001}, std::int32_t{2}, Vec3{1, 2, 0}, Quat{}}},
        State{5, 5001, Array{Vec3{1, 2, 0}, Quat{0, 0, 1, 0}}},
        LeaveRoom{},
        Goodbye{DisconnectCause::RateLimited, "slow down"},
        JoinRoom{"room-1", {}, "9f86d081884c7d659a2feaa0c55ad015"},
        Redirect{"10.0.0.2:5056", "room-1", "9f86d081884c7d659a2feaa0c55ad015"},
    };
    for (const Message& m : messages) {
        const Decoded d = Decode(Encode(m));
        // Stops at the first decoding error, since comparing the message afterwards would only add
        // noise.
        ASSERT_EQ(d.error, DecodeError::None) << MessageName(m) << ": " << ToString(d.error);
        EXPECT_EQ(d.message, m) << MessageName(m);
    }
}

// Joins byte runs, so a case can put a hand-written tail behind a validly encoded head.
std::vector<std::uint8_t> Cat(std::initializer_list<std::vector<std::uint8_t>> parts) {
    std::vector<std::uint8_t> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST(RoomCodec, MalformedInputIsRefusedWithItsReason) {
    // The valid encodings made here are the base for many cases: each takes good bytes and spoils
    // one thing, so the reason reported can only come from that change.
    const auto ping = Encode(Ping{42});
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto inf = std::numeric_limits<float>::infinity();
    auto call = [](Array args) {
        return Encode(RemoteCall{0, 1001, "RPC_AIFire", CallTarget::Others, std::move(args)});
    };
    // Drops the last n bytes; n must not exceed the size of the buffer.
    auto cut = [](std::vector<std::uint8_t> b, std::size_t n) {
        return std::vector<std::uint8_t>(b.begin(), b.end() - n);
    };
    // A table of 2 entries whose keys are both "a".
    const std::vector<std::uint8_t> duplicateTable = {
        SetRoomProperties::kId, 2, 0, 1, 0, 'a', 0, 1, 0, 0, 0, 1, 0, 'a', 0, 2, 0, 0, 0};
    // A table of one entry with key "k", whose value is ten arrays wrapped around an empty one.
    // Counts and lengths take two bytes, low byte first, so 1, 0 means one.
    std::vector<std::uint8_t> deep = {SetRoomProperties::kId, 1, 0, 1, 0, 'k'};
    for (int i = 0; i < 10; ++i)
        deep.insert(deep.end(), {7, 1, 0});  // arrays of one array ...
    deep.insert(deep.end(), {7, 0, 0});

    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        DecodeError error;
    };
    // An encoded call without arguments ends in a two-byte count of zero. Cutting those two bytes
    // lets a case supply its own count: 1, 0, 99 announces one value with the unknown tag 99. A
    // count of 255 is within the limit but has no elements behind it, so it is truncated, while
    // 65535 is refused as too long. The string over the limit brings all its 65535 bytes, so that
    // its length and not missing data is the reason.
    const Case cases[] = {
        {"empty packet", {}, DecodeError::Truncated},
        {"unknown message id", {200}, DecodeError::BadTag},
        {"message id zero", {0}, DecodeError::BadTag},
        {"truncated number", cut(ping, 3), DecodeError::Truncated},
        {"trailing byte", Cat({ping, {0}}), DecodeError::TrailingBytes},
        {"string longer than the packet", {JoinRoom::kId, 50, 0, 'a'}, DecodeError::Truncated},
        {"string over the limit", Cat({{JoinRoom::kId, 0xff, 0xff}, std::vector<std::uint8_t>(65535, 'a')}),
         DecodeError::TooLong},
        {"string not UTF-8", {JoinRoom::kId, 2, 0, 0xC3, 0x28, 0, 0}, DecodeError::BadText},
        {"overlong UTF-8", {JoinRoom::kId, 2, 0, 0xC0, 0xAF, 0, 0}, DecodeError::BadText},
        {"unknown value tag", Cat({cut(call({}), 2), {1, 0, 99}}), DecodeError::BadTag},
        {"bool byte 2", Cat({cut(call({}), 2), {1, 0, 1, 2}}), DecodeError::BadBool},
        {"NaN position", call({Vec3{nan, 0, 0}}), DecodeError::BadFloat},
        {"infinite rotation", call({Quat{0, 0, 0, inf}}), DecodeError::BadFloat},
        {"call target out of range",
         [&] {
             auto b = call({});
             // With no arguments the last two bytes are the count, so the third from the end is
             // the call target; 3 lies just past the valid targets.
             b[b.size() - 3] = 3;
             return b;
         }(),
         DecodeError::OutOfRange},
        {"array count beyond the packet", Cat({cut(call({}), 2), {0xff, 0}}), DecodeError::Truncated},
        {"array count over the limit", Cat({cut(call({}), 2), {0xff, 0xff}}), DecodeError::TooLong},
        {"duplicate table key", duplicateTable, DecodeError::DuplicateKey},
        {"nested too deep", deep, DecodeError::TooDeep},
        {"disconnect cause out of range", {Goodbye::kId, 0xff, 0, 0, 0, 0, 0}, DecodeError::OutOfRange},
    };
    for (const Case& c : cases) {
        const Decoded d = Decode(c.bytes);
        EXPECT_EQ(d.error, c.error) << c.what << ": got " << ToString(d.error);
        // A failed decode must hand back no message at all, not one filled in halfway.
        EXPECT_TRUE(std::holds_alternative<std::monostate>(d.message)) << c.what;
    }
}

TEST(RoomCodec, LimitsComeFromTheCaller) {
    // The string has ten characters, so a limit of nine is the largest that refuses it. The same
    // bytes pass under the default limits, which shows that the limit and not the data decides.
    const auto bytes = Encode(SetRoomProperties{Table{{"a", "0123456789"}}});
    EXPECT_EQ(Decode(bytes).error, DecodeError::None);
    DecodeLimits tight;
    tight.maxString = 9;
    EXPECT_EQ(Decode(bytes, tight).error, DecodeError::TooLong);
}

// The server relays calls, objects and state by writing the sender into the bytes it received; that
// must give exactly what encoding the stamped message would.
TEST(RoomCodec, StampingTheSenderIntoRelayedBytesMatchesEncodingIt) {
    // The kinds of message that carry a sender. All start with sender 0, the field that the stamp
    // overwrites.
    const Message relayed[] = {
        RemoteCall{0, 1001, "RPC_Fire", CallTarget::OthersBuffered, Array{std::int32_t{3}}},
        Instantiate{0, 2001, "Player_Tank_Test", Vec3{1, 2, 0}, Quat{}},
        Destroy{0, 501},
        State{0, 1001, Array{Vec3{1, 2, 0}}},
    };
    // The values reach different bytes of the number: 256 needs the second byte, -1 sets all four,
    // and the maximum sets all but the sign bit.
    for (const std::int32_t sender : {1, 7, 256, -1, std::numeric_limits<std::int32_t>::max()}) {
        // Taken by copy, because the visit below changes the sender and the next round must start
        // from 0 again.
        for (Message m : relayed) {
            auto bytes = Encode(m);
            StampSender(bytes, sender);
            std::visit(
                [sender](auto& x) {
                    // The visitor is compiled for every alternative of Message, including ones
                    // such as LeaveRoom that have no sender, so the assignment must disappear for
                    // those.
                    if constexpr (requires { x.sender; }) x.sender = sender;
                },
                m);
            // Comparing whole buffers also proves that the stamp changed nothing outside the
            // sender field.
            EXPECT_EQ(bytes, Encode(m)) << MessageName(m) << " from " << sender;
        }
    }
}

}  // namespace
