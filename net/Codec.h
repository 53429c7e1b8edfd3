// Byte-level writing and strict reading of messages: little-endian numbers, 16-bit lengths, typed values.
// The reader never reads past its input; the first problem it meets sticks and every later read fails.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "net/Value.h"

namespace net {

// Bounds a decoder holds untrusted input to. The client reads the server's messages with the defaults;
// the server tightens them from its settings.
struct DecodeLimits {
    std::size_t maxString = 1024;  // bytes of a string or a table key
    std::size_t maxBytes = 4096;   // bytes of a byte array
    std::size_t maxItems = 256;    // entries of one table or array
    std::size_t maxDepth = 4;      // tables and arrays inside each other
};

enum class DecodeError : std::uint8_t {
    None,
    Truncated,     // the input ended inside a field
    BadTag,        // unknown value kind or message id
    BadBool,       // a bool byte other than 0 or 1
    BadFloat,      // NaN or infinity
    BadText,       // a string that is not UTF-8
    TooLong,       // a string, byte array, table or array over its limit
    TooDeep,       // nesting over the depth limit
    DuplicateKey,  // a table naming one key twice
    OutOfRange,    // a number outside the range its field allows
    TrailingBytes  // bytes left after the last field
};

const char* ToString(DecodeError error);

class Writer {
public:
    void u8(std::uint8_t v) { out_.push_back(v); }
    void u16(std::uint16_t v);
    void u32(std::uint32_t v);
    void u64(std::uint64_t v);
    void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
    void f32(float v);
    void boolean(bool v) { u8(v ? 1 : 0); }
    void string(const std::string& v);
    void bytes(const Bytes& v);
    void value(const Value& v);
    void table(const Table& v);
    void array(const Array& v);

    const std::vector<std::uint8_t>& data() const { return out_; }
    std::vector<std::uint8_t> take() { return std::move(out_); }

private:
    void length(std::size_t n);
    std::vector<std::uint8_t> out_;
};

class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> in, DecodeLimits limits = {}) : in_(in), limits_(limits) {}

    std::uint8_t u8();
    std::uint16_t u16();
    std::uint32_t u32();
    std::uint64_t u64();
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
    float f32();
    bool boolean();
    std::string string();
    Bytes bytes();
    Value value();
    Table table();
    Array array();

    // Marks the input as wrong for a reason the caller found (a field's range); keeps the first error.
    void fail(DecodeError error) {
        if (error_ == DecodeError::None) error_ = error;
    }
    // Call after the last field: leftover bytes are an error.
    void finish() {
        if (pos_ != in_.size()) fail(DecodeError::TrailingBytes);
    }
    bool ok() const { return error_ == DecodeError::None; }
    DecodeError error() const { return error_; }
    const DecodeLimits& limits() const { return limits_; }

private:
    bool need(std::size_t n);
    std::size_t length(std::size_t limit);
    Value valueAt(std::size_t depth);
    Table tableAt(std::size_t depth);
    Array arrayAt(std::size_t depth);

    std::span<const std::uint8_t> in_;
    std::size_t pos_ = 0;
    DecodeLimits limits_;
    DecodeError error_ = DecodeError::None;
};

bool IsUtf8(const std::string& text);

}  // namespace net
