/*
 * Loads and saves whole JSON documents and adds helpers for time, hashing and list search. A
 * config load tries the writable copy first and falls through to the shipped asset when that copy
 * is missing, unreadable, empty, not an object or refused by the caller's check. Optional text
 * transforms sit between file and JSON, decoding before the parse and encoding after the text is
 * built. Failed reads and parses come back as a null document and failed saves as false, so
 * callers must test the result.
 */
#include "game/data/Util.h"

#include <openssl/evp.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"
#include "game/data/AssetReader.h"
#include "game/data/DataFolders.h"
#include "game/progress/ROT47.h"

namespace vexmoor {

namespace {

constexpr const char* kJsonExtension = ".json";
constexpr const char* kNickNamesFile = "NickNames.json";

std::string_view Trim(std::string_view text) {
    constexpr std::string_view kSpace = " \t\r\n\f\v";
    auto first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return {};
    // Some non-space character is known to exist by now, so last is valid. For " ab " first is 1
    // and last is 2, giving a length of 2.
    auto last = text.find_last_not_of(kSpace);
    return text.substr(first, last - first + 1);
}

}  // namespace

// ROT47 is its own inverse, because 47 is half of the 94 characters it rotates, so one transform
// serves for both encoding and decoding.
const Util::TextTransform Util::JSON_ENCODER_DECODER = [](const std::string& text) { return ROT47(text); };

LoadedDocument Util::LoadFromCacheOrResource(const std::string& resourceName) {
    // With an empty check, any JSON object in the writable copy is accepted.
    return LoadCheckedFromCacheOrResource(resourceName, {});
}

LoadedDocument Util::LoadCheckedFromCacheOrResource(const std::string& resourceName,
                                                    const DocumentCheck& check) {
    // Taken once, so the writable and shipped paths come from the same set of folders.
    const DataFolders folders = DataFolders::Current();
    const std::string cachePath = folders.persistentData + "/" + resourceName + kJsonExtension;
    std::error_code ec;
    // The error_code overload does not throw on a file system error; such a path counts as having
    // no copy. An empty copy, or one holding just null, also falls through, without an error in
    // the log.
    if (std::filesystem::is_regular_file(cachePath, ec)) {
        engine::Log::Debug("[DE-SERIALIZE] OPENING FILE :{}", cachePath);
        auto text = AssetReader::ReadFile(cachePath);
        if (!text) {
            engine::Log::Error("[DE-SERIALIZE] {} cannot be read; using the shipped {}", cachePath,
                               resourceName);
        } else if (!text->empty()) {
            std::string why;
            auto parsed = ParseJson(*text, &why);
            // The check sees only objects. It returns a description of what is wrong, or nothing
            // to accept the document.
            const auto problem =
                parsed && parsed->isObject() && check ? check(parsed->AsObject()) : std::nullopt;
            if (parsed && parsed->isObject() && !problem) return {parsed->AsObject(), cachePath};
            // A broken writable copy must not break the game for good: the shipped asset still works.
            if (problem)
                engine::Log::Error("[DE-SERIALIZE] {}: {}; using the shipped {}", cachePath, *problem,
                                   resourceName);
            else if (!parsed)
                engine::Log::Error("[DE-SERIALIZE] {} is not valid JSON ({}); using the shipped {}",
                                   cachePath, why, resourceName);
            else if (!parsed->isNull())
                engine::Log::Error("[DE-SERIALIZE] {} holds a {}, not an object; using the shipped {}",
                                   cachePath, JsonValue::KindName(parsed->kind()), resourceName);
        }
    }
    engine::Log::Debug("[DE-SERIALIZE] OPENING RESOURCE :{}", resourceName);
    const std::string shippedPath = folders.shippedAssets + "/" + resourceName + kJsonExtension;
    JsonDocument doc = DeSerializeJsonDocFromResource(shippedPath);
    // The path is given only along with a document, so an empty source tells the caller that
    // neither place supplied one.
    return {doc, doc ? shippedPath : std::string()};
}

std::optional<std::string> Util::ReadTextFromResource(const std::string& path) {
    auto text = AssetReader::Read(path);
    // Text fetched through a URL loses white space at both ends; a plain file's text is returned
    // exactly as read.
    if (text && AssetReader::IsUrl(path)) return std::string(Trim(*text));
    return text;
}

JsonDocument Util::DeSerializeJsonDocFromResource(const std::string& path) {
    auto text = ReadTextFromResource(path);
    if (!text) {
        engine::Log::Error("[DE-SERIALIZE] {} not found", path);
        return nullptr;
    }
    std::string why;
    auto parsed = ParseJson(*text, &why);
    if (!parsed || parsed->isNull()) {
        // Blank text yields no document but is not logged as an error.
        if (!Trim(*text).empty()) engine::Log::Error("[DE-SERIALIZE] {} is not valid JSON ({})", path, why);
        return nullptr;
    }
    if (!parsed->isObject()) {
        engine::Log::Error("[DE-SERIALIZE] {} holds a {}, not an object", path,
                           JsonValue::KindName(parsed->kind()));
        return nullptr;
    }
    return parsed->AsObject();
}

JsonDocument Util::DeSerializeJsonDocFromFile(const std::string& filePath,
                                              const TextTransform& decodeMethod) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(filePath, ec)) return nullptr;
    auto text = AssetReader::ReadFile(filePath);
    if (!text || text->empty()) return nullptr;
    if (decodeMethod) *text = decodeMethod(*text);
    if (text->empty()) return nullptr;
    // ParseJson fills why only when parsing fails, so this preset is what the log shows for valid
    // JSON of another kind, such as [1].
    std::string why = "not an object";
    auto parsed = ParseJson(*text, &why);
    if (!parsed || !parsed->isObject()) {
        engine::Log::Error("[Util] {} does not hold a JSON object ({})", filePath, why);
        return nullptr;
    }
    return parsed->AsObject();
}

bool Util::SerializeJsonDocToFile(const std::string& filePath, const JsonDocument& jsonDoc,
                                  const TextTransform& encodeMethod) {
    if (!jsonDoc) return false;
    // WriteJson throws for a document nested too deeply; the catch turns that into false. Nothing
    // reaches the file before the Write call, so failures up to there leave an existing file
    // untouched.
    try {
        std::string text = WriteJson(jsonDoc);
        if (text.empty()) return false;
        if (encodeMethod) text = encodeMethod(text);
        if (text.empty()) return false;
        auto result = engine::AtomicFile::Write(filePath, text);
        if (!result.ok) {
            engine::Log::Error("[Util] Error in persisting file: {}", result.error);
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        engine::Log::Error("[Util] Error in persisting file: {}", e.what());
        return false;
    }
}

JsonDocument Util::NickNamesJson() {
    // Read and parsed again on each call, and taken from the shipped assets without looking for a
    // writable copy.
    return DeSerializeJsonDocFromResource(DataFolders::Current().shippedAssets + "/" + kNickNamesFile);
}

// Half a second before 1970 gives 0, not -1.
std::int64_t Util::ToUnixTimestamp(DateTime dt) {
    // duration_cast truncates toward zero, also before 1970.
    return std::chrono::duration_cast<std::chrono::seconds>(dt.time_since_epoch()).count();
}

Util::DateTime Util::FromUnixTimestamp(std::int64_t timestamp) {
    return DateTime(std::chrono::seconds(timestamp));
}

std::string Util::SHA1Encode(std::string_view plainText) {
    // ASCII form: one "?" for each character outside ASCII (a UTF-8 lead byte and its continuations).
    std::string ascii;
    ascii.reserve(plainText.size());
    for (unsigned char c : plainText) {
        // Only lead bytes add a "?": "é" is C3 A9, where C3 adds one and A9, of the form 10xxxxxx,
        // is skipped.
        if (c < 0x80)
            ascii.push_back(static_cast<char>(c));
        else if ((c & 0xC0) != 0x80)
            ascii.push_back('?');
    }
    // The buffer fits the largest digest OpenSSL offers; length receives the real size, 20 bytes
    // for SHA-1, which makes 40 hex digits.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(ascii.data(), ascii.size(), digest, &length, EVP_sha1(), nullptr);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * length);
    for (unsigned int i = 0; i < length; ++i) {
        // The high half goes first, so the byte 0xAF becomes "af".
        hex.push_back(kHex[digest[i] >> 4]);
        hex.push_back(kHex[digest[i] & 0x0F]);
    }
    return hex;
}

bool Util::Contains(const std::vector<std::optional<std::string>>* data,
                    const std::optional<std::string>& value) {
    // A null list counts as containing nothing. Below, dereferencing selects the overload that
    // takes the list itself; passing the pointer on would call this one again.
    if (!data) return false;
    return Contains(*data, value);
}

}  // namespace vexmoor
