// Calendar arithmetic on local ticks, the fixed clock for tests and the one read of the system's local time.
#include "engine/Clock.h"

#include <time.h>

#include <chrono>
#include <cmath>
#include <string>

#include "engine/Log.h"

namespace engine {

namespace {

// Converts calendar dates to 100 ns ticks and back, and answers the current time from one source.
// NowTicks picks that source, the fixed ticks or the system's local time, and the other queries
// build on it, so SetFixed moves them together. Advance works only after SetFixed and does nothing
// in system mode. Both directions of the conversion go through a day count, and ParseIso checks
// its fields before it uses them.
bool fixedMode = false;
int64_t fixedTicks = 0;
double fixedFraction = 0;  // part of a tick carried between Advance calls, so frame times add up exactly

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool IsValid(const LocalDateTime& t) {
  // The month is tested before the day because DaysInMonth indexes its table with month - 1.
  return t.year >= 1 && t.year <= 9999 && t.month >= 1 && t.month <= 12 && t.day >= 1 &&
         t.day <= DaysInMonth(t.year, t.month) && t.hour >= 0 && t.hour <= 23 && t.minute >= 0 &&
         t.minute <= 59 && t.second >= 0 && t.second <= 59 && t.millisecond >= 0 && t.millisecond <= 999;
}

// Days since 0001-01-01. Counting from 1 March of year 0 puts the leap day last in each year, so
// every 400-year era has the same 146097 days and a month's offset is a linear formula.
int64_t DaysFromDate(int year, int month, int day) {
  // January and February count as months 10 and 11 of the year before. For 2024-02-29, y is 2023,
  // era 5, yearOfEra 23, dayOfYear 365 and dayOfEra 8765, which gives day 738944. Years start at
  // 1, so y is never negative and plain division is enough.
  const int y = month <= 2 ? year - 1 : year;
  const int era = y / 400;
  const int yearOfEra = y - era * 400;
  const int dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return int64_t{era} * 146097 + dayOfEra - 306;  // 306 days from 0000-03-01 to 0001-01-01
}

void DateFromDays(int64_t days, LocalDateTime& out) {
  const int64_t z = days + 306;
  const int64_t era = z / 146097;
  const int dayOfEra = static_cast<int>(z - era * 146097);
  // Dividing by 365 alone would overshoot because of leap days, so those passed are taken out
  // first, with corrections for centuries and for the era's last day. Day 738944 has dayOfEra
  // 8765: (8765 - 6) / 365 gives year 23, then dayOfYear 365, month index 11 and 29 February 2024.
  const int yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int monthIndex = (5 * dayOfYear + 2) / 153;
  out.day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
  out.month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
  out.year = static_cast<int>(yearOfEra + era * 400) + (out.month <= 2 ? 1 : 0);
  out.dayOfWeek = static_cast<int>((days + 1) % 7);  // 0001-01-01 was a Monday
}

int64_t SystemLocalTicks() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  // Rounds down, not toward zero, so the part below a second stays non-negative even before 1970.
  const auto seconds = std::chrono::floor<std::chrono::seconds>(now);
  const time_t unixSeconds = static_cast<time_t>(seconds.count());
  tm local{};
  if (localtime_r(&unixSeconds, &local) == nullptr) {
    Log::Error("Clock: the system's local time cannot be read");
    return 0;
  }
  LocalDateTime t;
  t.year = local.tm_year + 1900;
  t.month = local.tm_mon + 1;
  t.day = local.tm_mday;
  t.hour = local.tm_hour;
  t.minute = local.tm_min;
  t.second = local.tm_sec > 59 ? 59 : local.tm_sec;  // a leap second stays in its minute
  const int64_t subTicks = std::chrono::duration_cast<std::chrono::nanoseconds>(now - seconds).count() / 100;
  return Clock::Ticks(t) + subTicks;
}

// Reads exactly `digits` decimal digits at text[pos].
bool ReadNumber(std::string_view text, size_t pos, size_t digits, int& out) {
  // The output may be overwritten even when reading fails, so callers pass a scratch field.
  if (pos + digits > text.size()) return false;
  out = 0;
  for (size_t i = pos; i < pos + digits; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    out = out * 10 + (text[i] - '0');
  }
  return true;
}

}  // namespace

int64_t Clock::NowTicks() { return fixedMode ? fixedTicks : SystemLocalTicks(); }

LocalDateTime Clock::Now() { return FromTicks(NowTicks()); }

int64_t Clock::TodayTicks() {
  const int64_t now = NowTicks();
  // Ticks count from a midnight, so the remainder is the time of day.
  return now - now % kTicksPerDay;
}

int Clock::Hour() { return Now().hour; }

int Clock::DayOfWeek() { return Now().dayOfWeek; }

void Clock::SetFixed(int64_t ticks) {
  fixedMode = true;
  fixedTicks = ticks < 0 ? 0 : (ticks > kMaxTicks ? kMaxTicks : ticks);
  fixedFraction = 0;
}

void Clock::Advance(double seconds) {
  if (!fixedMode) return;
  if (!std::isfinite(seconds) || seconds < 0) {
    Log::Warning("Clock: cannot advance by " + std::to_string(seconds) + " s");
    return;
  }
  // A frame of 1/60 s is about 166666.67 ticks: the first call moves 166666 and carries 0.67, the
  // second moves 166667.
  const double exact = seconds * static_cast<double>(kTicksPerSecond) + fixedFraction;
  // Tested before the cast, since a huge double does not fit int64_t and the sum could pass the
  // calendar's end.
  if (exact >= static_cast<double>(kMaxTicks - fixedTicks)) {
    fixedTicks = kMaxTicks;
    fixedFraction = 0;
    return;
  }
  const double whole = std::floor(exact);
  fixedTicks += static_cast<int64_t>(whole);
  fixedFraction = exact - whole;
}

void Clock::UseSystem() { fixedMode = false; }

int64_t Clock::Ticks(const LocalDateTime& t) {
  if (!IsValid(t)) {
    Log::Error("Clock: no such date and time " + std::to_string(t.year) + "-" + std::to_string(t.month) + "-" +
               std::to_string(t.day) + " " + std::to_string(t.hour) + ":" + std::to_string(t.minute) + ":" +
               std::to_string(t.second) + "." + std::to_string(t.millisecond));
    return 0;
  }
  const int64_t seconds = (int64_t{t.hour} * 60 + t.minute) * 60 + t.second;
  return DaysFromDate(t.year, t.month, t.day) * kTicksPerDay + seconds * kTicksPerSecond +
         int64_t{t.millisecond} * (kTicksPerSecond / 1000);
}

LocalDateTime Clock::FromTicks(int64_t ticks) {
  if (ticks < 0 || ticks > kMaxTicks) {
    Log::Warning("Clock: ticks " + std::to_string(ticks) + " are outside the calendar, clamped");
    ticks = ticks < 0 ? 0 : kMaxTicks;
  }
  LocalDateTime t;
  DateFromDays(ticks / kTicksPerDay, t);
  const int64_t ofDay = ticks % kTicksPerDay;
  const int64_t seconds = ofDay / kTicksPerSecond;
  t.hour = static_cast<int>(seconds / 3600);
  t.minute = static_cast<int>(seconds / 60 % 60);
  t.second = static_cast<int>(seconds % 60);
  // Ticks below a millisecond are dropped, so going through LocalDateTime and back can lose up to
  // 9999 ticks.
  t.millisecond = static_cast<int>(ofDay % kTicksPerSecond / (kTicksPerSecond / 1000));
  return t;
}

bool Clock::ParseIso(std::string_view text, int64_t& ticks) {
  LocalDateTime t;
  // The length test comes before text[4] and text[7] are read.
  if (!ReadNumber(text, 0, 4, t.year) || text.size() < 10 || text[4] != '-' || !ReadNumber(text, 5, 2, t.month) ||
      text[7] != '-' || !ReadNumber(text, 8, 2, t.day))
    return false;
  // A date alone keeps the default time, midnight.
  if (text.size() != 10) {
    if (text.size() != 19 || text[10] != 'T' || !ReadNumber(text, 11, 2, t.hour) || text[13] != ':' ||
        !ReadNumber(text, 14, 2, t.minute) || text[16] != ':' || !ReadNumber(text, 17, 2, t.second))
      return false;
  }
  if (!IsValid(t)) return false;
  // Written only after all checks, so a failed parse leaves the caller's value alone.
  ticks = Ticks(t);
  return true;
}

}  // namespace engine
