// A naive date-time: seconds since 1970-01-01 00:00:00 (proleptic Gregorian, no leap seconds)
// plus nanoseconds [0, 999999999], over the years -262143 to 262142. Ordering the pair orders
// by date, then time of day, then nanoseconds.
//
// Instant - Instant always fits a Duration. Instant + Duration checks the instant range: the
// checked_* functions report it, the operators throw an internal Failure.
//
// Example: make_instant(date_from_civil(2024, 3, 4), make_time_of_day(8, 0, 0))
//          is 2024-03-04 08:00:00; instant_date(...) and instant_time(...) take it apart.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>

#include "time/date.h"
#include "time/duration.h"
#include "time/time_of_day.h"

namespace marvek {

struct Instant {
  int64_t seconds = 0;
  uint32_t nanos = 0;
  friend constexpr auto operator<=>(const Instant&, const Instant&) = default;
};

inline constexpr Instant kMinInstant{kMinDay * kSecondsPerDay, 0};
inline constexpr Instant kMaxInstant{kMaxDay * kSecondsPerDay + kSecondsPerDay - 1,
                                     kNanosPerSecond - 1};

constexpr Instant make_instant(Date date, TimeOfDay time) {
  return {date.days * kSecondsPerDay + time.seconds, time.nanos};
}

constexpr Date instant_date(Instant t) {
  return {floor_div(t.seconds, kSecondsPerDay)};
}

constexpr TimeOfDay instant_time(Instant t) {
  return {static_cast<int32_t>(floor_mod(t.seconds, kSecondsPerDay)), t.nanos};
}

constexpr bool in_range(Instant t) {
  return t >= kMinInstant && t <= kMaxInstant;
}

constexpr Duration operator-(Instant a, Instant b) {
  int64_t seconds = a.seconds - b.seconds;
  int64_t nanos = int64_t{a.nanos} - int64_t{b.nanos};
  if (nanos < 0) {
    nanos += kNanosPerSecond;
    --seconds;
  }
  return {seconds, static_cast<uint32_t>(nanos)};
}

std::optional<Instant> checked_add(Instant t, Duration d);
std::optional<Instant> checked_sub(Instant t, Duration d);

Instant operator+(Instant t, Duration d);
Instant operator-(Instant t, Duration d);

constexpr Instant min(Instant a, Instant b) {
  return b < a ? b : a;
}
constexpr Instant max(Instant a, Instant b) {
  return a < b ? b : a;
}

}  // namespace marvek
