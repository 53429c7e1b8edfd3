/*
 * Holds one process-wide set of device services and hands them out by reference. A getter fills an
 * empty slot with its default implementation, while a setter replaces whatever the slot held.
 */
#include "engine/device/Device.h"

namespace engine {
namespace {

struct Slots {
    std::unique_ptr<AndroidBridge> bridge;
    std::unique_ptr<NotificationService> notifications;
    std::unique_ptr<Vibrator> vibrator;
    std::unique_ptr<PushService> push;
    std::unique_ptr<ShareSheet> shareSheet;
    std::unique_ptr<StoreLink> storeLink;
};

// The static is built on the first call, so the slots exist however early a service is asked for.
Slots& slots() {
    static Slots s;
    return s;
}

// Callers name only Desktop; Service is deduced from the slot.
template <typename Desktop, typename Service>
Service& Filled(std::unique_ptr<Service>& slot) {
    if (!slot) slot = std::make_unique<Desktop>();
    return *slot;
}

}  // namespace

AndroidBridge& Device::bridge() { return Filled<DesktopAndroidBridge>(slots().bridge); }
NotificationService& Device::notifications() {
    return Filled<DesktopNotificationService>(slots().notifications);
}
Vibrator& Device::vibrator() { return Filled<DesktopVibrator>(slots().vibrator); }
PushService& Device::push() { return Filled<DesktopPushService>(slots().push); }
ShareSheet& Device::shareSheet() { return Filled<DesktopShareSheet>(slots().shareSheet); }
StoreLink& Device::storeLink() { return Filled<UrlStoreLink>(slots().storeLink); }

// Moving the new service in destroys the old one, so references obtained earlier from the getter
// no longer hold. The other setters work the same way.
void Device::SetBridge(std::unique_ptr<AndroidBridge> service) { slots().bridge = std::move(service); }
void Device::SetNotifications(std::unique_ptr<NotificationService> service) {
    slots().notifications = std::move(service);
}
void Device::SetVibrator(std::unique_ptr<Vibrator> service) { slots().vibrator = std::move(service); }
void Device::SetPush(std::unique_ptr<PushService> service) { slots().push = std::move(service); }
void Device::SetShareSheet(std::unique_ptr<ShareSheet> service) { slots().shareSheet = std::move(service); }
void Device::SetStoreLink(std::unique_ptr<StoreLink> service) { slots().storeLink = std::move(service); }

// Destroys all installed services at once; the next getter call builds a default again.
void Device::Reset() { slots() = Slots{}; }

}  // namespace engine
