#pragma once
#include <memory>

#include "engine/device/AndroidBridge.h"
#include "engine/device/NotificationService.h"
#include "engine/device/PushService.h"
#include "engine/device/ShareSheet.h"
#include "engine/device/StoreLink.h"
#include "engine/device/Vibrator.h"

namespace engine {

// The one place the game finds the phone's services. Each slot starts empty and is filled on first use with
// the desktop implementation; the Android backend installs its own at start-up, and tests install fakes
// (see DeviceFakes.h). The slots belong to the process, not to an engine: whoever installs a service
// restores the slot when done (Reset). Main thread only.
class Device {
public:
    static AndroidBridge& bridge();
    static NotificationService& notifications();
    static Vibrator& vibrator();
    static PushService& push();
    static ShareSheet& shareSheet();
    static StoreLink& storeLink();

    // A null pointer puts the desktop implementation back.
    static void SetBridge(std::unique_ptr<AndroidBridge> service);
    static void SetNotifications(std::unique_ptr<NotificationService> service);
    static void SetVibrator(std::unique_ptr<Vibrator> service);
    static void SetPush(std::unique_ptr<PushService> service);
    static void SetShareSheet(std::unique_ptr<ShareSheet> service);
    static void SetStoreLink(std::unique_ptr<StoreLink> service);
    static void Reset();  // every slot back to the desktop implementation
};

}  // namespace engine
