/*
 * Checks the arithmetic of instants: splitting into date and time of day, ordering, differences,
 * and addition and subtraction up to the ends of the range. Instants and durations are both whole
 * seconds plus nanoseconds that count forward, so a negative duration has negative seconds and
 * nanoseconds from 0 up. The checked functions return an empty optional when a result leaves the
 * range, where the operators throw Failure.
 */
#include "time/instant.h"

#include <gtest/gtest.h>

#include <optional>

#include "base/failure.h"

namespace marvek {
namespace {

Instant at(int64_t year, unsigned month, unsigned day, unsigned hour = 0, unsigned minute = 0,
           unsigned second = 0, uint32_t nanos = 0) {
  return make_instant(date_from_civil(year, month, day),
                      make_time_of_day(hour, minute, second, nanos));
}

TEST(Instant, TakesApartIntoDateAndTimeOfDay) {
  const Instant cases[] = {
      at(2024, 3, 4, 8, 30, 15, 250),
      at(1969, 12, 31, 23, 59, 59, 999'999'999),  // negative seconds since 1970
      at(1, 1, 1),
      at(-262'143, 1, 1),
      at(262'142, 12, 31, 23, 59, 59, 999'999'999),
  };
  // Before 1970 the seconds are negative, so the split must round down. The last second of 1969 is
  // -1 and has to give 23:59:59 on that day, not a time of day of -1.
  for (const Instant& t : cases) {
    EXPECT_EQ(make_instant(instant_date(t), instant_time(t)), t) << t.seconds;
    EXPECT_GE(instant_time(t).seconds, 0);
    EXPECT_LT(instant_time(t).seconds, kSecondsPerDay);
  }
  EXPECT_EQ(instant_date(at(1969, 12, 31, 23, 59, 59)), date_from_civil(1969, 12, 31));
  EXPECT_EQ(instant_time(at(1969, 12, 31, 23, 59, 59)), make_time_of_day(23, 59, 59));
}

TEST(Instant, OrdersByDateThenTimeThenNanoseconds) {
  EXPECT_LT(at(2024, 3, 4, 23, 59, 59, 999'999'999), at(2024, 3, 5));
  EXPECT_LT(at(2024, 3, 4, 8, 0, 0, 1), at(2024, 3, 4, 8, 0, 1));
  EXPECT_LT(at(2024, 3, 4, 8), at(2024, 3, 4, 8, 0, 0, 1));
  EXPECT_LT(at(-1, 12, 31, 23, 59, 59), at(0, 1, 1));
  EXPECT_EQ(at(2024, 3, 4, 8), at(2024, 3, 4, 8));
}

struct DifferenceCase {
  Instant later;
  Instant earlier;
  Duration expected;
};

// With 08:00:00 minus 08:00:00.000000001 the nanoseconds borrow a second, giving -1 s and
// 999,999,999 ns, which together are minus one nanosecond. Adding the difference back must return
// the later instant exactly.
TEST(Instant, DifferenceBorrowsFromSeconds) {
  const DifferenceCase cases[] = {
      {at(2024, 3, 4, 12, 30), at(2024, 3, 4, 8), Duration{4 * 3600 + 1800, 0}},
      {at(2024, 3, 4, 8, 0, 1, 0), at(2024, 3, 4, 8, 0, 0, 500'000'000), Duration{0, 500'000'000}},
      {at(2024, 3, 4, 8), at(2024, 3, 4, 8, 0, 0, 1), Duration{-1, 999'999'999}},
      {kMaxInstant, kMinInstant,
       Duration{kMaxInstant.seconds - kMinInstant.seconds, kNanosPerSecond - 1}},
  };
  for (const DifferenceCase& c : cases) {
    EXPECT_EQ(c.later - c.earlier, c.expected);
    EXPECT_EQ(c.earlier + c.expected, c.later);
  }
}

// An empty expected value means that the sum lies outside the range.
struct AddCase {
  Instant start;
  Duration duration;
  std::optional<Instant> expected;
};

TEST(Instant, CheckedAddStaysInsideTheRange) {
  const Duration one_ns{0, 1};
  const Duration minus_one_ns{-1, 999'999'999};
  // The rows cover carries and both limits. For example 0.6 s plus 0.7 s makes 1.3 s, so one
  // second carries and 300,000,000 ns remain. The whole span from kMinInstant to kMaxInstant can
  // itself be added, and the longest durations must be refused rather than wrap around.
  const AddCase cases[] = {
      {at(2024, 3, 4, 23, 59, 59, 999'999'999), one_ns, at(2024, 3, 5)},
      {at(2024, 3, 5), minus_one_ns, at(2024, 3, 4, 23, 59, 59, 999'999'999)},
      {at(2024, 2, 28, 12), Duration{86400, 0}, at(2024, 2, 29, 12)},
      {at(2024, 3, 4, 8, 0, 0, 600'000'000), Duration{0, 700'000'000},
       at(2024, 3, 4, 8, 0, 1, 300'000'000)},
      {kMaxInstant, Duration{}, kMaxInstant},
      {kMaxInstant, one_ns, std::nullopt},
      {kMaxInstant, minus_one_ns, Instant{kMaxInstant.seconds, kNanosPerSecond - 2}},
      {kMinInstant, minus_one_ns, std::nullopt},
      {kMinInstant, one_ns, Instant{kMinInstant.seconds, 1}},
      {kMinInstant, kMaxInstant - kMinInstant, kMaxInstant},
      {at(2024, 3, 4), kMaxDuration, std::nullopt},
      {at(2024, 3, 4), kMinDuration, std::nullopt},
  };
  for (const AddCase& c : cases) {
    EXPECT_EQ(checked_add(c.start, c.duration), c.expected)
        << c.start.seconds << " + " << c.duration.seconds;
  }
}

TEST(Instant, CheckedSubAndOperatorsAtTheRangeEnds) {
  const Duration one_ns{0, 1};
  EXPECT_EQ(checked_sub(kMinInstant, one_ns), std::nullopt);
  // Subtracting minus one nanosecond moves forward, so this passes the upper end although it is a
  // subtraction.
  EXPECT_EQ(checked_sub(kMaxInstant, Duration{-1, 999'999'999}), std::nullopt);
  EXPECT_EQ(checked_sub(at(2024, 3, 5), one_ns), at(2024, 3, 4, 23, 59, 59, 999'999'999));
  EXPECT_EQ(checked_sub(kMaxInstant, kMaxInstant - kMinInstant), kMinInstant);
  EXPECT_THROW(kMaxInstant + one_ns, Failure);
  EXPECT_THROW(kMinInstant - one_ns, Failure);
  EXPECT_TRUE(in_range(kMinInstant));
  EXPECT_TRUE(in_range(kMaxInstant));
  // One nanosecond before kMinInstant: the second below it, with the highest nanosecond count.
  EXPECT_FALSE(in_range(Instant{kMinInstant.seconds - 1, kNanosPerSecond - 1}));
}

}  // namespace
}  // namespace marvek
