/*
 * Tells the date and time either from the system clock or from a local time set by a script that
 * advances with the game's real time. Set stores the chosen time as zone-free seconds together
 * with the real time at that moment, and Now and LocalDate add what has passed since. The calendar
 * arithmetic is done here with integers, so the conversions in both directions need no time zone.
 * All of it shares one process-wide state, which UseSystemClock puts back to its default.
 */
#include "engine/core/Clock.h"

#include <charconv>
#include <cmath>
#include <ctime>

#include "engine/core/Time.h"

namespace engine {
namespace {

constexpr long long kSecondsPerDay = 24 * 60 * 60;

// While active is false the other two fields mean nothing. realtimeAtSet is only valid until Time
// is reset, so a reset of Time has to go with a return to the system clock.
struct SetClock {
    bool active = false;
    long long localEpochSeconds = 0;  // the set local time, counted as if the zone were UTC
    double realtimeAtSet = 0;
};

SetClock& State() {
    static SetClock state;
    return state;
}

// Days between 1970-01-01 and the given civil date (proleptic Gregorian calendar).
long long DaysFromCivil(int year, int month, int day) {
    // Years are counted from March, which puts the leap day at the very end and lets one formula
    // give the month offsets. January and February therefore belong to the year before.
    year -= month <= 2 ? 1 : 0;
    const long long era = (year >= 0 ? year : year - 399) / 400;
    const long long yearOfEra = year - era * 400;
    const long long dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // An era is 400 years or 146097 days, and 719468 moves day 0 to 1970-01-01. That date becomes
    // year 1969, era 4, year 369 and day 306 of its year: 584388 + 135080 - 719468 = 0.
    return era * 146097 + dayOfEra - 719468;
}

LocalDateTime CivilFromEpochSeconds(long long seconds) {
    long long days = seconds / kSecondsPerDay;
    long long rest = seconds % kSecondsPerDay;
    // Division rounds toward zero, so times before 1970 need a borrow: -1 second gives day 0 and
    // rest -1, which becomes day -1 and 86399, or 23:59:59 on 1969-12-31.
    if (rest < 0) rest += kSecondsPerDay, --days;
    LocalDateTime out;
    const long long z = days + 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long dayOfEra = z - era * 146097;
    // Takes the leap days out before dividing by 365. On the last day of an era, 146096 - 100 + 4
    // - 1 = 145999 still gives year 399, where a plain division would give 400.
    const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // mp counts months from March as 0, so 10 and 11 are January and February, which belong to the
    // next calendar year.
    const long long mp = (5 * dayOfYear + 2) / 153;
    out.day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    out.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    out.year = static_cast<int>(yearOfEra + era * 400 + (out.month <= 2 ? 1 : 0));
    out.hour = static_cast<int>(rest / 3600);
    out.minute = static_cast<int>(rest / 60 % 60);
    out.second = static_cast<int>(rest % 60);
    out.weekday = static_cast<int>(((days % 7) + 7 + 4) % 7);  // day 0 was a Thursday
    return out;
}

long long SecondsSinceSet() {
    // Real time is a sum of frame times; without the slack, 60 frames of 1/60 s could read 0.999... s.
    constexpr double kSlack = 1e-6;
    return static_cast<long long>(std::floor(Time::realtimeSinceStartup() - State().realtimeAtSet + kSlack));
}

// The month must already be known to lie in 1..12, as it indexes the table directly.
int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// Reads exactly `width` digits at `pos` and the separator after them (none when sep is 0).
bool ReadField(std::string_view text, std::size_t& pos, std::size_t width, char sep, int& out) {
    // A failed read can leave pos past the digits and out already written, so a caller must give
    // up on false, as Parse does.
    if (pos + width > text.size()) return false;
    for (std::size_t i = pos; i < pos + width; ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    std::from_chars(text.data() + pos, text.data() + pos + width, out);
    pos += width;
    if (sep == 0) return true;
    if (pos >= text.size() || text[pos] != sep) return false;
    ++pos;
    return true;
}

}  // namespace

Clock::TimePoint Clock::Now() {
    const auto& state = State();
    if (!state.active) return std::chrono::system_clock::now();
    // The set time is local; the time zone's rules turn it into an instant.
    LocalDateTime local = CivilFromEpochSeconds(state.localEpochSeconds);
    std::tm tm{};
    tm.tm_year = local.year - 1900;
    tm.tm_mon = local.month - 1;
    tm.tm_mday = local.day;
    tm.tm_hour = local.hour;
    tm.tm_min = local.minute;
    tm.tm_sec = local.second;
    // A negative value makes mktime work out for itself whether daylight saving time applies on
    // that date.
    tm.tm_isdst = -1;
    const std::time_t instant = std::mktime(&tm);
    // The elapsed time is added to the instant with its fraction kept, whereas LocalDate adds
    // whole seconds to the civil time and so does not jump at a daylight saving change.
    const auto elapsed = std::chrono::duration<double>(Time::realtimeSinceStartup() - state.realtimeAtSet);
    return std::chrono::system_clock::from_time_t(instant) +
           std::chrono::duration_cast<std::chrono::system_clock::duration>(elapsed);
}

LocalDateTime Clock::LocalDate() {
    const auto& state = State();
    if (state.active) return CivilFromEpochSeconds(state.localEpochSeconds + SecondsSinceSet());
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    localtime_r(&now, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, tm.tm_wday};
}

void Clock::Set(const LocalDateTime& local) {
    auto& state = State();
    state.active = true;
    state.localEpochSeconds = DaysFromCivil(local.year, local.month, local.day) * kSecondsPerDay +
                              local.hour * 3600LL + local.minute * 60LL + local.second;
    state.realtimeAtSet = Time::realtimeSinceStartup();
}

long long Clock::ToEpochSeconds(const LocalDateTime& local) {
    return DaysFromCivil(local.year, local.month, local.day) * kSecondsPerDay + local.hour * 3600LL +
           local.minute * 60LL + local.second;
}

LocalDateTime Clock::FromEpochSeconds(long long seconds) { return CivilFromEpochSeconds(seconds); }

void Clock::UseSystemClock() { State() = {}; }

bool Clock::isSet() { return State().active; }

// The length alone picks the form, and a date without a time keeps the zero hour, minute and
// second of a new LocalDateTime.
std::optional<LocalDateTime> Clock::Parse(std::string_view text) {
    constexpr std::size_t kDateLength = 10;      // YYYY-MM-DD
    constexpr std::size_t kDateTimeLength = 19;  // YYYY-MM-DDTHH:MM:SS
    if (text.size() != kDateLength && text.size() != kDateTimeLength) return std::nullopt;
    LocalDateTime out;
    std::size_t pos = 0;
    if (!ReadField(text, pos, 4, '-', out.year) || !ReadField(text, pos, 2, '-', out.month) ||
        !ReadField(text, pos, 2, text.size() == kDateLength ? 0 : 'T', out.day))
        return std::nullopt;
    if (text.size() == kDateTimeLength &&
        (!ReadField(text, pos, 2, ':', out.hour) || !ReadField(text, pos, 2, ':', out.minute) ||
         !ReadField(text, pos, 2, 0, out.second)))
        return std::nullopt;
    // The order matters: the month is checked before DaysInMonth uses it. The time fields need
    // only upper bounds because ReadField takes no minus sign. 2024-02-29 passes and 2023-02-29
    // does not.
    if (out.month < 1 || out.month > 12 || out.day < 1 || out.day > DaysInMonth(out.year, out.month) ||
        out.hour > 23 || out.minute > 59 || out.second > 59)
        return std::nullopt;
    // Equality of LocalDateTime compares the weekday too, so it is worked out here to match what
    // the other conversions return.
    out.weekday = CivilFromEpochSeconds(DaysFromCivil(out.year, out.month, out.day) * kSecondsPerDay).weekday;
    return out;
}

}  // namespace engine
