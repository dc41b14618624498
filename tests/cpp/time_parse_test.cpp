/*
 * Checks the parsers for instants and times of day, which return a variant holding either the
 * value or a TimeTextError. Tables of accepted and refused texts fix how lenient the parsers are
 * and which reason each refusal gives. A final round trip feeds the formatter's output back in, so
 * the two directions cannot drift apart unnoticed.
 */
#include "time/parse.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "time/text.h"

namespace marvek {
namespace {

Instant instant(int64_t year, unsigned month, unsigned day, unsigned hour, unsigned minute,
                unsigned second, uint32_t nanos = 0) {
  return make_instant(date_from_civil(year, month, day),
                      make_time_of_day(hour, minute, second, nanos));
}

struct InstantRow {
  std::string text;
  Instant expected;
};

TEST(ParseInstant, AcceptsLenientForms) {
  // Blanks, including Unicode ones, may surround the fields, and leading zeros may be missing.
  // Digits after the ninth of a fraction are cut and not rounded: .123456789999 gives 123'456'789
  // ns. With a sign, the year may have more than four digits, leading zeros included.
  const InstantRow rows[] = {
      {"2024-03-01T22:00:00", instant(2024, 3, 1, 22, 0, 0)},
      {"2024-3-1T9:00:00", instant(2024, 3, 1, 9, 0, 0)},
      {"  2024 - 03 - 01 T 09 : 05 : 07  ", instant(2024, 3, 1, 9, 5, 7)},
      {"\u00a02024-03-01\u3000T09:00:00\u2028", instant(2024, 3, 1, 9, 0, 0)},
      {"2024-03-01T09:00:00.5", instant(2024, 3, 1, 9, 0, 0, 500'000'000)},
      {"2024-03-01T09:00:00.000250", instant(2024, 3, 1, 9, 0, 0, 250'000)},
      {"2024-03-01T09:00:00.123456789999", instant(2024, 3, 1, 9, 0, 0, 123'456'789)},
      {"1-1-1T0:0:0", instant(1, 1, 1, 0, 0, 0)},
      {"0000-01-01T00:00:00", instant(0, 1, 1, 0, 0, 0)},
      {"-0001-12-31T23:59:59", instant(-1, 12, 31, 23, 59, 59)},
      {"+10000-01-01T00:00:00", instant(10000, 1, 1, 0, 0, 0)},
      {"+0000000000002024-02-29T00:00:00", instant(2024, 2, 29, 0, 0, 0)},
      {"-262143-01-01T00:00:00", kMinInstant},
      {"+262142-12-31T23:59:59.999999999", kMaxInstant},
  };
  for (const InstantRow& row : rows) {
    const auto parsed = parse_instant(row.text);
    // ASSERT, because std::get on the next line throws when the variant holds an error; the text
    // is printed to identify the row.
    ASSERT_TRUE(std::holds_alternative<Instant>(parsed)) << row.text;
    EXPECT_EQ(std::get<Instant>(parsed), row.expected) << row.text;
  }
}

// Shared by the refusal tests of both parsers.
struct ErrorRow {
  std::string text;
  TimeTextError expected;
};

TEST(ParseInstant, RefusesWithReason) {
  using enum TimeTextError;
  // The reason depends on where reading stops. A third digit in the month sits where a dash is
  // due, so it is invalid; a third digit in the seconds comes after a complete instant, so it is
  // too_long. A field outside its own limits, such as day 32, is out_of_range, whereas April 31
  // passes the limit of 31 and is impossible only for that month.
  const ErrorRow rows[] = {
      {"", too_short},
      {"   ", too_short},
      {"2024-03-01", too_short},
      {"2024-03-01T09:00", too_short},
      {"2024-03-01T09:00:00.", too_short},
      {"2024-03-01 09:00:00", invalid},
      {"2024-03-01t09:00:00", invalid},
      {"12345-01-01T00:00:00", invalid},
      {"2024-003-01T00:00:00", invalid},
      {"2024/03/01T00:00:00", invalid},
      {"+-2024-03-01T00:00:00", invalid},
      {"2024-03-01T09:00:00.x", invalid},
      {"2024-03-01T09:00:00x", too_long},
      {"2024-03-01T09:00:00 .5", too_long},
      {"2024-03-01T09:00:000", too_long},
      {"2024-13-01T00:00:00", out_of_range},
      {"2024-00-01T00:00:00", out_of_range},
      {"2024-01-32T00:00:00", out_of_range},
      {"2024-01-00T00:00:00", out_of_range},
      {"2024-01-01T24:00:00", out_of_range},
      {"2024-01-01T00:60:00", out_of_range},
      {"2024-01-01T00:00:60", out_of_range},
      {"+262143-01-01T00:00:00", out_of_range},
      {"-262144-12-31T23:59:59", out_of_range},
      {"+99999999999999999999999999-01-01T00:00:00", out_of_range},
      {"2023-02-29T00:00:00", impossible},
      {"2024-02-30T00:00:00", impossible},
      {"2024-04-31T00:00:00", impossible},
      {"2024-03-01T09:00:00\xff", too_long},
      {"\xc2", invalid},
  };
  for (const ErrorRow& row : rows) {
    const auto parsed = parse_instant(row.text);
    ASSERT_TRUE(std::holds_alternative<TimeTextError>(parsed)) << row.text;
    EXPECT_EQ(std::get<TimeTextError>(parsed), row.expected) << row.text;
  }
}

struct TimeRow {
  std::string text;
  TimeOfDay expected;
};

TEST(ParseTimeOfDay, AcceptsLenientForms) {
  // Seconds may be left out here, unlike in an instant, where a text ending after the minutes is
  // too_short.
  const TimeRow rows[] = {
      {"09:00:00", make_time_of_day(9, 0, 0)},
      {"09:00", make_time_of_day(9, 0, 0)},
      {"9:5", make_time_of_day(9, 5, 0)},
      {" 9 : 5 ", make_time_of_day(9, 5, 0)},
      {"9 : 5 : 7", make_time_of_day(9, 5, 7)},
      {"23:59:59.999999999", make_time_of_day(23, 59, 59, 999'999'999)},
      {"00:00:00.25", make_time_of_day(0, 0, 0, 250'000'000)},
      {"\t12:30\u00a0", make_time_of_day(12, 30, 0)},
  };
  for (const TimeRow& row : rows) {
    const auto parsed = parse_time_of_day(row.text);
    ASSERT_TRUE(std::holds_alternative<TimeOfDay>(parsed)) << row.text;
    EXPECT_EQ(std::get<TimeOfDay>(parsed), row.expected) << row.text;
  }
}

TEST(ParseTimeOfDay, RefusesWithReason) {
  using enum TimeTextError;
  // Once hours and minutes are read the time could end, so "09:00 x" has trailing input. A colon
  // after the minutes commits the text to seconds, which makes "09:00:" too_short.
  const ErrorRow rows[] = {
      {"", too_short},         {"09", too_short},          {"09:", too_short},
      {"09:00:", too_short},   {"09:00:00.", too_short},   {"x9:00", invalid},
      {"09-00", invalid},      {"090:00", invalid},        {"09:00:00x", too_long},
      {"09:00 x", too_long},   {"09:00:00 5", too_long},   {"24:00", out_of_range},
      {"23:60", out_of_range}, {"23:59:60", out_of_range},
  };
  for (const ErrorRow& row : rows) {
    const auto parsed = parse_time_of_day(row.text);
    ASSERT_TRUE(std::holds_alternative<TimeTextError>(parsed)) << row.text;
    EXPECT_EQ(std::get<TimeTextError>(parsed), row.expected) << row.text;
  }
}

// The written forms read back, across the whole supported range of years and every fraction
// width.
TEST(ParseInstant, ReadsWhatIsWritten) {
  // The samples cover both ends of the range, signed and unsigned years, and fractions written
  // with zero, three, six and nine digits. Year 0 is a leap year, so its February 29 must survive.
  const Instant samples[] = {
      kMinInstant,
      kMaxInstant,
      instant(-1, 12, 31, 23, 59, 59, 1),
      instant(0, 2, 29, 12, 0, 0, 500'000'000),
      instant(9999, 12, 31, 23, 59, 59, 999'000),
      instant(10000, 1, 1, 0, 0, 0, 123'456'789),
      instant(2024, 3, 4, 8, 30, 0),
  };
  for (const Instant t : samples) {
    const std::string text = format_instant(t, 'T');
    const auto parsed = parse_instant(text);
    ASSERT_TRUE(std::holds_alternative<Instant>(parsed)) << text;
    EXPECT_EQ(std::get<Instant>(parsed), t) << text;
    // The time part is written and read separately, since it goes through its own formatter and
    // parser.
    const std::string time = format_time_of_day(instant_time(t));
    EXPECT_EQ(std::get<TimeOfDay>(parse_time_of_day(time)), instant_time(t)) << time;
  }
}

TEST(ParseTimeText, Descriptions) {
  // EXPECT_STREQ compares the characters; EXPECT_EQ on C strings would compare pointers.
  EXPECT_STREQ(describe(TimeTextError::out_of_range), "input is out of range");
  EXPECT_STREQ(describe(TimeTextError::impossible), "no possible date and time matching input");
  EXPECT_STREQ(describe(TimeTextError::invalid), "input contains invalid characters");
  EXPECT_STREQ(describe(TimeTextError::too_short), "premature end of input");
  EXPECT_STREQ(describe(TimeTextError::too_long), "trailing input");
}

}  // namespace
}  // namespace marvek
