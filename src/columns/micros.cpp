/*
 * Converts between int64 microseconds and the core's pairs of seconds and nanoseconds, and finds
 * the first row in which an argument holds NaT.
 */
#include "base/checked_math.h"
#include "columns/rows.h"

namespace marvek::columns {

namespace {
constexpr int64_t kMicrosPerSecond = 1'000'000;
}

// Floor division keeps the nanoseconds non-negative before 1970: -1 becomes second -1 with
// 999,999,000 ns, where a truncated remainder would be negative and wrap in the unsigned cast.
Instant instant_from_micros(int64_t micros) {
  return {floor_div(micros, kMicrosPerSecond),
          static_cast<uint32_t>(floor_mod(micros, kMicrosPerSecond) * 1000)};
}

int64_t micros_from_instant(Instant t) {
  return t.seconds * kMicrosPerSecond + t.nanos / 1000;
}

Duration duration_from_micros(int64_t micros) {
  return {floor_div(micros, kMicrosPerSecond),
          static_cast<uint32_t>(floor_mod(micros, kMicrosPerSecond) * 1000)};
}

int64_t micros_from_duration(Duration d) {
  return *whole_microseconds(d);
}

NatFailure::NatFailure(size_t row)
    : Failure(FailureKind::value,
              "NaT at position " + std::to_string(row) + " cannot be read as an instant.") {}

void refuse_nat(size_t rows, std::initializer_list<Arg> args) {
  size_t first = rows;
  for (const Arg& arg : args) {
    // A later column is scanned only up to the earliest NaT so far, so the lowest row wins; a
    // single value counts as row 0.
    const size_t scanned = arg.column ? first : (rows > 0 ? 1 : 0);
    for (size_t row = 0; row < scanned; ++row) {
      if (arg.values[row] == kNaT) {
        first = arg.column ? row : 0;
        break;
      }
    }
  }
  if (first < rows) throw NatFailure(first);
}

}  // namespace marvek::columns
