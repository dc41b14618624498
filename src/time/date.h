// A calendar date as a day count since 1970-01-01, over the supported years -262143 to 262142.
#pragma once

#include <compare>
#include <cstdint>

#include "time/civil.h"

namespace marvek {

struct Date {
  int64_t days = 0;  // [kMinDay, kMaxDay]
  friend constexpr auto operator<=>(const Date&, const Date&) = default;
};

constexpr Date date_from_civil(int64_t year, unsigned month, unsigned day) {
  return {days_from_civil(year, month, day)};
}

constexpr CivilDate to_civil(Date date) {
  return civil_from_days(date.days);
}

// Sunday = 0 ... Saturday = 6.
constexpr uint8_t day_of_week(Date date) {
  return static_cast<uint8_t>(weekday_from_days(date.days));
}

constexpr bool has_next_day(Date date) {
  return date.days < kMaxDay;
}
constexpr bool has_previous_day(Date date) {
  return date.days > kMinDay;
}

// The following day; fails with OverflowError "Date overflow." past the last supported date.
Date next_day(Date date);

}  // namespace marvek
