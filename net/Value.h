// The typed values the game sends through the room service: what remote-call arguments, properties and
// the state stream are made of.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace net {

struct Vec3 {
    float x = 0, y = 0, z = 0;
    bool operator==(const Vec3&) const = default;
};

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    bool operator==(const Quat&) const = default;
};

struct Value;
using Bytes = std::vector<std::uint8_t>;
using Array = std::vector<Value>;
using Table = std::map<std::string, Value>;

// Kinds in wire-tag order; the codec writes the index as the value's tag.
enum class ValueKind : std::uint8_t { Int, Bool, String, Vector, Rotation, Bytes, Table, Array };

struct Value {
    std::variant<std::int32_t, bool, std::string, Vec3, Quat, Bytes, Table, Array> data;

    Value() : data(std::int32_t{0}) {}
    Value(std::int32_t v) : data(v) {}
    Value(bool v) : data(v) {}
    Value(const char* v) : data(std::string(v)) {}
    Value(std::string v) : data(std::move(v)) {}
    Value(Vec3 v) : data(v) {}
    Value(Quat v) : data(v) {}
    Value(Bytes v) : data(std::move(v)) {}
    Value(Table v) : data(std::move(v)) {}
    Value(Array v) : data(std::move(v)) {}

    ValueKind kind() const { return static_cast<ValueKind>(data.index()); }
    template <class T>
    const T* get() const {
        return std::get_if<T>(&data);
    }
    bool operator==(const Value& other) const { return data == other.data; }
};

}  // namespace net
