#pragma once
#include <functional>
#include <memory>
#include <string>

namespace vexmoor {

// What the game asks of the push-notification service, over the device's push service. Tests may put
// their own in its place.
class PushNotifications {
public:
    using Handler = std::function<void()>;

    virtual ~PushNotifications() = default;
    virtual void StartInit(const std::string& appId, const std::string& senderId) = 0;
    virtual void HandleNotificationOpened(Handler handler) = 0;
    virtual void HandleNotificationReceived(Handler handler) = 0;
    virtual void HideWhileInFocus() = 0;  // notifications that arrive while the game is in front stay hidden
    virtual void EndInit() = 0;

    static PushNotifications& Current();
    static void Use(std::unique_ptr<PushNotifications> service);  // null goes back to the device's service
};

}  // namespace vexmoor
