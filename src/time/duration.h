// A signed span of time: whole seconds plus nanoseconds [0, 999999999] that always count
// forward, so -1.5 s is {-2 s, 500000000 ns}. The range is +-(2^63 - 1) milliseconds.
//
// Every operation that could leave the range checks it: the make_* and checked_* functions
// report it in their result, the operators throw an internal Failure (callers that take
// outside values check first).
//
// Example: make_duration(-1, 500'000'000) == Duration{-1, 500000000} (-0.5 s);
//          to_ticks(Duration{1, 500'000'000}) == 15'000'000.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>

#include "time/time_of_day.h"

namespace marvek {

struct Duration {
  int64_t seconds = 0;
  uint32_t nanos = 0;
  friend constexpr auto operator<=>(const Duration&, const Duration&) = default;
};

// Limits: -(2^63 - 1) ms = -9223372036854775.807 s and +(2^63 - 1) ms.
inline constexpr Duration kMaxDuration{9'223'372'036'854'775, 807'000'000};
inline constexpr Duration kMinDuration{-9'223'372'036'854'776, 193'000'000};
inline constexpr Duration kSearchChunk{7 * kSecondsPerDay, 0};
inline constexpr Duration kDefaultSearchRadius{7 * kSecondsPerDay, 0};
inline constexpr Duration kDefaultSearchRange{1830 * kSecondsPerDay, 0};

constexpr bool is_negative(Duration d) {
  return d.seconds < 0;
}
constexpr bool is_zero(Duration d) {
  return d.seconds == 0 && d.nanos == 0;
}
constexpr bool is_positive(Duration d) {
  return !is_negative(d) && !is_zero(d);
}
constexpr bool in_range(Duration d) {
  return d >= kMinDuration && d <= kMaxDuration;
}

// seconds + nanos (nanos of any sign, normalised by floor division); nullopt out of range.
std::optional<Duration> make_duration(int64_t seconds, int64_t nanos);

std::optional<Duration> checked_add(Duration a, Duration b);
std::optional<Duration> checked_sub(Duration a, Duration b);

// Internal-failure variants for sums the engine cannot overflow in practice.
Duration operator+(Duration a, Duration b);
Duration operator-(Duration a, Duration b);

constexpr Duration min(Duration a, Duration b) {
  return b < a ? b : a;
}

// Whole microseconds, truncated toward zero (-1.5 us counts -1 us); nullopt when the count does
// not fit a signed 64-bit integer (durations beyond about +-106751991 days).
std::optional<int64_t> whole_microseconds(Duration d);

// Ticks of 100 ns: whole microseconds x 10. OverflowError "Duration tick overflow." when the
// count does not fit a signed 64-bit integer.
int64_t to_ticks(Duration d);

}  // namespace marvek
