// TDateTime: days since 1899-12-30 as a double, the fraction being the time of day. Names of
// months and days are the C locale's English ones whatever the user's locale.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace quillamy {

using TDateTime = double;

struct TDateTimeParts {
  int Year = 1899, Month = 12, Day = 30, Hour = 0, Minute = 0, Second = 0, MilliSecond = 0;
};

// EConvertError for an impossible date or time.
TDateTime EncodeDate(int Year, int Month, int Day);
TDateTime EncodeTime(int Hour, int Minute, int Second, int MilliSecond);
TDateTime EncodeDateTime(const TDateTimeParts& P);
TDateTimeParts DecodeDateTime(TDateTime Value);

// The clock is injectable so that deterministic output (PDF dates) can be pinned in tests.
// Now answers local time.
TDateTime Now();
void SetClock(std::function<TDateTime()> Clock);  // empty restores the system clock

// Patterns, letters in either case: yyyy yy (year), m mm mmm mmmm (month; minutes
// when right after an hour, as in "hh:mm"), d dd ddd dddd (day, day name), h hh (12-hour when
// the pattern holds am/pm or a/p), n nn, s ss, z zzz, am/pm, a/p, "quoted" and 'quoted'
// literals; other characters are copied. EConvertError for a value outside years 1-9999.
std::string FormatDateTime(const std::string& Pattern, TDateTime Value);

extern const char* const ShortMonthNames[12];
extern const char* const LongMonthNames[12];
extern const char* const ShortDayNames[7];  // Sunday first
extern const char* const LongDayNames[7];

}  // namespace quillamy
