#include "platform/base/date_time.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <mutex>

#include "platform/base/ascii_case.h"
#include "platform/base/exceptions.h"

namespace quillamy {

const char* const ShortMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const LongMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                        "July",    "August",   "September", "October", "November", "December"};
const char* const ShortDayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const LongDayNames[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

namespace {

constexpr int64_t MSecsPerDay = 86400000;
// 0001-01-01 and 9999-12-31 as day numbers: what the calendar functions accept.
constexpr int64_t MinDay = -693593, MaxDay = 2958465;

bool IsLeapYear(int Y) { return (Y % 4 == 0 && Y % 100 != 0) || Y % 400 == 0; }
int DaysInMonth(int Y, int M) {
  static const int Days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return M == 2 && IsLeapYear(Y) ? 29 : Days[M - 1];
}

// Days since 1970-01-01 of a proleptic Gregorian date, and back (H. Hinnant's algorithms).
int64_t DaysFromCivil(int64_t Y, int M, int D) {
  Y -= M <= 2;
  const int64_t Era = (Y >= 0 ? Y : Y - 399) / 400;
  const int64_t Yoe = Y - Era * 400;
  const int64_t Doy = (153 * (M + (M > 2 ? -3 : 9)) + 2) / 5 + D - 1;
  const int64_t Doe = Yoe * 365 + Yoe / 4 - Yoe / 100 + Doy;
  return Era * 146097 + Doe - 719468;
}

void CivilFromDays(int64_t Z, int& Y, int& M, int& D) {
  Z += 719468;
  const int64_t Era = (Z >= 0 ? Z : Z - 146096) / 146097;
  const int64_t Doe = Z - Era * 146097;
  const int64_t Yoe = (Doe - Doe / 1460 + Doe / 36524 - Doe / 146096) / 365;
  const int64_t Doy = Doe - (365 * Yoe + Yoe / 4 - Yoe / 100);
  const int64_t Mp = (5 * Doy + 2) / 153;
  D = static_cast<int>(Doy - (153 * Mp + 2) / 5 + 1);
  M = static_cast<int>(Mp < 10 ? Mp + 3 : Mp - 9);
  Y = static_cast<int>(Yoe + Era * 400 + (M <= 2));
}

const int64_t DaysTo1899 = DaysFromCivil(1899, 12, 30);

std::mutex ClockLock;
std::function<TDateTime()> InstalledClock;

TDateTimeParts LocalParts(std::time_t T, int MilliSecond) {
  std::tm Tm{};
  localtime_r(&T, &Tm);
  return {Tm.tm_year + 1900, Tm.tm_mon + 1, Tm.tm_mday, Tm.tm_hour, Tm.tm_min, Tm.tm_sec, MilliSecond};
}

}  // namespace

TDateTime EncodeDate(int Year, int Month, int Day) {
  if (Year < 1 || Year > 9999 || Month < 1 || Month > 12 || Day < 1 || Day > DaysInMonth(Year, Month))
    throw EConvertError("Invalid argument to date encode");
  return static_cast<double>(DaysFromCivil(Year, Month, Day) - DaysTo1899);
}

TDateTime EncodeTime(int Hour, int Minute, int Second, int MilliSecond) {
  if (Hour < 0 || Hour > 23 || Minute < 0 || Minute > 59 || Second < 0 || Second > 59 || MilliSecond < 0 ||
      MilliSecond > 999)
    throw EConvertError("Invalid argument to time encode");
  return static_cast<double>(((Hour * 60 + Minute) * 60 + Second) * 1000 + MilliSecond) / MSecsPerDay;
}

TDateTime EncodeDateTime(const TDateTimeParts& P) {
  const TDateTime Date = EncodeDate(P.Year, P.Month, P.Day);
  const TDateTime Time = EncodeTime(P.Hour, P.Minute, P.Second, P.MilliSecond);
  // Before the epoch the fraction still counts forward from midnight: -1.25 is 29 Dec 06:00.
  return Date < 0 ? Date - Time : Date + Time;
}

TDateTimeParts DecodeDateTime(TDateTime Value) {
  if (!std::isfinite(Value) || Value < static_cast<double>(MinDay) || Value >= static_cast<double>(MaxDay + 1))
    throw EConvertError("Invalid date");
  int64_t Day = static_cast<int64_t>(std::trunc(Value));
  int64_t Ms = std::llround(std::fabs(Value - static_cast<double>(Day)) * MSecsPerDay);
  if (Ms >= MSecsPerDay) {  // rounded up to the next midnight
    Ms -= MSecsPerDay;
    ++Day;
  }
  if (Day > MaxDay) {
    Day = MaxDay;
    Ms = MSecsPerDay - 1;
  }
  TDateTimeParts P;
  CivilFromDays(Day + DaysTo1899, P.Year, P.Month, P.Day);
  P.Hour = static_cast<int>(Ms / 3600000);
  P.Minute = static_cast<int>(Ms / 60000 % 60);
  P.Second = static_cast<int>(Ms / 1000 % 60);
  P.MilliSecond = static_cast<int>(Ms % 1000);
  return P;
}

TDateTime Now() {
  {
    std::lock_guard Lock(ClockLock);
    if (InstalledClock) return InstalledClock();
  }
  const auto Since = std::chrono::system_clock::now().time_since_epoch();
  const auto Ms = std::chrono::duration_cast<std::chrono::milliseconds>(Since).count();
  return EncodeDateTime(LocalParts(static_cast<std::time_t>(Ms / 1000), static_cast<int>(Ms % 1000)));
}

void SetClock(std::function<TDateTime()> Clock) {
  std::lock_guard Lock(ClockLock);
  InstalledClock = std::move(Clock);
}

namespace {

bool StartsWithText(const std::string& S, size_t Pos, const char* Word) {
  for (size_t I = 0; Word[I]; ++I)
    if (Pos + I >= S.size() || AsciiLower(S[Pos + I]) != Word[I]) return false;
  return true;
}

std::string Digits(int Value, int Width) {
  std::string S = std::to_string(Value);
  return S.size() < static_cast<size_t>(Width) ? std::string(Width - S.size(), '0') + S : S;
}

// Whether the pattern holds an am/pm marker outside quotes: then hours are 12-hour.
bool HasAmPm(const std::string& Pattern) {
  char Quote = 0;
  for (size_t I = 0; I < Pattern.size(); ++I) {
    const char C = Pattern[I];
    if (Quote) {
      if (C == Quote) Quote = 0;
    } else if (C == '"' || C == '\'') {
      Quote = C;
    } else if (StartsWithText(Pattern, I, "am/pm") || StartsWithText(Pattern, I, "a/p")) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::string FormatDateTime(const std::string& Pattern, TDateTime Value) {
  const TDateTimeParts P = DecodeDateTime(Value);
  // Day of the week: day 0 (1899-12-30) was a Saturday.
  const int64_t DayNumber = DaysFromCivil(P.Year, P.Month, P.Day) - DaysTo1899;
  const int Weekday = static_cast<int>(((DayNumber + 6) % 7 + 7) % 7);
  const bool TwelveHour = HasAmPm(Pattern);
  std::string Out;
  bool AfterHour = false;  // "m" right after an hour means minutes
  size_t I = 0;
  while (I < Pattern.size()) {
    const char C = Pattern[I];
    const char L = AsciiLower(C);
    if (C == '"' || C == '\'') {
      const size_t End = Pattern.find(C, I + 1);
      Out += Pattern.substr(I + 1, (End == std::string::npos ? Pattern.size() : End) - I - 1);
      I = End == std::string::npos ? Pattern.size() : End + 1;
      continue;
    }
    if (StartsWithText(Pattern, I, "am/pm")) {
      AfterHour = false;
      const bool Upper = C == 'A';
      Out += P.Hour < 12 ? (Upper ? "AM" : "am") : (Upper ? "PM" : "pm");
      I += 5;
      continue;
    }
    if (StartsWithText(Pattern, I, "a/p")) {
      AfterHour = false;
      const bool Upper = C == 'A';
      Out += P.Hour < 12 ? (Upper ? 'A' : 'a') : (Upper ? 'P' : 'p');
      I += 3;
      continue;
    }
    size_t Run = 1;
    while (I + Run < Pattern.size() && AsciiLower(Pattern[I + Run]) == L) ++Run;
    size_t Used = Run;
    bool IsHour = false;
    switch (L) {
      case 'y':
        Out += Run <= 2 ? Digits(P.Year % 100, 2) : Digits(P.Year, 4);
        break;
      case 'm':
        Used = std::min<size_t>(Run, AfterHour ? 2 : 4);
        if (AfterHour)
          Out += Digits(P.Minute, static_cast<int>(Used));
        else if (Used <= 2)
          Out += Digits(P.Month, static_cast<int>(Used));
        else
          Out += (Used == 3 ? ShortMonthNames : LongMonthNames)[P.Month - 1];
        break;
      case 'd':
        Used = std::min<size_t>(Run, 4);
        if (Used <= 2)
          Out += Digits(P.Day, static_cast<int>(Used));
        else
          Out += (Used == 3 ? ShortDayNames : LongDayNames)[Weekday];
        break;
      case 'h': {
        Used = std::min<size_t>(Run, 2);
        int Hour = P.Hour;
        if (TwelveHour) Hour = Hour % 12 == 0 ? 12 : Hour % 12;
        Out += Digits(Hour, static_cast<int>(Used));
        IsHour = true;
        break;
      }
      case 'n':
        Used = std::min<size_t>(Run, 2);
        Out += Digits(P.Minute, static_cast<int>(Used));
        break;
      case 's':
        Used = std::min<size_t>(Run, 2);
        Out += Digits(P.Second, static_cast<int>(Used));
        break;
      case 'z':
        Used = Run >= 3 ? 3 : 1;
        Out += Digits(P.MilliSecond, static_cast<int>(Used));
        break;
      default:
        Out += C;
        Used = 1;
        break;
    }
    // Only letters end the hour's reach: "hh:mm" shows minutes.
    if (L >= 'a' && L <= 'z') AfterHour = IsHour;
    I += Used;
  }
  return Out;
}

}  // namespace quillamy
