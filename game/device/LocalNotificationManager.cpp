/*
 * Plans the whole run of reminders for a player who stays away, and wipes the earlier run before
 * doing so. Each entry goes from a delay to a moment on the engine clock and back to whole seconds
 * before it reaches GCM. Clearing must come first because it also restarts the ids.
 */
#include "game/device/LocalNotificationManager.h"

#include <array>
#include <utility>

#include "engine/core/Clock.h"
#include "game/data/Util.h"
#include "game/device/GCM.h"

namespace vexmoor {

namespace {

// Delays in seconds: half an hour, six hours and twelve hours.
constexpr std::array<std::pair<std::int64_t, const char*>, 3> kFirstHours{{
    {1800, "Defend your base COMRADE!"},
    {21600, "Destroy all those who target our base"},
    {43200, "Enemy reinforcements in bound"},
}};
constexpr const char* kDailyText = "New base location is under ATTACK! Play MAP OF THE DAY.";

}  // namespace

void LocalNotificationManager::SetupLocalNotifications() {
    CancelAllNotification();
    ScheduleAppointmentNotifications();
}

void LocalNotificationManager::ScheduleAppointmentNotifications() {
    for (const auto& [delay, text] : kFirstHours)
        ScheduleNotification(text, delay);
    // Starting at 1 puts the first daily reminder at 86400 seconds, after the twelve-hour one, and
    // the last at 604800.
    for (int k = 1; k <= kDailyReminderDays; ++k)
        ScheduleNotification(kDailyText, kSecondsPerDay * k);
}

void LocalNotificationManager::ScheduleNotification(const std::string& body, std::int64_t delayInSeconds) {
    ScheduleNotification(body, engine::Clock::Now() + std::chrono::seconds(delayInSeconds));
}

void LocalNotificationManager::ScheduleNotification(const std::string& body, TimePoint alertTime) {
    // Whole seconds from now, truncated: the moment was computed a little earlier, so 1800 arrives as 1799.
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(alertTime - engine::Clock::Now()).count();
    // The narrowing is harmless for this schedule, whose longest delay is 604800 seconds.
    GCM::ScheduleLocalNotification(static_cast<std::int32_t>(seconds), kTitle, body);
}

void LocalNotificationManager::CancelAllNotification() {
    GCM::ClearAllNotifications();
    Util::Log("[LocalNotificationManager] (CancelAllNotification)");
}

}  // namespace vexmoor
