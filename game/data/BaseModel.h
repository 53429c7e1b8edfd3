#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/data/JsonValue.h"

namespace vexmoor {

// Standard key names of records; only "id" is read.
struct BaseSchema {
    static constexpr const char* Id = "id";
    static constexpr const char* CreatedTimeStamp = "cts";
    static constexpr const char* LastModifiedTimeStamp = "lts";
};

// A record over one JSON document, read through typed getters of fixed keys. The document is shared, not
// copied: a model made from an element of a config's array changes the config's document when set.
//
// Numeric getters go through the value's text form, so 12 and "12" both read as 12 and 3.0 reads as the
// integer 3. An absent key gives the getter's default; a present value it cannot use (null, "2.5" for an
// integer, a non-boolean for GetBool) throws JsonValueError, which loaders catch and report.
class BaseModel {
public:
    explicit BaseModel(JsonDocument doc = nullptr) { _Record = std::move(doc); }
    virtual ~BaseModel() = default;

    virtual std::optional<std::string> Id() const { return GetString(BaseSchema::Id); }
    virtual void UpdateDoc(JsonDocument updatedDoc) { _Record = std::move(updatedDoc); }

    const JsonValue& Item(std::string_view key) const;  // throws JsonValueError when absent
    void SetItem(std::string key, JsonValue value) { Set(std::move(key), std::move(value)); }

    std::int32_t GetInt(std::string_view key) const;
    std::int64_t GetLong(std::string_view key) const;
    float GetFloat(std::string_view key) const;
    double GetDouble(std::string_view key) const;
    bool GetBool(std::string_view key) const;
    std::optional<std::string> GetString(std::string_view key) const;  // strings only; a number gives null
    std::string GetAsString(std::string_view key) const;               // any value's text; "" when absent
    std::vector<std::string> GetStringList(std::string_view key) const;
    JsonArrayRef GetArray(std::string_view key) const;   // null when absent or not an array
    JsonDocument GetObject(std::string_view key) const;  // null when absent or not an object

    // The enumerator named by the string under key (or given by its number text); throws when absent,
    // not a string, or unknown.
    template <typename E>
    E GetEnum(std::string_view key, const std::vector<std::pair<std::string_view, E>>& names) const;

    template <typename T>
    std::shared_ptr<T> GetModel(std::string_view key,
                                const std::function<std::shared_ptr<T>(JsonDocument)>& converter) const {
        return converter(GetObject(key));
    }
    // Each object element of the array under key, converted; nullopt when the array or converter is missing.
    template <typename T>
    std::optional<std::vector<std::shared_ptr<T>>> GetModelListFromArray(
        std::string_view key, const std::function<std::shared_ptr<T>(JsonDocument)>& converter) const;

    void Set(std::string key, JsonValue value);  // nothing without a document
    const JsonDocument& GetRaw() const { return _Record; }

    // Parsing of a value's text form, shared with the roster checks.
    static std::optional<std::int64_t> ParseInteger(std::string_view text, std::int64_t min,
                                                    std::int64_t max);
    static std::optional<double> ParseNumber(std::string_view text);

protected:
    const JsonValue* Find(std::string_view key) const { return _Record ? _Record->Find(key) : nullptr; }
    std::string TextOf(std::string_view key, const JsonValue& value) const;

    JsonDocument _Record;
};

template <typename E>
E BaseModel::GetEnum(std::string_view key, const std::vector<std::pair<std::string_view, E>>& names) const {
    auto text = GetString(key);
    if (!text) throw JsonValueError(std::string(key) + ": no enumerator name");
    for (const auto& [name, value] : names)
        if (name == *text) return value;
    if (auto number = ParseInteger(*text, INT32_MIN, INT32_MAX))
        for (const auto& [name, value] : names)
            if (static_cast<std::int64_t>(value) == *number) return value;
    throw JsonValueError(std::string(key) + ": unknown name \"" + *text + "\"");
}

template <typename T>
std::optional<std::vector<std::shared_ptr<T>>> BaseModel::GetModelListFromArray(
    std::string_view key, const std::function<std::shared_ptr<T>(JsonDocument)>& converter) const {
    JsonArrayRef array = GetArray(key);
    if (!array || !converter) return std::nullopt;
    std::vector<std::shared_ptr<T>> out;
    for (const auto& element : array->elements)
        if (element.isObject()) out.push_back(converter(element.AsObject()));
    return out;
}

}  // namespace vexmoor
