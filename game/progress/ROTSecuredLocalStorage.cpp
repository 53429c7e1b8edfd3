/*
 * Extends JSONLocalStorage in two ways: the document's text passes through ROT47 when it is
 * serialized and deserialized, and a change to an important key is followed by a fresh hash.
 * SetInt, SetString and DeleteKey let the base class change the document first and call
 * SaveWithHash afterwards, since the hash is computed from the values as stored.
 */
#include "game/progress/ROTSecuredLocalStorage.h"

#include <openssl/evp.h>

#include "game/data/Util.h"
#include "game/progress/LocalStorageKeys.h"
#include "game/progress/ROT47.h"

namespace vexmoor {

void ROTSecuredLocalStorage::SetInt(const std::string& key, int value) {
    JSONLocalStorage::SetInt(key, value);
    if (LocalStorageKeys::IsImportant(key)) SaveWithHash();
}

void ROTSecuredLocalStorage::SetString(const std::string& key, const std::optional<std::string>& value) {
    JSONLocalStorage::SetString(key, value);
    if (LocalStorageKeys::IsImportant(key)) SaveWithHash();
}

void ROTSecuredLocalStorage::DeleteKey(const std::string& key) {
    JSONLocalStorage::DeleteKey(key);
    if (LocalStorageKeys::IsImportant(key)) SaveWithHash();
}

void ROTSecuredLocalStorage::SaveWithHash() {
    // The qualified call bypasses this class's SetString, so storing the hash cannot start another
    // round of hashing.
    JSONLocalStorage::SetString(LocalStorageKeys::HASH_KEY,
                                Util::SHA1Encode(GetSerializedDataForHashString()));
}

std::string ROTSecuredLocalStorage::GetSerializedDataForHashString() {
    std::string text;
    bool first = true;
    for (auto key : LocalStorageKeys::IMPORTANT_KEYS) {
        if (!first) text += ",";
        first = false;
        // A missing value adds nothing but its comma stays, which keeps positions fixed. Texts
        // "3", "Ann", "5", "1" and a missing last one give "3,Ann,5,1," before CB_RANDOM.
        text += GetString(std::string(key)).value_or("");
    }
    text += CB_RANDOM;
    return text;
}

std::optional<std::string> ROTSecuredLocalStorage::Serialize(const JsonDocument& data) {
    auto text = JSONLocalStorage::Serialize(data);
    if (!text) return std::nullopt;
    return ROT47(*text);
}

void ROTSecuredLocalStorage::Deserialize(const std::optional<std::string>& data) {
    if (!data) {
        JSONLocalStorage::Deserialize(std::nullopt);
        return;
    }
    JSONLocalStorage::Deserialize(ROT47(*data));
}

std::string ROTSecuredLocalStorage::Encode(std::string_view value) {
    const std::string rotated = ROT47(value);
    // Base64 makes 4 characters from each started group of 3 bytes, and EVP_EncodeBlock also
    // writes a terminating NUL that its result does not count. 5 bytes need 4 * 2 + 1 = 9, and the
    // resize leaves 8.
    std::string out(4 * ((rotated.size() + 2) / 3) + 1, '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(rotated.data()),
                            static_cast<int>(rotated.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

std::optional<std::string> ROTSecuredLocalStorage::Decode(std::string_view value) {
    if (value.size() % 4 != 0) return std::nullopt;
    std::string out(3 * (value.size() / 4) + 1, '\0');
    int n =
        EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(value.data()), static_cast<int>(value.size()));
    if (n < 0) return std::nullopt;
    // The block decoder counts the padding as bytes; drop them.
    std::size_t length = static_cast<std::size_t>(n);
    // "QUI=" decodes to a count of 3, and its one '=' brings the length to 2.
    if (value.size() >= 1 && value.back() == '=') --length;
    if (value.size() >= 2 && value[value.size() - 2] == '=') --length;
    out.resize(length);
    return ROT47(out);
}

}  // namespace vexmoor
