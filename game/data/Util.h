#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ranges>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/JsonValue.h"

namespace vexmoor {

// A document together with where it was read from, so load errors can name the file.
struct LoadedDocument {
    JsonDocument doc;
    std::string source;  // the path read, or empty when nothing was found
};

// The data framework's helpers: JSON document files, the config loader, time stamps, SHA-1 digests,
// small searches and the framework's own (silent) log.
class Util {
public:
    using TextTransform = std::function<std::string(const std::string&)>;
    using DateTime = std::chrono::system_clock::time_point;

    // The default transform of JSON document files: ROT47.
    static const TextTransform JSON_ENCODER_DECODER;

    // The config loader: the writable copy in the data folder (plain JSON) if it holds a JSON object,
    // else the shipped asset. A copy that is unreadable or not an object is logged and skipped.
    static LoadedDocument LoadFromCacheOrResource(const std::string& resourceName);
    // The same, with the config's own rules: a copy for which `check` gives a problem (a message starting
    // with the field's path) is logged with its file and skipped too. The shipped asset is not checked here.
    using DocumentCheck = std::function<std::optional<std::string>(const JsonDocument&)>;
    static LoadedDocument LoadCheckedFromCacheOrResource(const std::string& resourceName,
                                                         const DocumentCheck& check);
    static JsonDocument DeSerializeJsonDocFromCacheOrResource(const std::string& resourceName) {
        return LoadFromCacheOrResource(resourceName).doc;
    }
    // A shipped asset by full path or URL; null (logged) when it is missing or not a JSON object.
    static JsonDocument DeSerializeJsonDocFromResource(const std::string& path);
    static std::optional<std::string> ReadTextFromResource(const std::string& path);

    // Null when the file is missing or empty; a file that does not hold a JSON object is logged and null.
    static JsonDocument DeSerializeJsonDocFromFile(const std::string& filePath,
                                                   const TextTransform& decodeMethod);
    static JsonDocument DeSerializeJsonDocFromFile(const std::string& filePath) {
        return DeSerializeJsonDocFromFile(filePath, JSON_ENCODER_DECODER);
    }
    static bool SerializeJsonDocToFile(const std::string& filePath, const JsonDocument& jsonDoc,
                                       const TextTransform& encodeMethod);
    static bool SerializeJsonDocToFile(const std::string& filePath, const JsonDocument& jsonDoc) {
        return SerializeJsonDocToFile(filePath, jsonDoc, JSON_ENCODER_DECODER);
    }

    // "NickNames.json" of the shipped assets, read anew on every call.
    static JsonDocument NickNamesJson();

    // Whole seconds since 1970-01-01 00:00, truncated toward zero; no time-zone conversion either way.
    static std::int64_t ToUnixTimestamp(DateTime dt);
    static DateTime FromUnixTimestamp(std::int64_t timestamp);

    // 40 lowercase hex digits of the SHA-1 of the text's ASCII form (each non-ASCII character is "?").
    static std::string SHA1Encode(std::string_view plainText);

    static bool Contains(const std::vector<std::optional<std::string>>* data,
                         const std::optional<std::string>& value);
    template <std::ranges::range List, typename V>
    static bool Contains(const List& list, const V& value) {
        for (const auto& e : list)
            if (e == value) return true;
        return false;
    }
    // The first element the comparator accepts, or null; a missing list reads as empty.
    template <typename T, typename Pred>
    static std::shared_ptr<T> FirstOrDefault(const std::vector<std::shared_ptr<T>>* list, Pred comparator) {
        if (!list) return nullptr;
        for (const auto& e : *list)
            if (comparator(e)) return e;
        return nullptr;
    }

    // The framework's log sink: it keeps nothing.
    static void Log(std::string_view /*message*/) {}
    static void Log(std::string_view /*message*/, const void* /*context*/) {}
    static void LogError(std::string_view /*message*/) {}
};

}  // namespace vexmoor
