/*
 * Pins the mapping between calendar fields and a number whose whole part counts days from 30
 * December 1899 and whose fraction is the time of day. Encoding is checked against known day
 * numbers and decoded back, then the same values go through the pattern formatter. The last test
 * replaces the clock behind Now(), which is shared by the process, and restores it before it ends.
 */
#include "platform/base/date_time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/base/exceptions.h"

using namespace quillamy;

TEST(DateTime, EncodesDaysSince1899) {
  struct Case {
    int Y, M, D;
    double Want;
  } Cases[] = {{1899, 12, 30, 0},  {1900, 1, 1, 2},    {2000, 1, 1, 36526},    {2000, 2, 29, 36585},
               {1899, 12, 29, -1}, {1, 1, 1, -693593}, {9999, 12, 31, 2958465}};
  for (const auto& C : Cases) {
    EXPECT_EQ(EncodeDate(C.Y, C.M, C.D), C.Want) << C.Y << "-" << C.M << "-" << C.D;
    const TDateTimeParts P = DecodeDateTime(C.Want);
    // Packing the fields compares all three at once: 29 February 2000 becomes 20000229.
    EXPECT_EQ(P.Year * 10000 + P.Month * 100 + P.Day, C.Y * 10000 + C.M * 100 + C.D);
  }
  EXPECT_DOUBLE_EQ(EncodeTime(6, 0, 0, 0), 0.25);
}

TEST(DateTime, RejectsImpossibleValues) {
  // 1900 divides by 100 but not by 400, so it has no leap day.
  EXPECT_THROW(EncodeDate(1900, 2, 29), EConvertError);
  EXPECT_THROW(EncodeDate(2023, 13, 1), EConvertError);
  EXPECT_THROW(EncodeDate(0, 1, 1), EConvertError);
  EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
  EXPECT_THROW(EncodeTime(1, 60, 0, 0), EConvertError);
  EXPECT_THROW(DecodeDateTime(std::nan("")), EConvertError);
  EXPECT_THROW(DecodeDateTime(1e300), EConvertError);
  EXPECT_THROW(FormatDateTime("yyyy", -std::numeric_limits<double>::infinity()), EConvertError);
}

TEST(DateTime, TimesBeforeTheEpochCountForwardFromMidnight) {
  const TDateTime V = EncodeDateTime({1899, 12, 29, 6, 0, 0, 0});
  // The fraction is added away from zero: day -1 with a quarter of a day is -1.25, not -0.75.
  EXPECT_DOUBLE_EQ(V, -1.25);
  const TDateTimeParts P = DecodeDateTime(V);
  EXPECT_EQ(P.Day, 29);
  EXPECT_EQ(P.Hour, 6);
  // Rounding to the millisecond may carry into the next day.
  const TDateTimeParts Q = DecodeDateTime(EncodeDate(2024, 2, 28) + 0.9999999999);
  // The sum is about 9 microseconds short of midnight, so it rounds up to 29 February, a leap day.
  EXPECT_EQ(Q.Month * 100 + Q.Day, 229);
  EXPECT_EQ(Q.Hour + Q.Minute + Q.Second + Q.MilliSecond, 0);
}

TEST(DateTime, FormatsWithEnglishNames) {
  const TDateTime V = EncodeDateTime({2024, 3, 5, 14, 7, 9, 45});  // a Tuesday
  struct Case {
    const char* Pattern;
    const char* Want;
  } Cases[] = {
      {"ddd dd-mm-yyyy hh:nn:ss.zzz", "Tue 05-03-2024 14:07:09.045"},
      {"yyyymmddhhnnss", "20240305140709"},
      {"dddd, mmmm d, yy", "Tuesday, March 5, 24"},
      {"mmm", "Mar"},
      {"h:mm am/pm", "2:07 pm"},
      {"hh:mm AM/PM", "02:07 PM"},
      {"h a/p", "2 p"},
      {"hh:mm", "14:07"},  // "m" after an hour is the minute
      {"\"yyyy\" 'd' yyyy", "yyyy d 2024"},
      {"YYYY-MM-DD", "2024-03-05"},
      {"z", "45"},
      {"", ""},
      {"\"unterminated", "unterminated"},
  };
  for (const auto& C : Cases) EXPECT_EQ(FormatDateTime(C.Pattern, V), C.Want) << C.Pattern;
  // Hour 0 is shown as 12 on the twelve-hour clock.
  EXPECT_EQ(FormatDateTime("h am/pm", EncodeTime(0, 30, 0, 0)), "12 am");
}

TEST(DateTime, ClockIsInjectable) {
  SetClock([] { return 45000.5; });
  EXPECT_EQ(Now(), 45000.5);
  // Without this the fixed time would leak into later tests in the same process.
  SetClock(nullptr);
  EXPECT_GT(Now(), EncodeDate(2020, 1, 1));
}
