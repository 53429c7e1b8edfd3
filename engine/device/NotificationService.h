#pragma once
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// A reminder posted by the device after a delay, also when the game is not running.
struct LocalNotification {
    int id = 0;  // scheduling the same id again replaces the earlier one
    std::string title;
    std::string body;
    std::int64_t delaySeconds = 0;  // from the moment it is scheduled
    std::string smallIcon;          // status-bar icon resource of the app package; empty: the app's default
    std::string largeIcon;          // empty: none
    std::string data;               // handed back to the game when the player opens it
};

// The device's local notifications.
class NotificationService {
public:
    using Clock = std::chrono::system_clock;

    virtual ~NotificationService() = default;
    virtual void Schedule(const LocalNotification& notification) = 0;
    virtual void Cancel(int id) = 0;  // pending or shown
    virtual void CancelAll() = 0;

    // Schedules for a wall-clock moment: the delay is the whole seconds from `now` to `at`, truncated (a
    // moment computed a little earlier arrives a second shorter). Moments already past fire at once.
    void ScheduleAt(LocalNotification notification, Clock::time_point at,
                    Clock::time_point now = Clock::now());
};

// Desktop: there is no notification tray to post to; each call is logged, and what a phone would have
// pending is kept in "notifications.json" in the data folder ({"pending": [{"id", "title", "body",
// "delay_seconds", "small_icon", "large_icon", "data"}]}, in scheduling order), so runs and tests can read
// the schedule and a later run cancels what an earlier one left.
class DesktopNotificationService final : public NotificationService {
public:
    static constexpr const char* kScheduleFile = "notifications.json";

    void Schedule(const LocalNotification& notification) override;
    void Cancel(int id) override;
    void CancelAll() override;

    static std::string SchedulePath();  // "" when the app has no data folder

private:
    std::vector<LocalNotification> Read() const;
    void Write(const std::vector<LocalNotification>& pending) const;
};

}  // namespace engine
