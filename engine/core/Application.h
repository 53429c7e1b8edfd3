#pragma once
#include <functional>
#include <string>

namespace engine {

// Where the app keeps its files, and the app-level state scripts may ask about.
struct ApplicationPaths {
    std::string resources;       // shipped assets (read-only; inside the package on Android)
    std::string persistentData;  // writable, survives updates
};

class Application {
public:
    static const std::string& resourcesPath() { return paths_.resources; }
    static const std::string& persistentDataPath() { return paths_.persistentData; }
    static std::string streamingAssetsPath() { return paths_.resources; }
    static std::string internalFilesPath() { return paths_.persistentData + "/files"; }
    static std::string externalFilesPath() { return paths_.persistentData + "/external"; }
    static const std::string& platform() { return platform_; }
    static bool isMobilePlatform() { return platform_ == "Android"; }
    static bool isPaused() { return paused_; }
    static bool isFocused() { return focused_; }
    static bool isQuitting() { return quitRequested_; }
    static bool isEditor() { return editor_; }
    static bool isDevelopmentBuild() { return developer_; }

    static void Quit() { quitRequested_ = true; }
    // Called when the player switches the window to or from full screen (F11, Alt+Enter), so the game can
    // keep the choice for the next start. Kept by the running engine, like the rest of the app state.
    [[nodiscard]] static std::function<void(bool fullscreen)>& onFullscreenChanged();
    static bool OpenURL(const std::string& url);

    // Resolves a path of the shipped resources ("fonts/DejaVuSans.ttf").
    static std::string ResourcePath(const std::string& relative) { return paths_.resources + "/" + relative; }

private:
    friend class Engine;
    static inline ApplicationPaths paths_;
    static inline std::string platform_;
    static inline bool paused_ = false;
    static inline bool focused_ = true;
    static inline bool quitRequested_ = false;
    static inline bool editor_ = false;
    static inline bool developer_ = false;
};

}  // namespace engine
