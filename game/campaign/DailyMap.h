#pragma once
#include <memory>
#include <string>

#include "engine/core/Clock.h"

namespace vexmoor {

class TankLevel;

// The map of the day: one map per day of the month from "DailyLevel", a one-off reward for clearing it
// and the countdown to the next one. Dates are the device's local clock, with no time zone applied.
class DailyMap {
public:
    static constexpr int kRewardCoins = 100;
    static constexpr int kRewardXP = 100;
    static constexpr const char* kPicturePrefix = "DailyLevel/lvl_daily_";
    static constexpr const char* kAtlasPicturePrefix = "lvl_daily_";
    static constexpr const char* kCountdownPrefix = "Next Map in ";
    static constexpr const char* kClickedTopic = "//ingame/level_daily_clicked";
    static constexpr const char* kStartTopic = "//ingame/level_daily_start";

    static int Today() { return engine::Clock::LocalDate().day; }
    static std::string PictureResource(int day) { return kPicturePrefix + std::to_string(day); }

    // Whether a start today re-arms the reward, given the previous start: only when both the day of month
    // and the month differ (a start on the 4th after the 3rd of the same month keeps the flag).
    static bool ReArmsReward(const engine::LocalDateTime& lastStart, const engine::LocalDateTime& today) {
        return lastStart.day != today.day && lastStart.month != today.month;
    }

    // The preview: level type "daily", the level config reread from the daily file, today's record
    // (null when the file has none for today) and the "clicked" message.
    static std::shared_ptr<TankLevel> Preview(int day);
    static int EnemyCount(const TankLevel& level);  // all four kinds; 0 when a count is unreadable

    // Starts today's map: the start time and the reward flag, the match state, then "TankScene".
    static void LoadMapOfTheDay();

    // From `now` to the next local midnight.
    static long long SecondsToMidnight(const engine::LocalDateTime& now);
    // "Next Map in 3:7:9": the time to the next local midnight, not zero-padded.
    static std::string CountdownText(const engine::LocalDateTime& now);

    // The level end screen's reward for a cleared map of the day: pays once per re-arming and returns the
    // experience to show.
    static int PayReward(int levelXP);
};

}  // namespace vexmoor
