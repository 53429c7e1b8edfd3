/*
 * Builds the fixed list of analytics events, pairing each name with the broker topic that triggers
 * it. CatalogueNames lays the names out in order, TopicOf derives a topic from each name, and
 * EventCatalogue joins the two on the first call and keeps the result. The order of the pushes is
 * the catalogue order, so moving a block changes what readers of the list see.
 */
#include "game/brenlo/analytics/EventCatalogue.h"

#include <string_view>
#include <unordered_map>

namespace vexmoor::brenlo::analytics {

namespace {

// Wins and losses are listed in two runs: 1 to 35 before the daily events, and 36 to 70 after all
// the level_start_ names.
constexpr int kNumberedLevels = 35;     // level_win_1..35, level_lost_1..35 come first
constexpr int kLastNumberedLevel = 70;  // numbered events stop here
constexpr int kTutorialSteps = 6;
// The first matching rule wins: the exact home names, then the two prefixes, then "//ingame/" for
// everything else. A new home event therefore needs its own entry in the map, or it lands under
// "//ingame/".
std::string TopicOf(const std::string& name) {
    static const std::unordered_map<std::string, std::string> home = {
        {"home_play_tap", "//home/play_tap"},
        {"home_setting_tap", "//home/setting_tap"},
        {"home_tutorial_play", "//home/tutorial_play"},
        {"home_tutorial_close", "//home/tutorial_close"},
        {"home_levelselection_tap", "//home/home_levelselection_tap"},
    };
    if (auto it = home.find(name); it != home.end()) return it->second;
    constexpr std::string_view settings = "settings_";
    // The prefix is cut here but kept for tutorial steps: "settings_sound_tap" gives
    // "//settings/sound_tap", while "tutorial_step3" gives "//tutorial/tutorial_step3".
    // "tutorial_finished" lacks the "tutorial_step" prefix and goes to
    // "//ingame/tutorial_finished".
    if (name.starts_with(settings)) return "//settings/" + name.substr(settings.size());
    if (name.starts_with("tutorial_step")) return "//tutorial/" + name;
    return "//ingame/" + name;
}

std::vector<std::string> CatalogueNames() {
    std::vector<std::string> names = {
        "home_play_tap",       "home_setting_tap", "settings_sound_tap",   "settings_music_tap",
        "settings_close_tap",  "level_lost",       "settings_rate_us_tap", "home_tutorial_play",
        "home_tutorial_close", "level_win",        "level_start",          "home_levelselection_tap"};
    // Both bounds are included, so ("tutorial_step", 1, 6) adds six names, tutorial_step1 to
    // tutorial_step6.
    auto numbered = [&](const char* stem, int first, int last) {
        for (int i = first; i <= last; ++i)
            names.push_back(stem + std::to_string(i));
    };
    numbered("tutorial_step", 1, kTutorialSteps);
    numbered("level_win_", 1, kNumberedLevels);
    numbered("level_lost_", 1, kNumberedLevels);
    for (const char* n : {"level_daily_start", "level_daily_win", "level_daily_lost", "level_daily_clicked"})
        names.emplace_back(n);
    numbered("level_start_", 1, kLastNumberedLevel);
    numbered("level_win_", kNumberedLevels + 1, kLastNumberedLevel);
    numbered("level_lost_", kNumberedLevels + 1, kLastNumberedLevel);
    for (const char* n : {"tutorial_finished", "first_time", "player_destroyed", "enemy_destroyed",
                          "chapter_complete", "revive", "powerup_appears", "powerup_collected", "reviveshown",
                          "revivetaken", "powerpopupshown", "powerpopuptaken"})
        names.emplace_back(n);
    return names;
}

}  // namespace

const std::vector<CatalogueEntry>& EventCatalogue() {
    // Built once, on the first call, even if several threads arrive together; the returned
    // reference stays valid until static objects are destroyed at exit.
    static const std::vector<CatalogueEntry> catalogue = [] {
        std::vector<CatalogueEntry> entries;
        for (auto& name : CatalogueNames())
            entries.push_back({name, TopicOf(name)});
        return entries;
    }();
    return catalogue;
}

}  // namespace vexmoor::brenlo::analytics
