// Frame time, calendar arithmetic on local ticks and the fixed clock.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/Time.h"

namespace {

using engine::Clock;
using engine::LocalDateTime;

// Checks the sums of frame time, the conversion between dates and ticks, the parsing of date text
// and a clock that can be held fixed. Ticks count from the start of year 1, ten million to a
// second. The clock's mode is shared state, so the fixture puts it back to system time after each
// test that uses it; the Time test resets its own counters instead.
class ClockTest : public ::testing::Test {
 protected:
  void TearDown() override { Clock::UseSystem(); }
};

TEST(Time, FramesAddUpAndABadDeltaCountsAsZero) {
  engine::Time::Reset();
  engine::Time::BeginFrame(0.25f);
  engine::Time::BeginFrame(0.5f);
  EXPECT_EQ(engine::Time::FrameCount(), 2);
  EXPECT_EQ(engine::Time::DeltaTime(), 0.5f);
  // 0.25 and 0.5 are exact in binary, so the sum carries no rounding error.
  EXPECT_DOUBLE_EQ(engine::Time::RealTimeSinceStartup(), 0.75);

  engine::LogCapture log;
  engine::Time::BeginFrame(-1.0f);
  // Added to the total as it is, a NaN would turn every later sum into NaN; counted as zero, it
  // leaves the 0.75 untouched.
  engine::Time::BeginFrame(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(engine::Time::DeltaTime(), 0.0f);
  EXPECT_DOUBLE_EQ(engine::Time::RealTimeSinceStartup(), 0.75);
  EXPECT_EQ(log.Count(engine::LogKind::Warning), 2);

  engine::Time::Reset();
  EXPECT_EQ(engine::Time::FrameCount(), 0);
  EXPECT_EQ(engine::Time::RealTimeSinceStartup(), 0.0);
}

TEST_F(ClockTest, TicksAndDatesConvertBothWaysAcrossLeapRules) {
  struct Case {
    // The last field is the day of the week, with Monday as 1 and Friday as 5.
    LocalDateTime date;
    // For 1 March of year 1, for example, 31 + 28 = 59 days of 864,000,000,000 ticks give
    // 50,976,000,000,000.
    int64_t ticks;
  };
  // Expected ticks and weekdays computed independently of this code.
  const Case cases[] = {
      {{1, 1, 1, 0, 0, 0, 0, 1}, 0},
      {{1, 3, 1, 0, 0, 0, 0, 4}, 50976000000000},            // year 1 has no 29 February
      {{1900, 3, 1, 0, 0, 0, 0, 4}, 599317056000000000},     // a century that is not a leap year
      {{2000, 2, 29, 0, 0, 0, 0, 2}, 630873792000000000},    // the 400-year leap day
      {{2024, 2, 29, 12, 34, 56, 789, 4}, 638448068967890000},
      {{2026, 12, 25, 0, 0, 0, 0, 5}, 639337536000000000},
      {{2026, 12, 25, 23, 59, 59, 999, 5}, 639338399999990000},
      {{9999, 12, 31, 23, 59, 59, 999, 5}, 3155378975999990000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ticks);
    EXPECT_EQ(Clock::Ticks(c.date), c.ticks);
    // The way back loses nothing because the ticks in the table are whole milliseconds, the finest
    // unit a date holds.
    const LocalDateTime back = Clock::FromTicks(c.ticks);
    EXPECT_EQ(back.year, c.date.year);
    EXPECT_EQ(back.month, c.date.month);
    EXPECT_EQ(back.day, c.date.day);
    EXPECT_EQ(back.hour, c.date.hour);
    EXPECT_EQ(back.minute, c.date.minute);
    EXPECT_EQ(back.second, c.date.second);
    EXPECT_EQ(back.millisecond, c.date.millisecond);
    EXPECT_EQ(back.dayOfWeek, c.date.dayOfWeek);
  }
}

TEST_F(ClockTest, FixedClockMovesOnlyByFrameTimeAndRollsOverMidnight) {
  int64_t start = 0;
  // One second before the new year, so that a single second changes the day, the month and the
  // year.
  ASSERT_TRUE(Clock::ParseIso("2026-12-31T23:59:59", start));
  Clock::SetFixed(start);
  EXPECT_EQ(Clock::NowTicks(), start);
  EXPECT_EQ(Clock::Hour(), 23);
  EXPECT_EQ(Clock::DayOfWeek(), 4);  // Thursday

  // 60 frames of 1/60 s are one second: no tick is lost or gained to per-frame rounding.
  for (int i = 0; i < 60; ++i) Clock::Advance(1.0f / 60.0f);
  // One frame is 166,666.67 ticks. Cutting each to a whole number would end 40 ticks short, and
  // rounding each would end 20 over, so the fraction has to be carried from frame to frame.
  EXPECT_EQ(Clock::NowTicks(), start + Clock::kTicksPerSecond);
  const LocalDateTime now = Clock::Now();
  EXPECT_EQ(now.year, 2027);
  EXPECT_EQ(now.month, 1);
  EXPECT_EQ(now.day, 1);
  EXPECT_EQ(Clock::Hour(), 0);
  EXPECT_EQ(Clock::DayOfWeek(), 5);
  // 1 January 2027 is 739,981 whole days after the first day of year 1.
  EXPECT_EQ(Clock::TodayTicks(), 739981 * Clock::kTicksPerDay);

  // Moves the time to 06:30 of the same day, so the start of today must not change.
  Clock::Advance(6.5 * 3600);
  EXPECT_EQ(Clock::TodayTicks(), 739981 * Clock::kTicksPerDay);
  EXPECT_EQ(Clock::Now().minute, 30);
}

TEST_F(ClockTest, ParseIsoTakesADateOrADateTimeAndNothingElse) {
  int64_t ticks = 0;
  EXPECT_TRUE(Clock::ParseIso("2026-12-25", ticks));
  EXPECT_EQ(ticks, 639337536000000000);
  EXPECT_TRUE(Clock::ParseIso("2026-12-25T23:59:59", ticks));
  // 86,399 seconds after midnight, which adds 863,990,000,000 ticks to the value above.
  EXPECT_EQ(ticks, 639338399990000000);
  // Among the cases are days and months that do not exist, a missing leading zero, other
  // separators, hour 24, minute 60 and a zone suffix.
  for (const char* bad : {"", "2026-12-25T", "2026-02-29", "1900-02-29", "2025-13-01", "0000-01-01", "2026-1-01",
                          "2026/01/01", "2026-01-01T24:00:00", "2026-01-01T12:60:00", "2026-01-01 12:00:00",
                          "2026-01-01T12:00:00Z"}) {
    SCOPED_TRACE(bad);
    // A marker value, set anew for each text: a failed parse must leave the output as it was.
    ticks = 7;
    EXPECT_FALSE(Clock::ParseIso(bad, ticks));
    EXPECT_EQ(ticks, 7);
  }
}

TEST_F(ClockTest, BadDatesAndTicksAreLoggedNotTrusted) {
  engine::LogCapture log;
  // The result 0 is also the valid tick count of the first day, so only the logged error tells the
  // two apart.
  EXPECT_EQ(Clock::Ticks({2025, 2, 29, 0, 0, 0, 0, 0}), 0);
  EXPECT_EQ(Clock::Ticks({2025, 1, 1, 0, 0, 0, 1000, 0}), 0);
  EXPECT_EQ(log.Count(engine::LogKind::Error), 2);

  EXPECT_EQ(Clock::FromTicks(-5).year, 1);
  // Out-of-range ticks are limited to the nearest valid date, with a warning and not an error.
  const LocalDateTime last = Clock::FromTicks(std::numeric_limits<int64_t>::max());
  EXPECT_EQ(last.year, 9999);
  EXPECT_EQ(last.millisecond, 999);
  EXPECT_EQ(log.Count(engine::LogKind::Warning), 2);

  Clock::SetFixed(Clock::kMaxTicks - 1);
  // Far more than 64 bits of ticks can hold; the clock must stop at its maximum and not wrap
  // round.
  Clock::Advance(1e30);
  EXPECT_EQ(Clock::NowTicks(), Clock::kMaxTicks);
}

TEST_F(ClockTest, SystemModeReadsThePresentLocalTime) {
  // Tick 0 lies in year 1, so the year check below fails if UseSystem does not leave the fixed
  // mode.
  Clock::SetFixed(0);
  Clock::UseSystem();
  const LocalDateTime now = Clock::Now();
  EXPECT_GE(now.year, 2024);
  EXPECT_LT(now.year, 2200);
  EXPECT_EQ(Clock::TodayTicks() % Clock::kTicksPerDay, 0);
}

}  // namespace
