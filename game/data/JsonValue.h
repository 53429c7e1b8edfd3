#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace vexmoor {

class JsonValue;

// A JSON object: string keys in file order, each key once. Held by shared pointer, so a model built from
// an element of a config's array sees (and changes) the same document the config holds.
struct JsonObject {
    std::vector<std::pair<std::string, JsonValue>> members;

    bool Contains(std::string_view key) const;
    const JsonValue* Find(std::string_view key) const;
    JsonValue* Find(std::string_view key);
    void Set(std::string key, JsonValue value);  // replaces in place or appends
    bool Remove(std::string_view key);
};

struct JsonArray {
    std::vector<JsonValue> elements;
};

using JsonDocument = std::shared_ptr<JsonObject>;
using JsonArrayRef = std::shared_ptr<JsonArray>;

// What a getter throws for a present value it cannot use (null, wrong kind, not a number of that kind).
class JsonValueError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One JSON value with the kinds the data files rely on: integers without '.', 'e' or 'E' are 64-bit
// integers, other numbers doubles.
class JsonValue {
public:
    enum class Kind { Null, Bool, Integer, Double, String, Array, Object };

    JsonValue() = default;
    JsonValue(std::nullptr_t) {}      // NOLINT: implicit, as JSON literals read naturally
    JsonValue(bool b) : value_(b) {}  // NOLINT
    JsonValue(int i) : value_(static_cast<std::int64_t>(i)) {}  // NOLINT
    JsonValue(std::int64_t i) : value_(i) {}                    // NOLINT
    JsonValue(double d) : value_(d) {}                          // NOLINT
    JsonValue(std::string s) : value_(std::move(s)) {}          // NOLINT
    JsonValue(const char* s) : value_(std::string(s)) {}        // NOLINT
    JsonValue(JsonArrayRef a) : value_(std::move(a)) {}         // NOLINT
    JsonValue(JsonDocument o) : value_(std::move(o)) {}         // NOLINT

    Kind kind() const { return static_cast<Kind>(value_.index()); }
    bool isNull() const { return kind() == Kind::Null; }
    bool isString() const { return kind() == Kind::String; }
    bool isObject() const { return kind() == Kind::Object; }
    bool isArray() const { return kind() == Kind::Array; }

    const bool* AsBool() const { return std::get_if<bool>(&value_); }
    const std::int64_t* AsInteger() const { return std::get_if<std::int64_t>(&value_); }
    const double* AsDouble() const { return std::get_if<double>(&value_); }
    const std::string* AsString() const { return std::get_if<std::string>(&value_); }
    JsonArrayRef AsArray() const;
    JsonDocument AsObject() const;

    // The value's text form: integers in plain decimal, doubles with up to 15 significant digits (3.0 is
    // "3"), booleans "True"/"False", strings as they are. Null, arrays and objects have none: throws.
    std::string TextForm() const;

    // Structural equality; arrays and objects compare by content.
    bool operator==(const JsonValue& other) const;

    static const char* KindName(Kind kind);

private:
    std::variant<std::monostate, bool, std::int64_t, double, std::string, JsonArrayRef, JsonDocument> value_;
};

// How deeply arrays and objects may nest in a file the game reads or writes. Every file the game ships or
// writes stays far below it; a hostile file nested thousands deep is refused before anything recurses.
inline constexpr int kMaxJsonDepth = 64;

// Parsing and writing JSON text. Parse returns nullopt for text that is not JSON or nests deeper than
// kMaxJsonDepth; `why`, when given, then says what was wrong.
std::optional<JsonValue> ParseJson(std::string_view text, std::string* why = nullptr);
// Compact text. A value nested deeper than kMaxJsonDepth throws JsonValueError.
std::string WriteJson(const JsonValue& value);

}  // namespace vexmoor
