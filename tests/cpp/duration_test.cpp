/*
 * Checks how a Duration is normalised, added, signed and converted to microseconds and ticks. The
 * value is seconds plus nanos, with nanos kept between 0 and 999'999'999, so a negative duration
 * has its seconds rounded down. Most cases sit at the limits, where a result that does not fit
 * must be reported and not wrap.
 */
#include "time/duration.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>

#include "base/failure.h"

namespace marvek {
namespace {

constexpr int64_t kInt64Max = std::numeric_limits<int64_t>::max();
constexpr int64_t kInt64Min = std::numeric_limits<int64_t>::min();

struct MakeCase {
  int64_t seconds;
  int64_t nanos;
  // Empty when the total lies outside kMinDuration to kMaxDuration.
  std::optional<Duration> expected;
};

TEST(Duration, MakeDurationNormalisesNanosAndChecksRange) {
  // Whole seconds are carried out of nanos by rounding down: -2'500'000'000 ns becomes -3 s, which
  // leaves 500'000'000 ns.
  const MakeCase cases[] = {
      {0, 0, Duration{0, 0}},
      {1, 500'000'000, Duration{1, 500'000'000}},
      {-1, 500'000'000, Duration{-1, 500'000'000}},   // -0.5 s
      {0, -1, Duration{-1, 999'999'999}},             // -1 ns
      {-1, -500'000'000, Duration{-2, 500'000'000}},  // -1.5 s
      {0, 2'500'000'000, Duration{2, 500'000'000}},
      {0, -2'500'000'000, Duration{-3, 500'000'000}},
      {9'223'372'036'854'775, 807'000'000, kMaxDuration},  // (2^63 - 1) ms
      {9'223'372'036'854'775, 807'000'001, std::nullopt},
      {-9'223'372'036'854'776, 193'000'000, kMinDuration},  // -(2^63 - 1) ms
      {-9'223'372'036'854'776, 192'999'999, std::nullopt},
      {kInt64Max, 0, std::nullopt},
      {kInt64Max, 1'000'000'000, std::nullopt},  // the carry itself overflows
      {kInt64Min, -1, std::nullopt},
  };
  for (const MakeCase& c : cases) {
    EXPECT_EQ(make_duration(c.seconds, c.nanos), c.expected) << c.seconds << " s " << c.nanos;
  }
}

TEST(Duration, CheckedArithmeticStopsAtTheRangeLimits) {
  const Duration one_ns{0, 1};
  EXPECT_EQ(checked_add(kMaxDuration, one_ns), std::nullopt);
  EXPECT_EQ(checked_sub(kMinDuration, one_ns), std::nullopt);
  // The limits are exact opposites, so their sum is zero.
  EXPECT_EQ(checked_add(kMinDuration, kMaxDuration), Duration{});
  EXPECT_EQ(checked_add(Duration{0, 999'999'999}, one_ns), (Duration{1, 0}));
  EXPECT_EQ(checked_sub(Duration{}, one_ns), (Duration{-1, 999'999'999}));
  // The operators throw where checked_add and checked_sub return an empty optional.
  EXPECT_THROW(kMaxDuration + one_ns, Failure);
  EXPECT_THROW(kMinDuration - one_ns, Failure);
}

TEST(Duration, Sign) {
  EXPECT_TRUE(is_zero(Duration{}));
  EXPECT_TRUE(is_positive(Duration{0, 1}));
  // This is -1 ns: the sign follows from the seconds, although nanos is positive.
  EXPECT_TRUE(is_negative(Duration{-1, 999'999'999}));
  EXPECT_FALSE(is_positive(Duration{-1, 999'999'999}));
}

struct MicrosecondsCase {
  Duration duration;
  std::optional<int64_t> expected;
};

TEST(Duration, WholeMicrosecondsTruncateTowardZero) {
  // Truncation has to undo the stored rounding down: -1 s plus 999'998'500 ns is -1500 ns, which
  // gives -1 and not -2. In the kInt64Min row, the seconds times a million already fall below the
  // 64-bit range, and only adding the 224'192 us brings the total back inside it.
  const MicrosecondsCase cases[] = {
      {Duration{1, 500'000'000}, 1'500'000},
      {Duration{0, 1}, 0},
      {Duration{0, 999}, 0},
      {Duration{-1, 999'999'500}, 0},   // -0.5 us
      {Duration{-1, 999'998'500}, -1},  // -1.5 us
      {Duration{-1, 999'999'999}, 0},   // -1 ns
      {Duration{-2, 0}, -2'000'000},
      {kMaxDuration, std::nullopt},
      {kMinDuration, std::nullopt},
      {Duration{9'223'372'036'854, 775'807'999}, kInt64Max},
      {Duration{9'223'372'036'854, 775'808'000}, std::nullopt},
      {Duration{-9'223'372'036'855, 224'192'000}, kInt64Min},
      {Duration{-9'223'372'036'855, 224'191'000}, std::nullopt},
  };
  for (const MicrosecondsCase& c : cases) {
    EXPECT_EQ(whole_microseconds(c.duration), c.expected)
        << c.duration.seconds << " s " << c.duration.nanos;
  }
}

struct TicksCase {
  Duration duration;
  int64_t expected;
};

TEST(Duration, TicksAreWholeMicrosecondsTimesTen) {
  // Truncation comes before the multiplication, so -1.5 us gives -10 ticks and not -15. The last
  // row is the largest count that fits, as one more microsecond would need
  // 9'223'372'036'854'775'810.
  const TicksCase cases[] = {
      {Duration{1, 500'000'000}, 15'000'000},
      {Duration{-1, 999'999'500}, 0},  // -0.5 us
      {Duration{0, 1}, 0},
      {Duration{-1, 999'998'500}, -10},  // -1.5 us
      {Duration{3600, 0}, 36'000'000'000},
      {Duration{922'337'203'685, 477'580'000}, 9'223'372'036'854'775'800},
  };
  for (const TicksCase& c : cases) {
    EXPECT_EQ(to_ticks(c.duration), c.expected) << c.duration.seconds << " s " << c.duration.nanos;
  }
}

TEST(Duration, TicksOverflow) {
  const Duration overflowing[] = {
      Duration{922'337'203'685, 477'581'000},  // the count fits, count x 10 does not
      Duration{-922'337'203'686, 522'419'000},
      kMaxDuration,  // the count itself does not fit
      kMinDuration,
  };
  for (const Duration& d : overflowing) {
    try {
      // Unlike whole_microseconds, which returns an empty optional, to_ticks throws, with the same
      // message whether the count or its product with ten is too large.
      to_ticks(d);
      ADD_FAILURE() << d.seconds << " s " << d.nanos;
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.kind(), FailureKind::overflow);
      EXPECT_EQ(failure.message(), "Duration tick overflow.");
    }
  }
}

}  // namespace
}  // namespace marvek
