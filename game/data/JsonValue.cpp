#include "game/data/JsonValue.h"

#include <nlohmann/json.hpp>

#include <cstdio>

namespace vexmoor {

bool JsonObject::Contains(std::string_view key) const { return Find(key) != nullptr; }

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
    if (kind() != other.kind()) return false;
    if (isArray()) {
        const auto& a = AsArray()->elements;
        const auto& b = other.AsArray()->elements;
        return a == b;
    }
    if (isObject()) {
        const auto& a = AsObject()->members;
        const auto& b = other.AsObject()->members;
        return a == b;
    }
    return value_ == other.value_;
}

namespace {

JsonValue FromNlohmann(const nlohmann::ordered_json& j) {
    using T = nlohmann::ordered_json::value_t;
    switch (j.type()) {
        case T::null:
        case T::discarded:
            return {};
        case T::boolean:
            return j.get<bool>();
        case T::number_integer:
            return j.get<std::int64_t>();
        // The reader gives non-negative integers as unsigned; only those beyond the signed range become
        // doubles.
        case T::number_unsigned: {
            const auto u = j.get<std::uint64_t>();
            if (u <= static_cast<std::uint64_t>(INT64_MAX)) return static_cast<std::int64_t>(u);
            return static_cast<double>(u);
        }
        case T::number_float:
            return j.get<double>();
        case T::string:
            return j.get<std::string>();
        case T::array: {
            auto array = std::make_shared<JsonArray>();
            array->elements.reserve(j.size());
            for (const auto& e : j)
                array->elements.push_back(FromNlohmann(e));
            return array;
        }
        case T::object: {
            auto object = std::make_shared<JsonObject>();
            object->members.reserve(j.size());
            for (const auto& [k, v] : j.items())
                object->members.emplace_back(k, FromNlohmann(v));
            return object;
        }
        case T::binary:
            return {};
    }
    return {};
}

nlohmann::ordered_json ToNlohmann(const JsonValue& v) {
    using K = JsonValue::Kind;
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
            auto out = nlohmann::ordered_json::array();
            for (const auto& e : v.AsArray()->elements)
                out.push_back(ToNlohmann(e));
            return out;
        }
        case K::Object: {
            auto out = nlohmann::ordered_json::object();
            for (const auto& [k, e] : v.AsObject()->members)
                out[k] = ToNlohmann(e);
            return out;
        }
    }
    return nullptr;
}

}  // namespace

std::optional<JsonValue> ParseJson(std::string_view text) {
    // Keys keep their file order, so an edited file written back reads the same way.
    auto parsed = nlohmann::ordered_json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded()) return std::nullopt;
    return FromNlohmann(parsed);
}

std::string WriteJson(const JsonValue& value) {
    // Bytes that are not UTF-8 (a pasted name) are replaced rather than failing the whole save.
    return ToNlohmann(value).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace vexmoor
