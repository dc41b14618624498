/*
 * Does checked arithmetic on durations held as seconds plus a non-negative nanosecond part. Sums
 * and differences are normalised in make_duration; the checked forms return nullopt on failure,
 * which the operators turn into an internal failure.
 */
#include "time/duration.h"

#include <cstdint>

#include "base/checked_math.h"
#include "base/failure.h"
#include "base/messages.h"

namespace marvek {

// Flooring carries negative nanos into the seconds: 0 seconds and -1 nanos become -1 seconds and
// 999999999 nanos.
std::optional<Duration> make_duration(int64_t seconds, int64_t nanos) {
  int64_t total = 0;
  if (!marvek::checked_add(seconds, floor_div(nanos, kNanosPerSecond), total)) return std::nullopt;
  const Duration d{total, static_cast<uint32_t>(floor_mod(nanos, kNanosPerSecond))};
  if (!in_range(d)) return std::nullopt;
  return d;
}

std::optional<Duration> checked_add(Duration a, Duration b) {
  int64_t seconds = 0;
  if (!marvek::checked_add(a.seconds, b.seconds, seconds)) return std::nullopt;
  return make_duration(seconds, int64_t{a.nanos} + b.nanos);
}

std::optional<Duration> checked_sub(Duration a, Duration b) {
  int64_t seconds = 0;
  if (!marvek::checked_sub(a.seconds, b.seconds, seconds)) return std::nullopt;
  // Widening to signed 64 bits lets the difference go below zero; unsigned 32-bit subtraction
  // would wrap.
  return make_duration(seconds, int64_t{a.nanos} - int64_t{b.nanos});
}

Duration operator+(Duration a, Duration b) {
  const auto sum = checked_add(a, b);
  if (!sum) fail(FailureKind::internal, messages::kDurationRange);
  return *sum;
}

Duration operator-(Duration a, Duration b) {
  const auto difference = checked_sub(a, b);
  if (!difference) fail(FailureKind::internal, messages::kDurationRange);
  return *difference;
}

// Division truncates toward zero, so -1 nanosecond gives 0 microseconds.
std::optional<int64_t> whole_microseconds(Duration d) {
  // |seconds| < 2^54, so the nanosecond count fits comfortably in 128 bits.
  const int128 micros = (static_cast<int128>(d.seconds) * kNanosPerSecond + d.nanos) / 1000;
  if (micros > INT64_MAX || micros < INT64_MIN) return std::nullopt;
  return static_cast<int64_t>(micros);
}

// Ten ticks per microsecond, with finer parts already dropped: 1900 nanoseconds give 10 ticks, not
// 19.
int64_t to_ticks(Duration d) {
  const auto micros = whole_microseconds(d);
  int64_t ticks = 0;
  if (!micros || !checked_mul<int64_t>(*micros, 10, ticks)) {
    fail(FailureKind::overflow, messages::kTickOverflow);
  }
  return ticks;
}

}  // namespace marvek
