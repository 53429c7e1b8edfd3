#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/data/JsonValue.h"

namespace vexmoor {

// The player's persistent key/value store, kept in one save file. The typed conveniences (defaults,
// flags, string arrays, increments) are written here once over a few primitives.
class LocalStorage {
public:
    using Entries = std::vector<std::pair<std::string, JsonValue>>;

    static constexpr int DEFAULT_INT = 0;
    static constexpr float DEFAULT_FLOAT = 0;
    static inline const std::string DEFAULT_STRING;
    static constexpr const char* TYPE_INT = "int";
    static constexpr const char* TYPE_FLOAT = "float";
    static constexpr const char* TYPE_STRING = "string";
    static constexpr const char* kSaveFileName = "21c8284f-3eb3-7f86-70f1-5b49ce72a0b1";

    // The store of the game, created (and read from the save file) on first use.
    static LocalStorage& Instance();
    // Drops the store; the next Instance() reads the save file again, as a new process would.
    static void ResetInstance();

    virtual ~LocalStorage() = default;

    virtual std::string SEPARATOR() const { return ","; }
    virtual int GetInt(const std::string& key) = 0;
    virtual float GetFloat(const std::string& key) = 0;
    virtual std::optional<std::string> GetString(const std::string& key) = 0;
    virtual std::optional<std::vector<std::string>> GetStringArray(const std::string& key);
    virtual bool GetBool(const std::string& key) { return GetInt(key) == 1; }
    virtual int GetIntOrDefault(const std::string& key) { return HasKey(key) ? GetInt(key) : DEFAULT_INT; }
    virtual float GetFloatOrDefault(const std::string& key) {
        return HasKey(key) ? GetFloat(key) : DEFAULT_FLOAT;
    }
    virtual std::string GetStringOrDefault(const std::string& key);
    virtual bool GetBoolOrDefault(const std::string& key) { return HasKey(key) && GetInt(key) == 1; }
    virtual void SetInt(const std::string& key, int value) = 0;
    virtual void SetFloat(const std::string& key, float value) = 0;
    virtual void SetString(const std::string& key,
                           const std::optional<std::string>& value) = 0;  // nullopt: null
    virtual void SetStringArray(const std::string& key, const std::vector<std::string>& values);
    virtual void SetBool(const std::string& key, bool value) { SetInt(key, value ? 1 : 0); }
    virtual void Increment(const std::string& key) { SetInt(key, GetIntOrDefault(key) + 1); }
    virtual void Decrement(const std::string& key) { SetInt(key, GetIntOrDefault(key) - 1); }
    virtual void Initialize() = 0;
    virtual bool HasKey(const std::string& key) = 0;
    virtual void Save() = 0;
    virtual void SaveWithHash() { Save(); }
    virtual void DeleteFiles();
    virtual bool ValidateStorage() = 0;
    virtual void DeleteKey(const std::string& key) = 0;
    virtual void DeleteAll() = 0;
    virtual Entries GetSerializedData() = 0;
    virtual Entries GetSerializedDataForHash() = 0;
    // Imports another store's entries by their text. Integer keys of the profile are stored as integers
    // when their text is one; every other key keeps its text, so "007" stays "007".
    virtual bool DeserializeData(const std::map<std::string, std::string>& data);

    // Readable dumps for diagnostics (values are not escaped).
    std::string GetSerializedDataJSON() { return GetSerializedDataJSON(GetSerializedData()); }
    std::string GetSerializeDataForHashJSON() { return GetSerializedDataJSON(GetSerializedDataForHash()); }
    static std::string GetSerializedDataJSON(const Entries& data);

private:
    static std::unique_ptr<LocalStorage>& _Instance();
};

}  // namespace vexmoor
