#include "game/match/PushNotifications.h"

#include "engine/core/Log.h"

namespace vexmoor {

namespace {

class LoggingPushNotifications : public PushNotifications {
public:
    void StartInit(const std::string& /*appId*/, const std::string& /*senderId*/) override {
        engine::Log::Info("[PushNotifications] no push service on this device; starting the stand-in");
    }
    void HandleNotificationOpened(Handler) override {}
    void HandleNotificationReceived(Handler) override {}
    void HideWhileInFocus() override {}
    void EndInit() override { engine::Log::Info("[PushNotifications] ready"); }
};

std::unique_ptr<PushNotifications>& Service() {
    static std::unique_ptr<PushNotifications> service = std::make_unique<LoggingPushNotifications>();
    return service;
}

}  // namespace

PushNotifications& PushNotifications::Current() { return *Service(); }

void PushNotifications::Use(std::unique_ptr<PushNotifications> service) {
    Service() = service ? std::move(service) : std::make_unique<LoggingPushNotifications>();
}

}  // namespace vexmoor
