#pragma once
#include <chrono>
#include <cstdint>
#include <string>

namespace vexmoor {

// The reminders scheduled at every menu visit of a returning player: three within twelve hours, then
// one map-of-the-day reminder a day for a week. An earlier series is cancelled first.
class LocalNotificationManager {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    static constexpr const char* kTitle = "Vexmoor";
    static constexpr int kDailyReminderDays = 7;
    static constexpr std::int64_t kSecondsPerDay = 86400;

    static void SetupLocalNotifications();
    static void ScheduleAppointmentNotifications();
    static void ScheduleNotification(const std::string& body, std::int64_t delayInSeconds);
    static void ScheduleNotification(const std::string& body, TimePoint alertTime);
    static void CancelAllNotification();
};

}  // namespace vexmoor
