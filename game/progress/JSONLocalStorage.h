#pragma once
#include <optional>
#include <string>

#include "game/progress/LocalStorage.h"

namespace vexmoor {

// Keeps every entry in one JSON document in memory and rewrites the whole save file after each change.
//
// The file is replaced atomically (temporary file, flush, rename), so a crash mid-write leaves the old
// save or the new one. A save that cannot be parsed is moved aside ("<name>.damaged-<time>") and logged
// before the store starts empty, so the next write cannot destroy the player's progress. A failed write
// is logged, the values stay in memory, and the next change writes again.
class JSONLocalStorage : public LocalStorage {
public:
    // Shared by every store object, as there is one save file.
    static inline std::string FILE_PATH;
    static inline std::string PersistentDataPath;  // only shown in a debug line
    static inline JsonDocument DATA;

    JSONLocalStorage() { Initialize(); }

    int GetInt(const std::string& key) override;
    float GetFloat(const std::string& key) override;
    std::optional<std::string> GetString(const std::string& key) override;
    void SetInt(const std::string& key, int value) override { Set(key, value); }
    void SetFloat(const std::string& key, float value) override { Set(key, static_cast<double>(value)); }
    void SetString(const std::string& key, const std::optional<std::string>& value) override;
    void Initialize() override;
    bool HasKey(const std::string& key) override { return DATA && DATA->Contains(key); }
    void Save() override { WriteDataToFile(); }
    bool ValidateStorage() override { return true; }
    void DeleteKey(const std::string& key) override;
    void DeleteAll() override;
    Entries GetSerializedData() override;
    Entries GetSerializedDataForHash() override { return GetSerializedData(); }

    // Whether the last write reached the disk.
    bool lastWriteSucceeded() const { return lastWriteSucceeded_; }

protected:
    struct DeferInitialize {};
    explicit JSONLocalStorage(DeferInitialize) {}  // for subclasses whose overrides Initialize needs

    virtual void ReadDataFromFile();
    virtual void Deserialize(const std::optional<std::string>& data);
    virtual void WriteDataToFile();
    virtual std::optional<std::string> Serialize(const JsonDocument& data);
    virtual const JsonValue* Get(const std::string& key);
    void Set(const std::string& key, JsonValue value);

private:
    void MoveDamagedFileAside(const std::string& why);

    bool lastWriteSucceeded_ = true;
    std::string parseProblem_;  // why the last Deserialize found no object
};

}  // namespace vexmoor
