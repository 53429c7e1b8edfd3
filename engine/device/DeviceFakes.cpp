/*
 * Records what the game asks of the device and answers bridge calls from preset results.
 * FakeDevice installs one fake per slot and keeps references to them, while the Device slots own
 * the objects.
 */
#include "engine/device/DeviceFakes.h"

#include <algorithm>
#include <stdexcept>

namespace engine {

std::optional<std::string> FakeAndroidBridge::CallStatic(const std::string& className,
                                                         const std::string& method,
                                                         const std::vector<BridgeArg>& args) {
    // Recorded first, so calls that throw or find no bridge are in the list too.
    calls.push_back({className, method, args});
    std::string key = className + "." + method;
    // Checked before availability: a key in failing throws even when available is false.
    if (failing.count(key)) throw std::runtime_error("java.lang.RuntimeException: " + key + " failed");
    if (!available) return std::nullopt;
    auto it = results.find(key);
    if (it == results.end()) return std::nullopt;
    return it->second;
}

void FakeNotificationService::Schedule(const LocalNotification& notification) {
    calls.push_back({Op::Schedule, notification});
    // An id scheduled again loses its old entry and moves to the end of pending.
    std::erase_if(pending, [&](const LocalNotification& n) { return n.id == notification.id; });
    pending.push_back(notification);
}

void FakeNotificationService::Cancel(int id) {
    calls.push_back({Op::Cancel, {}, id});
    std::erase_if(pending, [&](const LocalNotification& n) { return n.id == id; });
}

void FakeNotificationService::CancelAll() {
    calls.push_back({Op::CancelAll, {}});
    pending.clear();
}

namespace {

template <typename Fake, typename Setter>
Fake& Install(Setter set) {
    auto fake = std::make_unique<Fake>();
    // The reference is taken before ownership moves to the slot; the object itself stays where it
    // is on the heap.
    Fake& ref = *fake;
    set(std::move(fake));
    return ref;
}

}  // namespace

FakeDevice::FakeDevice()
    : bridge(Install<FakeAndroidBridge>(&Device::SetBridge)),
      notifications(Install<FakeNotificationService>(&Device::SetNotifications)),
      vibrator(Install<FakeVibrator>(&Device::SetVibrator)),
      push(Install<FakePushService>(&Device::SetPush)),
      shareSheet(Install<FakeShareSheet>(&Device::SetShareSheet)),
      storeLink(Install<FakeStoreLink>(&Device::SetStoreLink)) {}

// Destroys the fakes, so references copied out of this object must not outlive it.
FakeDevice::~FakeDevice() { Device::Reset(); }

}  // namespace engine
