/*
 * Connects the game's notification calls to the device's push service, which is started by EndInit
 * with the ids StartInit stored, and lets another service be put in its place.
 */
#include "game/match/PushNotifications.h"

#include "engine/device/Device.h"
#include "engine/device/PushService.h"

namespace vexmoor {

namespace {

// The device's push service (a logging stand-in on desktop). It starts once the handlers are in place.
class DevicePushNotifications : public PushNotifications {
public:
    // Only remembers the ids; nothing starts before EndInit, which leaves room to set the handlers
    // in between.
    void StartInit(const std::string& appId, const std::string& senderId) override {
        appId_ = appId;
        senderId_ = senderId;
    }
    void HandleNotificationOpened(Handler handler) override {
        // The handler is copied into the callback because it is called long after this method
        // returns. The message itself is not passed on.
        engine::Device::push().SetOpenedHandler([handler](const engine::PushMessage&) {
            if (handler) handler();
        });
    }
    void HandleNotificationReceived(Handler handler) override {
        engine::Device::push().SetReceivedHandler([handler](const engine::PushMessage&) {
            if (handler) handler();
        });
    }
    void HideWhileInFocus() override { engine::Device::push().SetDisplayInForeground(false); }
    void EndInit() override { engine::Device::push().Start(appId_, senderId_); }

private:
    std::string appId_;
    std::string senderId_;
};

// Built on first use, so it is ready however early another static object asks for it.
std::unique_ptr<PushNotifications>& Service() {
    static std::unique_ptr<PushNotifications> service = std::make_unique<DevicePushNotifications>();
    return service;
}

}  // namespace

PushNotifications& PushNotifications::Current() { return *Service(); }

void PushNotifications::Use(std::unique_ptr<PushNotifications> service) {
    // Replacing the service destroys the one before, so a reference from an earlier Current() must
    // not be used after this.
    Service() = service ? std::move(service) : std::make_unique<DevicePushNotifications>();
}

}  // namespace vexmoor
