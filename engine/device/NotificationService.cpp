#include "engine/device/NotificationService.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

void NotificationService::ScheduleAt(LocalNotification notification, Clock::time_point at,
                                     Clock::time_point now) {
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(at - now).count();
    notification.delaySeconds = std::max<std::int64_t>(seconds, 0);
    Schedule(notification);
}

void DesktopNotificationService::Schedule(const LocalNotification& n) {
    Log::Info("[Notifications] would post #{} in {} s: \"{}\" / \"{}\"", n.id, n.delaySeconds, n.title,
              n.body);
}

void DesktopNotificationService::Cancel(int id) { Log::Info("[Notifications] would cancel #{}", id); }

void DesktopNotificationService::CancelAll() { Log::Info("[Notifications] would cancel all"); }

}  // namespace engine
