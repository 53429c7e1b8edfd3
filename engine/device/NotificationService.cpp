/*
 * Keeps the desktop's pending notifications in a JSON file instead of posting them. Scheduling and
 * cancelling one each read the whole list, change it and write it back, so the file is the only
 * state and carries over between runs. Without a data folder, reads give an empty list and writes
 * do nothing, leaving just the log lines.
 */
#include "engine/device/NotificationService.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"

namespace engine {

void NotificationService::ScheduleAt(LocalNotification notification, Clock::time_point at,
                                     Clock::time_point now) {
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(at - now).count();
    // The cast drops fractions, so 90.9 s becomes 90; a moment 5 s in the past gives -5, which is
    // raised to 0.
    notification.delaySeconds = std::max<std::int64_t>(seconds, 0);
    Schedule(notification);
}

std::string DesktopNotificationService::SchedulePath() {
    const std::string& dir = Application::persistentDataPath();
    return dir.empty() ? std::string() : dir + "/" + kScheduleFile;
}

std::vector<LocalNotification> DesktopNotificationService::Read() const {
    std::vector<LocalNotification> out;
    const std::string path = SchedulePath();
    if (path.empty()) return out;
    std::ifstream in(path);
    if (!in) return out;
    // With exceptions turned off, malformed text yields a discarded value, which fails the
    // is_object test below. The caller then gets an empty list, and its next write replaces the
    // file.
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (!doc.is_object() || !doc.contains("pending") || !doc["pending"].is_array()) {
        Log::Warning("[Notifications] {} is not a schedule; starting a new one", path);
        return out;
    }
    for (const auto& e : doc["pending"]) {
        if (!e.is_object()) continue;
        LocalNotification n;
        // A missing key takes the default given here, so entries with fewer fields still load.
        n.id = e.value("id", 0);
        n.title = e.value("title", "");
        n.body = e.value("body", "");
        n.delaySeconds = e.value("delay_seconds", std::int64_t{0});
        n.smallIcon = e.value("small_icon", "");
        n.largeIcon = e.value("large_icon", "");
        n.data = e.value("data", "");
        out.push_back(std::move(n));
    }
    return out;
}

// Replaces the whole file, so the caller passes the complete list. A failed write is logged and
// not reported to the caller.
void DesktopNotificationService::Write(const std::vector<LocalNotification>& pending) const {
    const std::string path = SchedulePath();
    if (path.empty()) return;
    nlohmann::json list = nlohmann::json::array();
    for (const auto& n : pending)
        list.push_back({{"id", n.id},
                        {"title", n.title},
                        {"body", n.body},
                        {"delay_seconds", n.delaySeconds},
                        {"small_icon", n.smallIcon},
                        {"large_icon", n.largeIcon},
                        {"data", n.data}});
    const auto result = AtomicFile::Write(path, nlohmann::json{{"pending", list}}.dump(2) + "\n");
    if (!result.ok) Log::Warning("[Notifications] could not keep the schedule: {}", result.error);
}

void DesktopNotificationService::Schedule(const LocalNotification& n) {
    Log::Info("[Notifications] would post #{} in {} s: \"{}\" / \"{}\"", n.id, n.delaySeconds, n.title,
              n.body);
    auto pending = Read();
    // Removing the same id first keeps ids unique and puts the rescheduled entry last.
    std::erase_if(pending, [&](const LocalNotification& p) { return p.id == n.id; });
    pending.push_back(n);
    Write(pending);
}

void DesktopNotificationService::Cancel(int id) {
    Log::Info("[Notifications] would cancel #{}", id);
    auto pending = Read();
    std::erase_if(pending, [&](const LocalNotification& p) { return p.id == id; });
    Write(pending);
}

void DesktopNotificationService::CancelAll() {
    Log::Info("[Notifications] would cancel all");
    // Writes an empty list without reading the old one, so the file's earlier content does not
    // matter.
    Write({});
}

}  // namespace engine
