// The local date and time: real (the device's local clock) or fixed and moved by frame time.
#pragma once

#include <cstdint>
#include <string_view>

namespace engine {

// A local calendar date and time of day, proleptic Gregorian, years 1 to 9999.
struct LocalDateTime {
  int year = 1, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0, millisecond = 0;
  int dayOfWeek = 1;  // 0 = Sunday; derived from the date, ignored when converting to ticks
};

class Clock {
 public:
  static constexpr int64_t kTicksPerSecond = 10'000'000;
  static constexpr int64_t kTicksPerDay = kTicksPerSecond * 86'400;
  // Ticks of 9999-12-31 23:59:59.9999999, the last instant a date can hold.
  static constexpr int64_t kMaxTicks = 3'652'059 * kTicksPerDay - 1;

  // Local ticks of 100 ns since 0001-01-01 00:00 local time.
  static int64_t NowTicks();
  // The current local date and time.
  static LocalDateTime Now();
  // Ticks of today's local midnight.
  static int64_t TodayTicks();
  // The current local hour, 0 to 23.
  static int Hour();
  // The current weekday, 0 = Sunday.
  static int DayOfWeek();

  // Fixes the clock at these ticks; from then on only Advance moves it.
  static void SetFixed(int64_t ticks);
  // Moves a fixed clock forward by this many seconds (the frame loop passes each frame's time).
  static void Advance(double seconds);
  // Returns to the device's local clock, the default.
  static void UseSystem();

  // Ticks of a date and time; a field out of range is logged and gives 0.
  static int64_t Ticks(const LocalDateTime& dateTime);
  // Date and time of ticks; ticks outside 0..kMaxTicks are logged and clamped.
  static LocalDateTime FromTicks(int64_t ticks);
  // Reads "YYYY-MM-DD" or "YYYY-MM-DDTHH:MM:SS" into ticks; false (ticks untouched) when it is neither or no real date.
  static bool ParseIso(std::string_view text, int64_t& ticks);
};

}  // namespace engine
