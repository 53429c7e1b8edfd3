/*
 * Turns values into a little-endian byte stream and back. A tagged value is its kind byte followed
 * by its payload, and texts, byte blocks, tables and arrays put a 16-bit count before their
 * content. The reader moves one position through the input and checks the remaining length before
 * it takes bytes. Once an error is set, further reads give zero or empty results, so a caller can
 * chain reads and test ok() at the end.
 */
#include "net/Codec.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace net {

namespace {
// 65535, the largest count a 16-bit prefix can hold.
constexpr std::size_t kMaxLength = std::numeric_limits<std::uint16_t>::max();
}

const char* ToString(DecodeError error) {
    switch (error) {
        case DecodeError::None:
            return "none";
        case DecodeError::Truncated:
            return "truncated";
        case DecodeError::BadTag:
            return "unknown tag";
        case DecodeError::BadBool:
            return "bad bool";
        case DecodeError::BadFloat:
            return "non-finite float";
        case DecodeError::BadText:
            return "text is not UTF-8";
        case DecodeError::TooLong:
            return "too long";
        case DecodeError::TooDeep:
            return "nested too deep";
        case DecodeError::DuplicateKey:
            return "duplicate key";
        case DecodeError::OutOfRange:
            return "out of range";
        case DecodeError::TrailingBytes:
            return "trailing bytes";
    }
    // Reached only by a value that matches none of the cases.
    return "?";
}

bool IsUtf8(const std::string& text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t extra;
        std::uint32_t cp;
        // The lead byte gives the number of continuation bytes and the top bits of the code point.
        // For C3 A9, extra is 1 and cp starts as 3; the loop then makes (3 << 6) | 0x29 = 0xE9.
        if ((c & 0xE0) == 0xC0) {
            extra = 1, cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, cp = c & 0x07;
        } else {
            // A continuation byte without a lead, 0x80 to 0xBF, ends here, as does 0xF8 and above.
            return false;
        }
        // i + extra is the index of the sequence's last byte, so it must lie inside the text.
        if (i + extra >= n) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // Overlong forms, surrogates and code points past Unicode's end.
        static constexpr std::uint32_t kMinForLength[] = {0, 0x80, 0x800, 0x10000};
        // The table is indexed by the number of continuation bytes. C0 80 decodes to 0, below the
        // 0x80 that a two-byte form must reach, and is refused.
        if (cp < kMinForLength[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

// ---- Writer ----

void Writer::u16(std::uint16_t v) {
    // Low byte first: 0x1234 goes out as 34 12.
    out_.push_back(static_cast<std::uint8_t>(v));
    out_.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Writer::u32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void Writer::u64(std::uint64_t v) {
    for (int i = 0; i < 8; ++i)
        out_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void Writer::f32(float v) { u32(std::bit_cast<std::uint32_t>(v)); }

// Lengths over 16 bits cannot be sent; they are cut to the limit, which the reader's limits refuse anyway.
void Writer::length(std::size_t n) { u16(static_cast<std::uint16_t>(n > kMaxLength ? kMaxLength : n)); }

void Writer::string(const std::string& v) {
    // The same cut that length() makes, so the prefix matches the number of bytes that follow.
    const std::size_t n = v.size() > kMaxLength ? kMaxLength : v.size();
    length(n);
    out_.insert(out_.end(), v.begin(), v.begin() + static_cast<std::ptrdiff_t>(n));
}
void Writer::bytes(const Bytes& v) {
    const std::size_t n = v.size() > kMaxLength ? kMaxLength : v.size();
    length(n);
    out_.insert(out_.end(), v.begin(), v.begin() + static_cast<std::ptrdiff_t>(n));
}

void Writer::value(const Value& v) {
    u8(static_cast<std::uint8_t>(v.kind()));
    // The last branch takes whatever type is left, which is the array. A new kind of value needs
    // its own branch here and a case in Reader::valueAt.
    std::visit(
        [this](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::int32_t>) {
                i32(x);
            } else if constexpr (std::is_same_v<T, bool>) {
                boolean(x);
            } else if constexpr (std::is_same_v<T, std::string>) {
                string(x);
            } else if constexpr (std::is_same_v<T, Vec3>) {
                f32(x.x), f32(x.y), f32(x.z);
            } else if constexpr (std::is_same_v<T, Quat>) {
                f32(x.x), f32(x.y), f32(x.z), f32(x.w);
            } else if constexpr (std::is_same_v<T, Bytes>) {
                bytes(x);
            } else if constexpr (std::is_same_v<T, Table>) {
                table(x);
            } else {
                array(x);
            }
        },
        v.data);
}

void Writer::table(const Table& v) {
    length(v.size());
    std::size_t written = 0;
    for (const auto& [key, item] : v) {
        // The count is compared before it is raised, so exactly 65535 entries pass, in step with
        // the cut length prefix.
        if (written++ == kMaxLength) break;
        string(key);
        value(item);
    }
}

void Writer::array(const Array& v) {
    length(v.size());
    std::size_t written = 0;
    for (const auto& item : v) {
        if (written++ == kMaxLength) break;
        value(item);
    }
}

// ---- Reader ----

bool Reader::need(std::size_t n) {
    if (!ok()) return false;
    // The position moves only after this check has passed, so the subtraction cannot wrap, as a
    // sum of position and n could.
    if (in_.size() - pos_ < n) {
        fail(DecodeError::Truncated);
        return false;
    }
    return true;
}

std::uint8_t Reader::u8() {
    if (!need(1)) return 0;
    return in_[pos_++];
}
std::uint16_t Reader::u16() {
    if (!need(2)) return 0;
    const std::uint16_t v = static_cast<std::uint16_t>(in_[pos_] | (in_[pos_ + 1] << 8));
    pos_ += 2;
    return v;
}
std::uint32_t Reader::u32() {
    if (!need(4)) return 0;
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<std::uint32_t>(in_[pos_ + i]) << (8 * i);
    pos_ += 4;
    return v;
}
std::uint64_t Reader::u64() {
    if (!need(8)) return 0;
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v |= static_cast<std::uint64_t>(in_[pos_ + i]) << (8 * i);
    pos_ += 8;
    return v;
}
float Reader::f32() {
    const float v = std::bit_cast<float>(u32());
    // A failed u32 gives 0, which is finite, so a Truncated error is not followed by a BadFloat
    // one.
    if (!std::isfinite(v)) {
        fail(DecodeError::BadFloat);
        return 0;
    }
    return v;
}
bool Reader::boolean() {
    const std::uint8_t b = u8();
    if (b > 1) fail(DecodeError::BadBool);
    return b == 1;
}

// The limit is the caller's own, checked before any content is read or memory set aside for it.
std::size_t Reader::length(std::size_t limit) {
    const std::size_t n = u16();
    if (n > limit) {
        fail(DecodeError::TooLong);
        return 0;
    }
    return n;
}

std::string Reader::string() {
    const std::size_t n = length(limits_.maxString);
    // A refused length comes back as 0, yet need(0) still fails because it tests ok() first.
    if (!need(n)) return {};
    std::string s(reinterpret_cast<const char*>(in_.data() + pos_), n);
    pos_ += n;
    if (!IsUtf8(s)) {
        fail(DecodeError::BadText);
        return {};
    }
    return s;
}

Bytes Reader::bytes() {
    const std::size_t n = length(limits_.maxBytes);
    if (!need(n)) return {};
    Bytes b(in_.begin() + static_cast<std::ptrdiff_t>(pos_),
            in_.begin() + static_cast<std::ptrdiff_t>(pos_ + n));
    pos_ += n;
    return b;
}

// Depth counts the containers entered through a tag. A table or array read directly starts at 0 as
// well, so it does not use up a level itself.
Value Reader::value() { return valueAt(0); }
Table Reader::table() { return tableAt(0); }
Array Reader::array() { return arrayAt(0); }

Value Reader::valueAt(std::size_t depth) {
    const std::uint8_t tag = u8();
    if (!ok()) return {};
    switch (static_cast<ValueKind>(tag)) {
        case ValueKind::Int:
            return Value(i32());
        case ValueKind::Bool:
            return Value(boolean());
        case ValueKind::String:
            return Value(string());
        case ValueKind::Vector: {
            Vec3 v;
            // Separate assignments fix the order of the reads; as arguments of one call they could
            // be evaluated in any order.
            v.x = f32(), v.y = f32(), v.z = f32();
            return Value(v);
        }
        case ValueKind::Rotation: {
            Quat q;
            q.x = f32(), q.y = f32(), q.z = f32(), q.w = f32();
            return Value(q);
        }
        case ValueKind::Bytes:
            return Value(bytes());
        case ValueKind::Table:
            // Checked before descending, which bounds the recursion; the break leads to the
            // TooDeep failure below the switch. With a maxDepth of 2, value() accepts a table
            // inside a table and refuses a third level.
            if (depth + 1 > limits_.maxDepth) break;
            return Value(tableAt(depth + 1));
        case ValueKind::Array:
            if (depth + 1 > limits_.maxDepth) break;
            return Value(arrayAt(depth + 1));
        default:
            fail(DecodeError::BadTag);
            return {};
    }
    fail(DecodeError::TooDeep);
    return {};
}

Table Reader::tableAt(std::size_t depth) {
    Table t;
    const std::size_t n = length(limits_.maxItems);
    for (std::size_t i = 0; i < n && ok(); ++i) {
        std::string key = string();
        Value v = valueAt(depth);
        // After a failed read the key or value is only an empty placeholder, which must not be
        // stored or mistaken for a duplicate.
        if (!ok()) break;
        // A repeated key fails the whole table, so neither of its values wins silently.
        if (!t.emplace(std::move(key), std::move(v)).second) fail(DecodeError::DuplicateKey);
    }
    // A table that failed partway is dropped whole, so the caller gets all entries or none.
    return ok() ? t : Table{};
}

Array Reader::arrayAt(std::size_t depth) {
    Array a;
    const std::size_t n = length(limits_.maxItems);
    // Each value takes at least its tag byte, so a count larger than the rest of the input is truncated.
    if (n > in_.size() - pos_) {
        fail(DecodeError::Truncated);
        return {};
    }
    // By now n is bounded by maxItems and by the bytes left, so a short message cannot claim a
    // large reservation.
    a.reserve(n);
    for (std::size_t i = 0; i < n && ok(); ++i)
        a.push_back(valueAt(depth));
    return ok() ? a : Array{};
}

}  // namespace net
