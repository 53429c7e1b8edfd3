/*
 * Reads the settings file once and serves its values from memory. The getters go through Current,
 * which calls Load when nothing is held yet, and Load fills one shared Settings object. Each key
 * is looked up in the chosen copy first and then in the shipped file.
 */
#include "game/match/GameConfig.h"

#include <optional>

#include "engine/core/Log.h"
#include "game/data/BaseModel.h"
#include "game/data/DataFolders.h"
#include "game/data/Util.h"
#include "net/Protocol.h"

namespace vexmoor {

namespace {

struct Settings {
    std::string pushAppId, pushSenderId, flurryApiKey, amplitudeApiKey, roomServer, menuVariant;
};

// A function-local static is built on first use, so a getter called during static initialisation
// finds it ready.
std::optional<Settings>& Loaded() {
    static std::optional<Settings> settings;
    return settings;
}

const Settings& Current() {
    if (!Loaded()) GameConfig::Load();
    return *Loaded();
}

}  // namespace

void GameConfig::Load() {
    const LoadedDocument chosen = Util::LoadFromCacheOrResource(kSettingsFile);
    // A data-folder copy that leaves a key out still gets the shipped value.
    const std::string shippedPath = DataFolders::Current().shippedAssets + "/" + kSettingsFile + ".json";
    // When the chosen document is the shipped one, it is reused and not parsed again.
    JsonDocument shipped = chosen.source == shippedPath ? chosen.doc : nullptr;
    auto find = [&](const char* key) -> std::optional<std::string> {
        if (auto value = BaseModel(chosen.doc).GetString(key)) return *value;
        // The shipped file is opened only once a key is found missing from the chosen copy.
        if (!shipped && chosen.doc) shipped = Util::DeSerializeJsonDocFromResource(shippedPath);
        return BaseModel(shipped).GetString(key);
    };
    auto read = [&](const char* key) -> std::string {
        if (auto value = find(key)) return *value;
        engine::Log::Error("[GameConfig] {}.json: {} is missing or not a string", kSettingsFile, key);
        return {};
    };
    // The values fill Settings by position, so their order must match the order of its fields.
    Loaded() = Settings{read("PUSH_APPID"),
                        read("PUSH_SENDER_ID"),
                        read("FlurryApiKey"),
                        read("AmplitudeApiKey"),
                        find("RoomServer").value_or(net::kDefaultAddress),
                        find("menu_variant").value_or(kPanelsMenu)};
    // Callers of MenuVariant can rely on getting one of the two known names.
    if (Loaded()->menuVariant != kPanelsMenu && Loaded()->menuVariant != kClassicMenu) {
        engine::Log::Error(
            "[GameConfig] {}.json: menu_variant \"{}\" is neither \"{}\" nor \"{}\"; using \"{}\"",
            kSettingsFile, Loaded()->menuVariant, kPanelsMenu, kClassicMenu, kPanelsMenu);
        Loaded()->menuVariant = kPanelsMenu;
    }
}

// The getters return references into these settings, so none may be kept across this call.
void GameConfig::Unload() { Loaded().reset(); }

const std::string& GameConfig::PUSH_APPID() { return Current().pushAppId; }
const std::string& GameConfig::PUSH_SENDER_ID() { return Current().pushSenderId; }
const std::string& GameConfig::FlurryApiKey() { return Current().flurryApiKey; }
const std::string& GameConfig::AmplitudeApiKey() { return Current().amplitudeApiKey; }
const std::string& GameConfig::RoomServer() { return Current().roomServer; }
const std::string& GameConfig::MenuVariant() { return Current().menuVariant; }

}  // namespace vexmoor
