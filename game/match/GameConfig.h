#pragma once
#include <string>

namespace vexmoor {

// Build constants, and the service ids and keys. The ids and keys live in "GameSettings.json" (shipped
// under resources/, replaceable by a copy in the data folder) rather than in the code; they are read on
// first use.
class GameConfig {
public:
    static constexpr const char* BundleVersion = "1.01";
    static constexpr const char* BundleVersionCode = "101";
    static constexpr const char* kSettingsFile = "GameSettings";
    // The store page that rating and the share texts point at.
    static constexpr const char* StorePackage = "com.vexmoor.game";
    static constexpr const char* kPanelsMenu = "panels";
    static constexpr const char* kClassicMenu = "classic";

    static const std::string& PUSH_APPID();
    static const std::string& PUSH_SENDER_ID();
    static const std::string& FlurryApiKey();
    static const std::string& AmplitudeApiKey();
    static const std::string& RoomServer();  // "HOST:PORT" of the room service
    // "menu_variant": the sliding-panel menu ("panels", the default) or the classic one ("classic").
    static const std::string& MenuVariant();

    // Reads the settings now (start-up does this); a missing or non-text value is logged and left empty.
    static void Load();
    static void Unload();  // the next read loads again (tests, after changing the files)
};

}  // namespace vexmoor
