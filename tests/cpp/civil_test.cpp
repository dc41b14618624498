/*
 * Checks the conversions between day numbers, civil dates and weekdays. One test walks the
 * supported range in order and compares each day with the one before it; the other pins fixed
 * dates, so a walk that merely agrees with itself still needs the right origin.
 */
#include "time/civil.h"

#include <gtest/gtest.h>

#include "time/date.h"

namespace marvek {
namespace {

// Every day of the supported range converts to a civil date and back, and the weekday steps by
// one from each day to the next.
TEST(Civil, RoundTripAndWeekdayOverWholeRange) {
  CivilDate previous = civil_from_days(kMinDay);
  EXPECT_EQ(previous, (CivilDate{kMinYear, 1, 1}));
  unsigned previous_weekday = weekday_from_days(kMinDay);
  for (int64_t days = kMinDay + 1; days <= kMaxDay; ++days) {
    const CivilDate civil = civil_from_days(days);
    ASSERT_EQ(days_from_civil(civil.year, civil.month, civil.day), days);
    ASSERT_GE(civil.day, 1u);
    ASSERT_LE(civil.day, days_in_month(civil.year, civil.month));
    const bool next_in_month = civil.year == previous.year && civil.month == previous.month &&
                               civil.day == previous.day + 1;
    const bool next_month =
        civil.day == 1 && previous.day == days_in_month(previous.year, previous.month);
    ASSERT_TRUE(next_in_month || next_month) << days;
    const unsigned weekday = weekday_from_days(days);
    ASSERT_EQ(weekday, (previous_weekday + 1) % 7);
    previous = civil;
    previous_weekday = weekday;
  }
  EXPECT_EQ(previous, (CivilDate{kMaxYear, 12, 31}));
}

TEST(Civil, KnownDates) {
  EXPECT_EQ(days_from_civil(1970, 1, 1), 0);
  // Thirty years of 365 days, the seven leap days from 1972 to 1996, then January and February
  // 2000 give 10950 + 7 + 60 = 11017.
  EXPECT_EQ(days_from_civil(2000, 3, 1), 11017);
  EXPECT_EQ(weekday_from_days(days_from_civil(2024, 3, 4)), 1u);  // Monday
  EXPECT_EQ(weekday_from_days(days_from_civil(1, 1, 1)), 1u);     // Monday
  // Year 0 exists here, and its last day comes right before 0001-01-01.
  EXPECT_EQ(weekday_from_days(days_from_civil(0, 12, 31)), 0u);   // Sunday
  EXPECT_TRUE(is_leap_year(2000));
  EXPECT_FALSE(is_leap_year(1900));
  // Divisible by 4 and not by 100, so the sign must not matter.
  EXPECT_TRUE(is_leap_year(-4));
  EXPECT_TRUE(is_leap_year(0));
}

}  // namespace
}  // namespace marvek
