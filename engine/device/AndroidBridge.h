#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace engine {

// A Java object held on the game's behalf (the current activity); opaque outside the Android backend.
struct AndroidObject {
    std::string handle;
    bool operator==(const AndroidObject&) const = default;
};

// One argument of a bridged call: Java strings, longs and objects are what the game's plug-ins take.
using BridgeArg = std::variant<std::string, std::int64_t, AndroidObject>;

std::string DescribeBridgeArgs(const std::vector<BridgeArg>& args);  // for logs: ("a", 12, <activity>)

// Calls into Android classes by name, for plug-ins the engine knows nothing about. Off Android there is
// no activity and every call answers nullopt, so callers can tell "not here" from a result.
class AndroidBridge {
public:
    virtual ~AndroidBridge() = default;

    virtual bool isAvailable() const = 0;  // running on Android with the bridge up
    virtual std::optional<AndroidObject> currentActivity() = 0;
    // Calls the static method `method` of `className` ("com.example.plugin.Notifier"). The result is the
    // returned value as text, or nullopt for a void method, no bridge, or a failed call. Java exceptions
    // come back as std::runtime_error with the exception's text.
    virtual std::optional<std::string> CallStatic(const std::string& className, const std::string& method,
                                                  const std::vector<BridgeArg>& args) = 0;
};

// Desktop: no Android, so nothing is called; each call is logged so a run shows what a phone would do.
class DesktopAndroidBridge final : public AndroidBridge {
public:
    bool isAvailable() const override { return false; }
    std::optional<AndroidObject> currentActivity() override { return std::nullopt; }
    std::optional<std::string> CallStatic(const std::string& className, const std::string& method,
                                          const std::vector<BridgeArg>& args) override;
};

}  // namespace engine
