// The device clock that scripts set with "date": parsing, and running on with the game's real time.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "engine/core/Time.h"
#include "support/TestEngine.h"

namespace engine {
// Failures print the date as a person reads it.
void PrintTo(const LocalDateTime& d, std::ostream* os) {
    *os << fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02} (weekday {})", d.year, d.month, d.day, d.hour,
                       d.minute, d.second, d.weekday);
}
}  // namespace engine

using engine::Clock;
using engine::LocalDateTime;
using vexmoor::test::TestEngine;

namespace {

// An empty optional means that the text must be refused.
struct DateCase {
    const char* text;
    std::optional<LocalDateTime> parsed;
};

class ClockParse : public ::testing::TestWithParam<DateCase> {};

// The comparison covers the weekday too, so Parse has to work it out from the date: 2026-12-22 is
// a Tuesday and must give 2.
TEST_P(ClockParse, ReadsOnlyRealCalendarDates) {
    EXPECT_EQ(Clock::Parse(GetParam().text), GetParam().parsed) << GetParam().text;
}

// The year 2100 divides by 100 but not by 400, so it has no 29 February. Widths are fixed:
// "2026-1-22" lacks a digit, and in "+026" a sign takes the place of one. A time needs its seconds
// and the "T", and hour 24 is refused, not carried into the next day.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClockParse,
    ::testing::Values(DateCase{"2026-12-22", LocalDateTime{2026, 12, 22, 0, 0, 0, 2}},
                      DateCase{"2026-12-22T23:59:30", LocalDateTime{2026, 12, 22, 23, 59, 30, 2}},
                      DateCase{"2024-02-29", LocalDateTime{2024, 2, 29, 0, 0, 0, 4}},  // leap year
                      DateCase{"2000-03-01", LocalDateTime{2000, 3, 1, 0, 0, 0, 3}},
                      DateCase{"2026-02-29", std::nullopt}, DateCase{"2100-02-29", std::nullopt},
                      DateCase{"2026-04-31", std::nullopt}, DateCase{"2026-13-01", std::nullopt},
                      DateCase{"2026-00-10", std::nullopt}, DateCase{"2026-12-00", std::nullopt},
                      DateCase{"2026-12-22T24:00:00", std::nullopt},
                      DateCase{"2026-12-22T23:60:00", std::nullopt},
                      DateCase{"2026-12-22 23:59:30", std::nullopt}, DateCase{"2026-1-22", std::nullopt},
                      DateCase{"2026-12-22T23:59", std::nullopt}, DateCase{"+026-12-22", std::nullopt},
                      DateCase{"", std::nullopt}));

// From 23:59:30, 31 seconds lead to 00:00:01 on the next day, so second, minute, hour, day, month,
// year and weekday must all change in one step.
TEST(Clock, ASetDateRunsOnWithRealTimeAcrossDayMonthAndYear) {
    TestEngine t;
    Clock::Set(*Clock::Parse("2026-12-31T23:59:30"));
    EXPECT_EQ(Clock::LocalDate(), (LocalDateTime{2026, 12, 31, 23, 59, 30, 4}));
    const auto before = Clock::Now();
    t.Seconds(31);
    EXPECT_EQ(Clock::LocalDate(), (LocalDateTime{2027, 1, 1, 0, 0, 1, 5}));
    // Now() has to move along with LocalDate(), so the set date shifts both views of the clock.
    EXPECT_NEAR(std::chrono::duration<double>(Clock::Now() - before).count(), 31.0, 1e-3);

    t.Seconds(59);  // partial seconds do not round the clock up early
    // In total 90 seconds have passed since 23:59:30, which is 00:01:00.
    EXPECT_EQ(Clock::LocalDate().second, 0);
    EXPECT_EQ(Clock::LocalDate().minute, 1);
}

TEST(Clock, RunsOnRealTimeEvenWhileGameTimeIsStopped) {
    TestEngine t;
    // A scale of 0 stops game time, so a clock fed by scaled time would still show 28 February
    // after the second below.
    engine::Time::timeScale = 0;
    Clock::Set(*Clock::Parse("2024-02-28T23:59:59"));
    t.Seconds(1);
    EXPECT_EQ(Clock::LocalDate(), (LocalDateTime{2024, 2, 29, 0, 0, 0, 4}));
}

// The inner scope destroys the first engine before the second is built, so the 1999 date must not
// survive the change of engine.
TEST(Clock, ANewEngineStartsOnTheSystemClock) {
    {
        TestEngine t;
        Clock::Set(*Clock::Parse("1999-01-01"));
        EXPECT_TRUE(Clock::isSet());
    }
    TestEngine t;
    EXPECT_FALSE(Clock::isSet());
    // Two separate clock reads are compared, so a small difference is allowed in either direction.
    const auto drift = std::chrono::system_clock::now() - Clock::Now();
    EXPECT_LT(std::chrono::abs(drift), std::chrono::seconds(1));
    EXPECT_GE(Clock::LocalDate().year, 2024);
}

}  // namespace
