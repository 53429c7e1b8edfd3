/*
 * Reads a record's JSON members as C++ values and reports the ones that do not fit. A numeric read
 * looks up the key, takes the value's text form and parses the whole of it within the target
 * type's range. An absent key ends in a default before any parsing, while a present value that
 * fails raises JsonValueError with the key in front of the message. Set writes into the shared
 * document, so other holders of that document see the change.
 */
#include "game/data/BaseModel.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace vexmoor {

namespace {
std::string_view TrimSpaces(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}
}  // namespace

std::optional<std::int64_t> BaseModel::ParseInteger(std::string_view text, std::int64_t min,
                                                    std::int64_t max) {
    text = TrimSpaces(text);
    // from_chars takes a leading minus but refuses a plus, so the plus is dropped first and "+7"
    // reads as 7.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use. Comparing end with the end of the
    // text is what refuses "2.5", where it stops at the dot, and ec catches values beyond 64 bits.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (value < min || value > max) return std::nullopt;
    return value;
}

std::optional<double> BaseModel::ParseNumber(std::string_view text) {
    text = TrimSpaces(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars accepts "inf" and "nan" as doubles, so the finite test has to refuse them.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

const JsonValue& BaseModel::Item(std::string_view key) const {
    const JsonValue* value = Find(key);
    if (!value) throw JsonValueError(std::string(key) + ": key not found");
    return *value;
}

std::string BaseModel::TextOf(std::string_view key, const JsonValue& value) const {
    try {
        return value.TextForm();
    } catch (const JsonValueError& e) {
        // For a key "hp" holding null the message becomes "hp: a null value has no text form".
        throw JsonValueError(std::string(key) + ": " + e.what());
    }
}

std::int32_t BaseModel::GetInt(std::string_view key) const {
    const JsonValue* value = Find(key);
    if (!value) return 0;
    // The text 3000000000 parses as 64 bits but exceeds the 32-bit maximum, so it gives no value
    // and the read throws.
    auto n = ParseInteger(TextOf(key, *value), std::numeric_limits<std::int32_t>::min(),
                          std::numeric_limits<std::int32_t>::max());
    if (!n)
        throw JsonValueError(std::string(key) + ": \"" + value->TextForm() + "\" is not a 32-bit integer");
    return static_cast<std::int32_t>(*n);
}

std::int64_t BaseModel::GetLong(std::string_view key) const {
    const JsonValue* value = Find(key);
    if (!value) return 0;
    auto n = ParseInteger(TextOf(key, *value), std::numeric_limits<std::int64_t>::min(),
                          std::numeric_limits<std::int64_t>::max());
    if (!n)
        throw JsonValueError(std::string(key) + ": \"" + value->TextForm() + "\" is not a 64-bit integer");
    return *n;
}

double BaseModel::GetDouble(std::string_view key) const {
    const JsonValue* value = Find(key);
    if (!value) return 0;
    auto n = ParseNumber(TextOf(key, *value));
    if (!n) throw JsonValueError(std::string(key) + ": \"" + value->TextForm() + "\" is not a number");
    return *n;
}

float BaseModel::GetFloat(std::string_view key) const {
    double d = GetDouble(key);
    // Converting a double beyond the float range is undefined, so the size is tested before the
    // cast; 1e39 throws here.
    if (std::fabs(d) > std::numeric_limits<float>::max())
        throw JsonValueError(std::string(key) + ": out of the single-precision range");
    return static_cast<float>(d);
}

bool BaseModel::GetBool(std::string_view key) const {
    const JsonValue* value = Find(key);
    if (!value) return false;
    // Unlike the numeric getters this does not go through text, so the string "true" and the
    // number 1 both throw.
    if (const bool* b = value->AsBool()) return *b;
    throw JsonValueError(std::string(key) + ": a " + JsonValue::KindName(value->kind()) + ", not a boolean");
}

std::optional<std::string> BaseModel::GetString(std::string_view key) const {
    const JsonValue* value = Find(key);
    if (!value || !value->isString()) return std::nullopt;
    return *value->AsString();
}

std::string BaseModel::GetAsString(std::string_view key) const {
    const JsonValue* value = Find(key);
    if (!value) return {};
    return TextOf(key, *value);
}

std::vector<std::string> BaseModel::GetStringList(std::string_view key) const {
    std::vector<std::string> out;
    // Elements that are not strings are skipped, so ["a", 1, "b"] gives two entries and positions
    // may differ from the array's.
    if (JsonArrayRef array = GetArray(key))
        for (const auto& element : array->elements)
            if (const std::string* s = element.AsString()) out.push_back(*s);
    return out;
}

JsonArrayRef BaseModel::GetArray(std::string_view key) const {
    const JsonValue* value = Find(key);
    return value ? value->AsArray() : nullptr;
}

JsonDocument BaseModel::GetObject(std::string_view key) const {
    const JsonValue* value = Find(key);
    return value ? value->AsObject() : nullptr;
}

void BaseModel::Set(std::string key, JsonValue value) {
    if (!_Record) return;
    _Record->Set(std::move(key), std::move(value));
}

}  // namespace vexmoor
