/*
 * Holds JSON as ordered members and shared containers, and converts it to and from text through
 * nlohmann::ordered_json. For reading, ParseJson passes a Builder to the library's event parser;
 * the Builder keeps a stack of unfinished containers and Take hands over the root once it is
 * complete. For writing, the value is copied into a library tree, which is then dumped as text.
 * Both directions apply the same depth limit, so nesting that can be written can also be read
 * back.
 */
#include "game/data/JsonValue.h"

#include <nlohmann/json.hpp>

#include <cstdio>

namespace vexmoor {

bool JsonObject::Contains(std::string_view key) const { return Find(key) != nullptr; }

// A linear scan. The pointer refers into members, so adding or removing a member can leave it
// dangling.
const JsonValue* JsonObject::Find(std::string_view key) const {
    for (const auto& [k, v] : members)
        if (k == key) return &v;
    return nullptr;
}

JsonValue* JsonObject::Find(std::string_view key) {
    for (auto& [k, v] : members)
        if (k == key) return &v;
    return nullptr;
}

void JsonObject::Set(std::string key, JsonValue value) {
    // Overwriting in place keeps the member's position, so changing a setting does not reorder the
    // written file.
    if (JsonValue* existing = Find(key)) {
        *existing = std::move(value);
        return;
    }
    members.emplace_back(std::move(key), std::move(value));
}

bool JsonObject::Remove(std::string_view key) {
    for (auto it = members.begin(); it != members.end(); ++it) {
        if (it->first != key) continue;
        members.erase(it);
        return true;
    }
    return false;
}

JsonArrayRef JsonValue::AsArray() const {
    if (const auto* a = std::get_if<JsonArrayRef>(&value_)) return *a;
    return nullptr;
}

JsonDocument JsonValue::AsObject() const {
    if (const auto* o = std::get_if<JsonDocument>(&value_)) return *o;
    return nullptr;
}

const char* JsonValue::KindName(Kind kind) {
    switch (kind) {
        case Kind::Null:
            return "null";
        case Kind::Bool:
            return "boolean";
        case Kind::Integer:
            return "integer";
        case Kind::Double:
            return "number";
        case Kind::String:
            return "string";
        case Kind::Array:
            return "array";
        case Kind::Object:
            return "object";
    }
    return "?";
}

std::string JsonValue::TextForm() const {
    switch (kind()) {
        case Kind::Bool:
            return *AsBool() ? "True" : "False";
        case Kind::Integer:
            return std::to_string(*AsInteger());
        case Kind::Double: {
            // %G drops trailing zeros and changes to an exponent once the number needs more than
            // 15 digits: 0.1 gives "0.1", but 1e15 gives "1E+15", which an integer getter then
            // refuses.
            constexpr int kSignificantDigits = 15;
            char buffer[64];
            std::snprintf(buffer, sizeof buffer, "%.*G", kSignificantDigits, *AsDouble());
            return buffer;
        }
        case Kind::String:
            return *AsString();
        default:
            throw JsonValueError(std::string("a ") + KindName(kind()) + " value has no text form");
    }
}

bool JsonValue::operator==(const JsonValue& other) const {
    // Kinds are not converted, so the integer 3 and the double 3.0 are unequal.
    if (kind() != other.kind()) return false;
    if (isArray()) {
        // Comparing the variants directly would compare the shared pointers, making two equal
        // arrays from separate parses differ.
        const auto& a = AsArray()->elements;
        const auto& b = other.AsArray()->elements;
        return a == b;
    }
    if (isObject()) {
        // Members are compared in order, so {"a":1,"b":2} differs from {"b":2,"a":1}.
        const auto& a = AsObject()->members;
        const auto& b = other.AsObject()->members;
        return a == b;
    }
    return value_ == other.value_;
}

namespace {

// Builds a JsonValue straight from the reader's events, with an explicit stack in place of recursion, and
// stops the reader at the first container nested deeper than kMaxJsonDepth.
class Builder {
public:
    using Json = nlohmann::ordered_json;

    // In each of these handlers, returning true lets the parser go on and returning false stops
    // it.
    bool null() { return Put(JsonValue()); }
    bool boolean(bool b) { return Put(b); }
    bool number_integer(Json::number_integer_t i) { return Put(static_cast<std::int64_t>(i)); }
    // The reader gives non-negative integers as unsigned; only those beyond the signed range become
    // doubles.
    bool number_unsigned(Json::number_unsigned_t u) {
        // 9223372036854775807 is the last value kept as an integer; one more is stored as a double
        // and may lose digits.
        if (u <= static_cast<std::uint64_t>(INT64_MAX)) return Put(static_cast<std::int64_t>(u));
        return Put(static_cast<double>(u));
    }
    bool number_float(Json::number_float_t d, const Json::string_t& /*text*/) { return Put(d); }
    bool string(Json::string_t& s) { return Put(std::move(s)); }
    bool binary(Json::binary_t& /*bytes*/) { return Put(JsonValue()); }  // not produced by JSON text

    bool start_object(std::size_t /*size*/) { return Open(std::make_shared<JsonObject>()); }
    bool start_array(std::size_t /*size*/) { return Open(std::make_shared<JsonArray>()); }
    bool key(Json::string_t& k) {
        // A key event comes only inside an object, so the stack is not empty here. The name waits
        // in the level until its value is finished, which may be after a whole nested container.
        open_.back().key = std::move(k);
        return true;
    }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }

    bool parse_error(std::size_t /*position*/, const std::string& /*lastToken*/,
                     const nlohmann::detail::exception& e) {
        // The first message is kept.
        if (error_.empty()) error_ = e.what();
        return false;
    }

    std::optional<JsonValue> Take() {
        // Both tests are needed: in "[1] x" the root is already complete when the trailing text
        // raises an error, and a root of null looks the same as no root without done_.
        if (!error_.empty() || !done_) return std::nullopt;
        return std::move(root_);
    }
    const std::string& error() const { return error_; }

private:
    struct Level {
        JsonValue container;
        std::string key;  // the member name waiting for its value (objects only)
    };

    // Places a finished value in the container being filled, or makes it the root.
    bool Put(JsonValue value) {
        if (open_.empty()) {
            root_ = std::move(value);
            done_ = true;
            return true;
        }
        Level& top = open_.back();
        // AsArray shares the container rather than copying it, so the push reaches the one on the
        // stack. For objects, Set makes the last duplicate key win: {"a":1,"b":2,"a":3} ends as
        // a=3, b=2.
        if (auto array = top.container.AsArray())
            array->elements.push_back(std::move(value));
        else
            top.container.AsObject()->Set(std::move(top.key), std::move(value));
        return true;
    }
    bool Open(JsonValue container) {
        // Tested before the push, so 64 containers may be open at once and the 65th is refused.
        if (static_cast<int>(open_.size()) >= kMaxJsonDepth) {
            error_ = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
            return false;
        }
        open_.push_back({std::move(container), {}});
        return true;
    }
    bool Close() {
        // The container is moved out before pop_back destroys its level. Put then sees the parent
        // on top, or an empty stack when this was the root.
        JsonValue finished = std::move(open_.back().container);
        open_.pop_back();
        return Put(std::move(finished));
    }

    std::vector<Level> open_;
    JsonValue root_;
    bool done_ = false;
    std::string error_;
};

// Recursive, so it refuses what the reader would refuse to read back.
nlohmann::ordered_json ToNlohmann(const JsonValue& v, int depth = 0) {
    using K = JsonValue::Kind;
    // depth counts the enclosing containers, starting at 0 for the root, so 64 levels pass as they
    // do in Builder. The limit also ends the recursion for a document that contains itself through
    // its shared pointers.
    if ((v.isArray() || v.isObject()) && depth >= kMaxJsonDepth)
        throw JsonValueError("a value nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    switch (v.kind()) {
        case K::Null:
            return nullptr;
        case K::Bool:
            return *v.AsBool();
        case K::Integer:
            return *v.AsInteger();
        case K::Double:
            return *v.AsDouble();
        case K::String:
            return *v.AsString();
        case K::Array: {
            // Starting from an explicit array matters when there are no elements: a default
            // library value would be written as null instead of [].
            auto out = nlohmann::ordered_json::array();
            for (const auto& e : v.AsArray()->elements)
                out.push_back(ToNlohmann(e, depth + 1));
            return out;
        }
        case K::Object: {
            auto out = nlohmann::ordered_json::object();
            for (const auto& [k, e] : v.AsObject()->members)
                out[k] = ToNlohmann(e, depth + 1);
            return out;
        }
    }
    return nullptr;
}

}  // namespace

std::optional<JsonValue> ParseJson(std::string_view text, std::string* why) {
    // Keys keep their file order, so an edited file written back reads the same way.
    Builder builder;
    // The returned flag is not needed, since the builder records both the error and whether a root
    // was completed.
    nlohmann::ordered_json::sax_parse(text.begin(), text.end(), &builder);
    std::optional<JsonValue> parsed = builder.Take();
    if (!parsed && why) *why = builder.error().empty() ? "not JSON" : builder.error();
    return parsed;
}

// The indent of -1 keeps the output on one line, and the false leaves non-ASCII characters as
// UTF-8 instead of escaping them.
std::string WriteJson(const JsonValue& value) {
    // Bytes that are not UTF-8 (a pasted name) are replaced rather than failing the whole save.
    return ToNlohmann(value).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace vexmoor
