#pragma once
#include <cstdint>
#include <string>

namespace vexmoor {

// The game's bridge to the device's local notifications. Each scheduled reminder gets the next id of the
// series, counted from 1 again after a clear, so a series scheduled again replaces its own entries.
class GCM {
public:
    // The status-bar icon the app package ships for notifications.
    static constexpr const char* kSmallIcon = "ic_stat_notify";

    static bool ScheduleLocalNotification(std::int32_t delayInSeconds, const std::string& title,
                                          const std::string& text);
    static bool ScheduleLocalNotification(std::int64_t delayInSeconds, const std::string& title,
                                          const std::string& text, const std::string& tickerText,
                                          const std::string& groupHeader, const std::string& groupDescription,
                                          const std::string& expandedHeader,
                                          const std::string& expandedSummary, const std::string& data,
                                          const std::string& largeIcon, const std::string& smallIcon);
    static void ClearAllNotifications();

private:
    static inline int nextId_ = 1;
};

}  // namespace vexmoor
