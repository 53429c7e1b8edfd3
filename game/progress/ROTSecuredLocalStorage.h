#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/progress/JSONLocalStorage.h"

namespace vexmoor {

// The store the game uses: the save file holds the JSON text scrambled with ROT47, and "hash_key" holds
// the SHA-1 of the important keys. Nothing checks the hash; it is kept current so old tools stay happy.
class ROTSecuredLocalStorage : public JSONLocalStorage {
public:
    // Appended to the hashed text. Stored hashes depend on it: it never changes.
    static constexpr std::string_view CB_RANDOM = "Vx7#qLm2@Rt9!pZe4$Kw8&Nb3*Hd6^J";
    static_assert(CB_RANDOM.size() == 31);

    ROTSecuredLocalStorage() : JSONLocalStorage(DeferInitialize{}) { Initialize(); }

    void SetInt(const std::string& key, int value) override;
    void SetString(const std::string& key, const std::optional<std::string>& value) override;
    bool ValidateStorage() override { return true; }
    void SaveWithHash() override;
    void DeleteKey(const std::string& key) override;

    // The hashed text: the five important values joined by ",", then CB_RANDOM.
    std::string GetSerializedDataForHashString();

    // UTF-8 bytes, ROT47 on each, then Base64; and back.
    static std::string Encode(std::string_view value);
    static std::optional<std::string> Decode(std::string_view value);

protected:
    std::optional<std::string> Serialize(const JsonDocument& data) override;
    void Deserialize(const std::optional<std::string>& data) override;
};

}  // namespace vexmoor
