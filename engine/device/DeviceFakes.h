#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/device/Device.h"

namespace engine {

// Stand-ins for the phone's services that remember every call, for tests and for headless runs that
// check what the game asked of the device. FakeDevice installs a full set.

class FakeAndroidBridge final : public AndroidBridge {
public:
    struct Call {
        std::string className;
        std::string method;
        std::vector<BridgeArg> args;
    };

    bool available = true;
    std::optional<AndroidObject> activity = AndroidObject{"currentActivity"};
    std::map<std::string, std::string> results;  // "Class.method" → what the call returns
    std::set<std::string> failing;  // "Class.method" → the call throws, as a Java exception would
    std::vector<Call> calls;

    bool isAvailable() const override { return available; }
    std::optional<AndroidObject> currentActivity() override { return available ? activity : std::nullopt; }
    std::optional<std::string> CallStatic(const std::string& className, const std::string& method,
                                          const std::vector<BridgeArg>& args) override;
};

class FakeNotificationService final : public NotificationService {
public:
    enum class Op { Schedule, Cancel, CancelAll };
    struct Call {
        Op op;
        LocalNotification notification;  // Schedule
        int id = 0;                      // Cancel
    };

    std::vector<Call> calls;
    std::vector<LocalNotification> pending;  // scheduled and not cancelled, in scheduling order

    void Schedule(const LocalNotification& notification) override;
    void Cancel(int id) override;
    void CancelAll() override;
};

class FakeVibrator final : public Vibrator {
public:
    struct Pattern {
        std::vector<std::int64_t> lengths;
        int repeat;
    };

    bool present = true;
    std::vector<std::int64_t> pulses;  // milliseconds, in call order
    std::vector<Pattern> patterns;
    int cancels = 0;

    bool hasVibrator() const override { return present; }
    void Vibrate(std::int64_t milliseconds) override { pulses.push_back(milliseconds); }
    void Vibrate(const std::vector<std::int64_t>& pattern, int repeat) override {
        patterns.push_back({pattern, repeat});
    }
    void Cancel() override { ++cancels; }
};

class FakePushService final : public PushService {
public:
    struct StartCall {
        std::string appId;
        std::string senderId;
    };
    std::vector<StartCall> starts;

    void Start(const std::string& appId, const std::string& senderId) override {
        starts.push_back({appId, senderId});
    }
    bool started() const override { return !starts.empty(); }

    // What the service would send: each goes to the game's handler.
    using PushService::DeliverOpened;
    using PushService::DeliverReceived;
    using PushService::DeliverToken;
};

class FakeShareSheet final : public ShareSheet {
public:
    struct Shared {
        std::string text;
        std::string subject;
    };
    std::vector<Shared> shares;

    void Share(const std::string& text, const std::string& subject) override {
        shares.push_back({text, subject});
    }
};

class FakeStoreLink final : public StoreLink {
public:
    std::vector<std::string> opened;  // package names
    bool opens = true;

    bool Open(const std::string& packageName) override {
        opened.push_back(packageName);
        return opens;
    }
};

// Puts a fake into every Device slot for its lifetime, then the desktop implementations back.
class FakeDevice {
public:
    FakeDevice();
    ~FakeDevice();
    FakeDevice(const FakeDevice&) = delete;
    FakeDevice& operator=(const FakeDevice&) = delete;

    FakeAndroidBridge& bridge;
    FakeNotificationService& notifications;
    FakeVibrator& vibrator;
    FakePushService& push;
    FakeShareSheet& shareSheet;
    FakeStoreLink& storeLink;
};

}  // namespace engine
