#include "content/tools/AnalyticsCatalogue.h"

#include <string_view>

namespace vexmoor::content {
namespace {

constexpr int kNumberedLevels = 70;
constexpr int kFirstBlockLevels = 35;

std::string TopicOf(const std::string& name) {
    if (name == "home_levelselection_tap") return "//home/home_levelselection_tap";
    if (name.starts_with("home_")) return "//home/" + name.substr(std::string_view("home_").size());
    if (name.starts_with("settings_"))
        return "//settings/" + name.substr(std::string_view("settings_").size());
    if (name.starts_with("tutorial_step")) return "//tutorial/" + name;
    return "//ingame/" + name;
}

std::vector<AnalyticsEvent> Build() {
    std::vector<std::string> names = {
        "home_play_tap",       "home_setting_tap", "settings_sound_tap",   "settings_music_tap",
        "settings_close_tap",  "level_lost",       "settings_rate_us_tap", "home_tutorial_play",
        "home_tutorial_close", "level_win",        "level_start",          "home_levelselection_tap"};
    auto numbered = [&](const char* stem, int from, int to) {
        for (int i = from; i <= to; ++i)
            names.push_back(stem + std::to_string(i));
    };
    numbered("tutorial_step", 1, 6);
    numbered("level_win_", 1, kFirstBlockLevels);
    numbered("level_lost_", 1, kFirstBlockLevels);
    for (const char* n : {"level_daily_start", "level_daily_win", "level_daily_lost", "level_daily_clicked"})
        names.push_back(n);
    numbered("level_start_", 1, kNumberedLevels);
    numbered("level_win_", kFirstBlockLevels + 1, kNumberedLevels);
    numbered("level_lost_", kFirstBlockLevels + 1, kNumberedLevels);
    for (const char* n : {"tutorial_finished", "first_time", "player_destroyed", "enemy_destroyed",
                          "chapter_complete", "revive", "powerup_appears", "powerup_collected", "reviveshown",
                          "revivetaken", "powerpopupshown", "powerpopuptaken"})
        names.push_back(n);
    std::vector<AnalyticsEvent> events;
    for (auto& n : names)
        events.push_back({n, TopicOf(n)});
    return events;
}

}  // namespace

const std::vector<AnalyticsEvent>& AnalyticsEvents() {
    static const std::vector<AnalyticsEvent> events = Build();
    return events;
}

}  // namespace vexmoor::content
