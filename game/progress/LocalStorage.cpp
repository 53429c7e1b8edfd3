/*
 * Creates the process's single store on first use, and builds the array, import and dump helpers
 * on the store's virtual primitives. Instance() sets the shared JSONLocalStorage paths and clears
 * the shared document before it constructs the store, because the constructor already runs
 * Initialize(). The array and import helpers reach the data only through GetString, SetInt and
 * SetString, so a subclass's overrides, such as those that refresh the hash, apply to them too.
 */
#include "game/progress/LocalStorage.h"

#include <climits>
#include <filesystem>

#include "engine/core/Log.h"
#include "game/data/BaseModel.h"
#include "game/data/DataFolders.h"
#include "game/progress/JSONLocalStorage.h"
#include "game/progress/LocalStorageKeys.h"
#include "game/progress/PathHolder.h"
#include "game/progress/ROTSecuredLocalStorage.h"

namespace vexmoor {

namespace {
constexpr const char* kStrayFileName = "FILE_NAME";
}

std::unique_ptr<LocalStorage>& LocalStorage::_Instance() {
    static std::unique_ptr<LocalStorage> instance;
    return instance;
}

LocalStorage& LocalStorage::Instance() {
    auto& instance = _Instance();
    if (!instance) {
        JSONLocalStorage::FILE_PATH = PathHolder::SavePath() + "/" + kSaveFileName;
        JSONLocalStorage::PersistentDataPath = DataFolders::Current().persistentData + "/" + kSaveFileName;
        JSONLocalStorage::DATA = nullptr;
        instance = std::make_unique<ROTSecuredLocalStorage>();
    }
    return *instance;
}

// Does no final write. The document is static and would outlive the store, so it is cleared as
// well. References taken from Instance() dangle after this call.
void LocalStorage::ResetInstance() {
    _Instance().reset();
    JSONLocalStorage::DATA = nullptr;
}

std::optional<std::vector<std::string>> LocalStorage::GetStringArray(const std::string& key) {
    auto text = GetString(key);
    // An empty array is stored by SetStringArray as empty text, so it reads back as nullopt and
    // not as an empty vector.
    if (!text || text->empty()) return std::nullopt;
    std::vector<std::string> values;
    const std::string separator = SEPARATOR();
    std::size_t start = 0;
    for (;;) {
        std::size_t at = text->find(separator, start);
        // For the last piece at is npos, and npos - start still exceeds what is left, so substr
        // takes the rest. "a,,b" gives "a", "" and "b".
        values.push_back(text->substr(start, at - start));
        if (at == std::string::npos) break;
        start = at + separator.size();
    }
    return values;
}

std::string LocalStorage::GetStringOrDefault(const std::string& key) {
    if (!HasKey(key)) return DEFAULT_STRING;
    // A key can be present and still give no text; that case gets the default too.
    return GetString(key).value_or(DEFAULT_STRING);
}

void LocalStorage::SetStringArray(const std::string& key, const std::vector<std::string>& values) {
    std::string joined;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) joined += SEPARATOR();
        joined += values[i];
    }
    SetString(key, joined);
}

void LocalStorage::DeleteFiles() {
    const auto path = std::filesystem::path(DataFolders::Current().persistentData) / kStrayFileName;
    std::error_code ec;
    // The error_code overload keeps a missing file or a failed removal from throwing.
    std::filesystem::remove(path, ec);
}

bool LocalStorage::DeserializeData(const std::map<std::string, std::string>& data) {
    engine::Log::Debug("[LocalStorage] DeserializeData - {}", data.size());
    for (const auto& [key, text] : data) {
        bool ignored = false;
        for (auto k : LocalStorageKeys::MIGRATION_KEYS_TO_IGNORE)
            ignored = ignored || k == key;
        if (ignored) continue;
        if (LocalStorageKeys::IsIntegerKey(key)) {
            // When ParseInteger gives nothing, control falls through and the text is stored
            // unchanged.
            if (auto n = BaseModel::ParseInteger(text, INT_MIN, INT_MAX)) {
                SetInt(key, static_cast<int>(*n));
                continue;
            }
        }
        SetString(key, text);
    }
    engine::Log::Debug("[LocalStorage] DeserializeData Complete");
    return true;
}

std::string LocalStorage::GetSerializedDataJSON(const Entries& data) {
    std::string out = "{ ";
    bool first = true;
    for (const auto& [key, value] : data) {
        if (!first) out += ", ";
        first = false;
        out += "\"" + key + "\":";
        const std::int64_t* integer = value.AsInteger();
        const bool bare = (integer && *integer >= INT_MIN && *integer <= INT_MAX) || value.AsDouble();
        // A null is given empty text here, without calling TextForm on it.
        const std::string text = value.isNull() ? std::string() : value.TextForm();
        out += bare ? text : "\"" + text + "\"";
    }
    return out + " }";
}

}  // namespace vexmoor
