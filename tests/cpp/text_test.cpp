/*
 * Checks the written form of instants, dates and times of day against literal strings. Values are
 * built from civil fields, formatted, and compared character for character, so padding, signs and
 * fraction width all count.
 */
#include "time/text.h"

#include <gtest/gtest.h>

#include <string>

namespace marvek {
namespace {

Instant at(int64_t year, unsigned month, unsigned day, unsigned hour, unsigned minute,
           unsigned second, uint32_t nanos) {
  return make_instant(date_from_civil(year, month, day),
                      make_time_of_day(hour, minute, second, nanos));
}

struct InstantCase {
  Instant instant;
  char separator;
  std::string expected;
};

TEST(Text, FractionHasZeroThreeSixOrNineDigits) {
  // The fraction takes the shortest of the widths 0, 3, 6 and 9 that loses nothing: 250'000 ns is
  // 250 microseconds and gives .000250, keeping its final zero, while 1 ns needs all nine digits.
  const InstantCase cases[] = {
      {at(2024, 3, 4, 8, 0, 0, 0), ' ', "2024-03-04 08:00:00"},
      {at(2024, 3, 4, 12, 30, 0, 250'000'000), ' ', "2024-03-04 12:30:00.250"},
      {at(2024, 3, 4, 12, 30, 0, 500'000'000), ' ', "2024-03-04 12:30:00.500"},
      {at(2024, 3, 4, 12, 30, 0, 1'000'000), ' ', "2024-03-04 12:30:00.001"},
      {at(2024, 3, 4, 12, 30, 0, 123'456'000), ' ', "2024-03-04 12:30:00.123456"},
      {at(2024, 3, 4, 12, 30, 0, 250'000), ' ', "2024-03-04 12:30:00.000250"},
      {at(2024, 3, 4, 12, 30, 0, 1), ' ', "2024-03-04 12:30:00.000000001"},
      {at(2024, 3, 4, 23, 59, 59, 999'999'999), 'T', "2024-03-04T23:59:59.999999999"},
  };
  for (const InstantCase& c : cases) EXPECT_EQ(format_instant(c.instant, c.separator), c.expected);
}

struct DateCase {
  int64_t year;
  unsigned month;
  unsigned day;
  std::string expected;
};

TEST(Text, YearsOutsideFourDigitsCarryASign) {
  // Years 0 to 9999 are padded to four digits without a sign. Beyond 9999 a plus is written, and
  // negative years keep the four-digit padding after the minus, as in -0001.
  const DateCase cases[] = {
      {0, 1, 1, "0000-01-01"},          {1, 1, 1, "0001-01-01"},
      {999, 6, 15, "0999-06-15"},       {9999, 12, 31, "9999-12-31"},
      {10000, 1, 1, "+10000-01-01"},    {-1, 12, 31, "-0001-12-31"},
      {-10000, 1, 1, "-10000-01-01"},   {262142, 12, 31, "+262142-12-31"},
      {-262143, 1, 1, "-262143-01-01"},
  };
  for (const DateCase& c : cases) {
    EXPECT_EQ(format_date(date_from_civil(c.year, c.month, c.day)), c.expected);
  }
}

TEST(Text, TimeOfDay) {
  EXPECT_EQ(format_time_of_day({}), "00:00:00");
  EXPECT_EQ(format_time_of_day(make_time_of_day(23, 59, 59)), "23:59:59");
  EXPECT_EQ(format_time_of_day(make_time_of_day(9, 5, 7, 500'000)), "09:05:07.000500");
}

}  // namespace
}  // namespace marvek
