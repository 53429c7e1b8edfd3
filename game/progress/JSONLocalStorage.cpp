/*
 * Keeps saved values as one JSON object in memory, DATA, backed by a single file. Initialize must
 * run first: until DATA exists, reads find nothing and changes are ignored. A missing or empty
 * file gives an empty store, while one that cannot be used is renamed aside so that its contents
 * are kept. The getters convert between stored types where they can, and each change to the store
 * calls Save.
 */
#include "game/progress/JSONLocalStorage.h"

#include <chrono>
#include <climits>
#include <cmath>
#include <filesystem>

#include <fmt/chrono.h>

#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/LocalFile.h"
#include "game/data/AssetReader.h"
#include "game/data/BaseModel.h"

namespace vexmoor {

using engine::Log;

namespace {

constexpr const char* kDamagedSuffix = ".damaged-";

// A stored number as the platform's general conversion gives it: fractions round half to even.
int ToInt(const JsonValue& value, const std::string& key) {
    if (const auto* i = value.AsInteger()) {
        // An integer outside the 32-bit range is not clamped; it drops to the log line and reads
        // as 0.
        if (*i >= INT_MIN && *i <= INT_MAX) return static_cast<int>(*i);
    } else if (const auto* d = value.AsDouble()) {
        // 2.5 gives 2 and 3.5 gives 4. The range is tested before the cast, which would be
        // undefined for a larger value; NaN fails the test too and reads as 0.
        double rounded = std::nearbyint(*d);
        if (rounded >= INT_MIN && rounded <= INT_MAX) return static_cast<int>(rounded);
    } else if (const auto* b = value.AsBool()) {
        return *b ? 1 : 0;
    } else if (const auto* s = value.AsString()) {
        if (auto n = BaseModel::ParseInteger(*s, INT_MIN, INT_MAX)) return static_cast<int>(*n);
    }
    Log::Error("[LocalStorage] \"{}\" does not hold a 32-bit integer; reading 0", key);
    return 0;
}

float ToFloat(const JsonValue& value, const std::string& key) {
    // Large integers lose precision as a float: 16777217 reads as 16777216.
    if (const auto* i = value.AsInteger()) return static_cast<float>(*i);
    if (const auto* d = value.AsDouble()) return static_cast<float>(*d);
    if (const auto* b = value.AsBool()) return *b ? 1.0f : 0.0f;
    if (const auto* s = value.AsString())
        if (auto n = BaseModel::ParseNumber(*s)) return static_cast<float>(*n);
    Log::Error("[LocalStorage] \"{}\" does not hold a number; reading 0", key);
    return 0;
}

}  // namespace

void JSONLocalStorage::Initialize() {
    // A write cut short by a crash leaves its temporary file; the save itself is whole, old or new.
    if (engine::AtomicFile::RemoveLeftover(FILE_PATH))
        Log::Info("[LocalStorage] removed {}, left by a save that was cut short",
                  engine::AtomicFile::TempPathFor(FILE_PATH));
    ReadDataFromFile();
    // DATA is still null here if the file held no JSON object. The empty one comes after the
    // damaged file was dealt with, and without it Set would drop every value.
    if (!DATA) DATA = std::make_shared<JsonObject>();
}

void JSONLocalStorage::ReadDataFromFile() {
    const engine::LocalFileCheck check = engine::CheckLocalFile(FILE_PATH);
    if (!check.exists) {
        Deserialize(std::nullopt);
        return;
    }
    // A folder or a device where the save should be is put aside like a damaged save, before anything
    // tries to read it whole.
    if (!check.problem.empty()) {
        MoveDamagedFileAside(check.problem);
        Deserialize(std::nullopt);
        return;
    }
    auto text = AssetReader::ReadFile(FILE_PATH);
    if (!text) {
        MoveDamagedFileAside("cannot be read");
        Deserialize(std::nullopt);
        return;
    }
    // An empty file counts as an empty store, not as damage, so it is not moved.
    Deserialize(text);
    if (!DATA) MoveDamagedFileAside("does not hold a JSON object (" + parseProblem_ + ")");
}

void JSONLocalStorage::Deserialize(const std::optional<std::string>& data) {
    if (!data || data->empty()) {
        DATA = std::make_shared<JsonObject>();
        return;
    }
    // Set beforehand so that text which parses but is no object, such as [1], also has a reason to
    // log.
    parseProblem_ = "not an object";
    auto parsed = ParseJson(*data, &parseProblem_);
    DATA = parsed && parsed->isObject() ? parsed->AsObject() : nullptr;
}

void JSONLocalStorage::MoveDamagedFileAside(const std::string& why) {
    // Cut to whole seconds, so the time in the file name has no fraction.
    const auto now = std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::system_clock::now());
    std::string aside = FILE_PATH + kDamagedSuffix + fmt::format("{:%Y%m%d-%H%M%S}", now);
    std::error_code ec;
    // A second damaged file within the same second gets -1, the next -2, so an earlier copy is not
    // overwritten. If the check itself fails, exists returns false and the loop ends.
    for (int n = 1; std::filesystem::exists(aside, ec); ++n)
        aside = FILE_PATH + kDamagedSuffix + fmt::format("{:%Y%m%d-%H%M%S}-{}", now, n);
    std::filesystem::rename(FILE_PATH, aside, ec);
    if (ec) {
        Log::Error("[LocalStorage] the save file {} {}, and moving it aside failed ({}); starting empty",
                   FILE_PATH, why, ec.message());
        return;
    }
    Log::Error("[LocalStorage] the save file {} {}; kept as {}, starting empty", FILE_PATH, why, aside);
}

std::optional<std::string> JSONLocalStorage::Serialize(const JsonDocument& data) {
    // No store or a failed conversion gives no text, and WriteDataToFile then leaves the file as
    // it is.
    if (!data) return std::nullopt;
    try {
        return WriteJson(data);
    } catch (const std::exception& e) {
        Log::Error("[LocalStorage] cannot serialise the store: {}", e.what());
        return std::nullopt;
    }
}

void JSONLocalStorage::WriteDataToFile() {
    auto text = Serialize(DATA);
    if (!text) return;
    std::error_code ec;
    // The folder may not exist before the first save. The error code is not examined here; a
    // folder that could not be made shows up as a failed write.
    std::filesystem::create_directories(std::filesystem::path(FILE_PATH).parent_path(), ec);
    auto result = engine::AtomicFile::Write(FILE_PATH, *text);
    lastWriteSucceeded_ = result.ok;
    // The values stay in memory and the next change writes them again; the old file is untouched.
    if (!result.ok) Log::Error("[LocalStorage] the save file was not written: {}", result.error);
}

// Null means the key is absent. A key holding JSON null gives a real pointer, so the getters test
// for both.
const JsonValue* JSONLocalStorage::Get(const std::string& key) { return DATA ? DATA->Find(key) : nullptr; }

void JSONLocalStorage::Set(const std::string& key, JsonValue value) {
    if (!DATA) return;
    DATA->Set(key, std::move(value));
    Save();
}

int JSONLocalStorage::GetInt(const std::string& key) {
    const JsonValue* value = Get(key);
    // An absent or null value reads as 0 silently; only a value of the wrong kind is logged.
    return value && !value->isNull() ? ToInt(*value, key) : 0;
}

float JSONLocalStorage::GetFloat(const std::string& key) {
    const JsonValue* value = Get(key);
    return value && !value->isNull() ? ToFloat(*value, key) : 0.0f;
}

std::optional<std::string> JSONLocalStorage::GetString(const std::string& key) {
    const JsonValue* value = Get(key);
    if (!value || value->isNull()) return std::nullopt;
    // Arrays and objects come back as their JSON text, simple values in their text form.
    if (value->isArray() || value->isObject()) return WriteJson(*value);
    return value->TextForm();
}

void JSONLocalStorage::SetString(const std::string& key, const std::optional<std::string>& value) {
    // No value stores JSON null and keeps the key; GetString then answers as if it were absent.
    // DeleteKey is what removes it.
    Set(key, value ? JsonValue(*value) : JsonValue());
}

void JSONLocalStorage::DeleteKey(const std::string& key) {
    // Nothing is saved when the key was not there.
    if (!DATA || !DATA->Remove(key)) return;
    Save();
}

void JSONLocalStorage::DeleteAll() {
    if (!DATA) return;
    DATA->members.clear();
    Save();
    // Comes after Save, which could otherwise put back a file just deleted.
    DeleteFiles();
}

LocalStorage::Entries JSONLocalStorage::GetSerializedData() {
    if (!DATA) return {};
    return DATA->members;
}

}  // namespace vexmoor
