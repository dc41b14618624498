// A time of day: seconds since midnight [0, 86399] and nanoseconds [0, 999999999].
#pragma once

#include <compare>
#include <cstdint>

namespace marvek {

inline constexpr int64_t kSecondsPerDay = 86400;
inline constexpr uint32_t kNanosPerSecond = 1'000'000'000;

// The defaulted comparison goes through the fields in declaration order, so seconds must stay
// ahead of nanos.
struct TimeOfDay {
  int32_t seconds = 0;
  uint32_t nanos = 0;
  friend constexpr auto operator<=>(const TimeOfDay&, const TimeOfDay&) = default;
};

// Nothing is checked here: callers must pass parts already in range. 08:30:15 gives 28800 + 1800 +
// 15 = 30615.
constexpr TimeOfDay make_time_of_day(unsigned hour, unsigned minute, unsigned second,
                                     uint32_t nanos = 0) {
  return {static_cast<int32_t>(hour * 3600 + minute * 60 + second), nanos};
}

}  // namespace marvek
