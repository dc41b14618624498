// Proleptic Gregorian dates as day counts since 1970-01-01, and the conversions between a day
// count and (year, month, day). The algorithms work on 400-year eras with a few integer
// operations, no loops, so every date of the supported range converts in constant time.
//
// Example: days_from_civil(2024, 3, 4) == 19786; civil_from_days(19786) == {2024, 3, 4};
//          weekday_from_days(19786) == 1 (a Monday).
#pragma once

#include <cstdint>

#include "base/checked_math.h"

namespace marvek {

struct CivilDate {
  int64_t year;
  unsigned month;  // [1, 12]
  unsigned day;    // [1, 31]
  friend constexpr bool operator==(const CivilDate&, const CivilDate&) = default;
};

constexpr bool is_leap_year(int64_t year) {
  return floor_mod(year, 4) == 0 && (floor_mod(year, 100) != 0 || floor_mod(year, 400) == 0);
}

constexpr unsigned days_in_month(int64_t year, unsigned month) {
  constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && is_leap_year(year) ? 29 : kDays[month - 1];
}

constexpr int64_t days_from_civil(int64_t year, unsigned month, unsigned day) {
  const int64_t y = month <= 2 ? year - 1 : year;
  const int64_t era = floor_div(y, 400);
  const int64_t yoe = y - era * 400;                          // [0, 399]
  const unsigned mp = month > 2 ? month - 3 : month + 9;      // [0, 11], March first
  const int64_t doy = (153 * mp + 2) / 5 + day - 1;           // [0, 365]
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;  // [0, 146096]
  return era * 146097 + doe - 719468;
}

constexpr CivilDate civil_from_days(int64_t days) {
  const int64_t z = days + 719468;
  const int64_t era = floor_div(z, 146097);
  const int64_t doe = z - era * 146097;                                       // [0, 146096]
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;  // [0, 399]
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);                // [0, 365]
  const int64_t mp = (5 * doy + 2) / 153;                                     // [0, 11]
  const unsigned day = static_cast<unsigned>(doy - (153 * mp + 2) / 5 + 1);   // [1, 31]
  const unsigned month = static_cast<unsigned>(mp < 10 ? mp + 3 : mp - 9);    // [1, 12]
  const int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
  return {year, month, day};
}

// Day of week of a day count, Sunday = 0 ... Saturday = 6 (1970-01-01 was a Thursday).
constexpr unsigned weekday_from_days(int64_t days) {
  return static_cast<unsigned>(floor_mod(days + 4, 7));
}

// The supported dates: years -262143 to 262142.
inline constexpr int64_t kMinYear = -262143;
inline constexpr int64_t kMaxYear = 262142;
inline constexpr int64_t kMinDay = days_from_civil(kMinYear, 1, 1);
inline constexpr int64_t kMaxDay = days_from_civil(kMaxYear, 12, 31);

static_assert(days_from_civil(1970, 1, 1) == 0);
static_assert(civil_from_days(kMinDay) == CivilDate{kMinYear, 1, 1});
static_assert(weekday_from_days(days_from_civil(2024, 3, 4)) == 1);

}  // namespace marvek
