#pragma once
#include <chrono>
#include <optional>
#include <string_view>

namespace engine {

// A civil date and time on the device's wall clock, in its local time zone.
struct LocalDateTime {
    int year = 1970;
    int month = 1;    // 1..12
    int day = 1;      // 1..31
    int hour = 0;     // 0..23
    int minute = 0;   // 0..59
    int second = 0;   // 0..59
    int weekday = 4;  // 0 = Sunday .. 6 = Saturday (1970-01-01 was a Thursday)

    bool operator==(const LocalDateTime&) const = default;
};

// The device's date and time as the game sees it (daily rewards, the map of the day). By default the
// system clock and the local time zone; a script may set it to a given local time, after which it runs
// on with the game's real time (Time::realtimeSinceStartup), so runs that set it are reproducible.
class Clock {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    static TimePoint Now();
    static LocalDateTime LocalDate();

    // From now on the local time is `local` plus the real time that passes; weekday is ignored.
    static void Set(const LocalDateTime& local);
    static void UseSystemClock();  // back to the default
    static bool isSet();

    // Seconds from 1970-01-01 00:00 to a civil date and time, counted with no time zone, and back.
    static long long ToEpochSeconds(const LocalDateTime& local);
    static LocalDateTime FromEpochSeconds(long long seconds);

    // "2026-12-22" (midnight) or "2026-12-22T23:59:30"; nullopt unless it is a real calendar date and time.
    static std::optional<LocalDateTime> Parse(std::string_view text);
};

}  // namespace engine
