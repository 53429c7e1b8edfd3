/*
 * Hands reminders to the device's notification service and turns its standard exceptions into a
 * log line, plus a false result when scheduling. The short overload only fills in the long one,
 * which builds a single engine notification. Both draw on one id counter that a clear sets back to
 * 1, so a series gets the same ids again only when it is cleared first and scheduled in the same
 * order.
 */
#include "game/device/GCM.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/device/Device.h"

namespace vexmoor {

bool GCM::ScheduleLocalNotification(std::int32_t delayInSeconds, const std::string& title,
                                    const std::string& text) {
    // The body text also travels as the notification's data, and the large icon is left empty.
    return ScheduleLocalNotification(static_cast<std::int64_t>(delayInSeconds), title, text, text, title,
                                     text, title, text, text, "", kSmallIcon);
}

bool GCM::ScheduleLocalNotification(std::int64_t delayInSeconds, const std::string& title,
                                    const std::string& text, const std::string& /*tickerText*/,
                                    const std::string& /*groupHeader*/,
                                    const std::string& /*groupDescription*/,
                                    const std::string& /*expandedHeader*/,
                                    const std::string& /*expandedSummary*/, const std::string& data,
                                    const std::string& largeIcon, const std::string& smallIcon) {
    engine::LocalNotification n;
    // The id is taken before the device is asked, so a failed attempt uses one up: if 2 throws,
    // the next reminder gets 3.
    n.id = nextId_++;
    n.title = title;
    n.body = text;
    n.delaySeconds = delayInSeconds;
    n.smallIcon = smallIcon;
    n.largeIcon = largeIcon;
    n.data = data;
    try {
        engine::Device::notifications().Schedule(n);
        return true;
    } catch (const std::exception& e) {
        engine::Log::Error("EXCEPTION {}", e.what());
        return false;
    }
}

void GCM::ClearAllNotifications() {
    // Reset outside the try, so the count restarts even when the device's cancel throws.
    nextId_ = 1;
    try {
        engine::Device::notifications().CancelAll();
    } catch (const std::exception& e) {
        engine::Log::Error("[GCM] ClearAllNotifications Exception: {}", e.what());
    }
}

}  // namespace vexmoor
